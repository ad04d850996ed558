/*
 * Drives the window's controls and its error box from outside and compares what comes back. The
 * text, filter and style functions are called directly with tables or single inputs. The spin edit
 * gets real key events in an active window, and the picture control is grabbed and read pixel by
 * pixel. Where events matter, handlers append to a vector that is compared whole, so a missing,
 * extra or misplaced event fails alike. Cases compared with the disk or with fonts need a scratch
 * directory and the DejaVu families on the system.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <tuple>
#include <vector>

#include "core/base/Exceptions.h"
#include "support/ScratchDir.h"
#include "window/Application.h"
#include "window/FilenameEdit.h"
#include "window/FontDialog.h"
#include "window/Image.h"
#include "window/RadioGroup.h"
#include "window/RxSpinEdit.h"

namespace {

// The last character's code decides, measured against "." at 0x2E: "b" (0x62) and "ь" (0x44C) lie
// above it and gain a stop, "!" (0x21) lies below and gains none. An empty message has no last
// character and stays empty.
TEST(ErrorBoxText, FullStopOnlyAfterCharactersBeyondTheDot) {
    struct Case {
        QString message;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Cannot open file /tmp/a b", "Cannot open file /tmp/a b."},
        {"Stream write error.", "Stream write error."},
        {"Stop!", "Stop!"},          // "!" comes before "."
        {"ends in -", "ends in -"},  // so does "-"
        {"a/", "a/."},               // "/" comes after it
        {QStringLiteral("путь"), QStringLiteral("путь.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(ErrorBoxText(c.message), c.shown);
    }
}

TEST(ApplicationErrorBox, DropsTheStopAndShowsEveryOtherFailure) {
    std::vector<std::tuple<QString, QString, unsigned>> boxes;
    // The recorder takes the place of the real box, so each failure leaves a tuple to compare
    // instead of a window to dismiss.
    Application.SetMessageBoxFunction([&](const QString& text, const QString& caption, unsigned flags) {
        boxes.emplace_back(text, caption, flags);
    });
    // EAbort is the silent way out of an operation: Guard swallows it without a box, which is why
    // three throws give two entries.
    Application.Guard([] { throw EAbort(); });
    Application.Guard([] { throw EFCreateError("/x/Txt00000.bmp"); });
    Application.Guard([] { throw std::runtime_error("odd"); });
    // Application outlives this test while the recorder holds a reference to the local vector, so
    // it is taken out first, ahead of an ASSERT that could return early.
    Application.SetMessageBoxFunction(nullptr);

    // Has to be an ASSERT, as the lines below index both entries.
    ASSERT_EQ(boxes.size(), 2u);
    // The exception was given the path alone; the words before it come from its class, and the
    // final "p" earns the full stop.
    EXPECT_EQ(boxes[0], std::make_tuple(QString("Cannot create file /x/Txt00000.bmp."),
                                        QString("Folimar for Mobile"), MB_OK | MB_ICONERROR));
    EXPECT_EQ(std::get<0>(boxes[1]), "odd.");
    EXPECT_EQ(MB_OK | MB_ICONERROR, 0x10u);
}

// Leading blanks are skipped. A bare item ends at the next blank; a quoted one keeps its blanks
// and ends at the closing quote, or at the end of the text when that quote is absent.
TEST(FilenameEdit, FirstCommandLineItem) {
    struct Case {
        QString text;
        QString item;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {"/a/book.txt", "/a/book.txt"},
        {"/a/my book.txt", "/a/my"},
        {"  /a/b.txt  x", "/a/b.txt"},
        {"\"/a/my book.txt\"", "/a/my book.txt"},
        {"\"/a/my book.txt\" other", "/a/my book.txt"},
        {"\"/a/unclosed name", "/a/unclosed name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FirstCommandLineItem(c.text), c.item);
    }
}

// The result depends on the disk: a text naming an existing file is used as it stands, blanks
// included, and other text is cut down to its first item. The file is therefore written before the
// first SetText.
TEST(FilenameEdit, FileNameTakesAnExistingNameWholeAndCutsAnyOther) {
    ScratchDir dir;
    const QString withBlank = QString::fromStdString((dir / "my book.txt").string());
    { std::ofstream(withBlank.toStdString()) << "x"; }
    TFilenameEdit edit;
    edit.SetText(withBlank);
    EXPECT_EQ(edit.FileName(), withBlank);
    edit.SetText(u'"' + withBlank + u'"');
    EXPECT_EQ(edit.FileName(), withBlank);
    const QString missing = QString::fromStdString((dir / "no such.txt").string());
    edit.SetText(missing);
    // The cut falls at the first blank, after "no". This holds only while the scratch directory's
    // own path contains no blank.
    EXPECT_EQ(edit.FileName(), QString::fromStdString((dir / "no").string()));
}

// The input alternates descriptions and patterns, split by "|". Semicolons between patterns turn
// into spaces, each pattern list goes into brackets, and the pairs are joined with ";;".
TEST(FilenameEdit, FilterInQtForm) {
    EXPECT_EQ(QtFileDialogFilter(QStringLiteral("Текстовые файлы|*.txt")),
              QStringLiteral("Текстовые файлы (*.txt)"));
    EXPECT_EQ(QtFileDialogFilter("Text|*.txt;*.text|All|*"), "Text (*.txt *.text);;All (*)");
}

class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 60);
        spin = new TRxSpinEdit(30, 160, &window);
        spin->setGeometry(0, 0, 80, 21);
        other = new QLineEdit(&window);
        other->setGeometry(90, 0, 80, 21);
        // Attached after construction, so the initial "0" is not recorded. It stores the value
        // read at the moment of the event, not the one after later limiting.
        spin->OnChange = [this](QObject&) { values.push_back(spin->Value()); };
        window.show();
        window.activateWindow();
        // Keyboard focus takes effect only in an active window, and the tests rely on the spin
        // edit really gaining and losing it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
    }

    // Selecting everything first makes the first key replace the old text in one change. An empty
    // string stands for Delete, since typing no keys would leave the old text in place.
    void Retype(const QString& keys) {
        spin->selectAll();
        if (keys.isEmpty()) {
            QTest::keyClick(spin, Qt::Key_Delete);
        } else {
            QTest::keyClicks(spin, keys);
        }
    }

    std::vector<int> values;  // outlives the window, whose teardown may still change the text
    QWidget window;
    // Both children belong to the window, which deletes them; the fixture must not.
    TRxSpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
};

// The starting 0 lies below the minimum of 30, because limits apply to writes and not to the
// initial text. 500 is cut to 160 and -7 raised to 30, which gives the two events.
TEST_F(SpinEditTest, StartsAtZeroAndWritesAreLimited) {
    EXPECT_EQ(spin->Text(), "0");
    spin->SetValue(500);
    spin->SetValue(160);  // same text: no change event
    spin->SetValue(-7);
    EXPECT_EQ(values, (std::vector<int>{160, 30}));
    EXPECT_EQ(spin->Text(), "30");
}

// Each typed change reports its raw value, and leaving the field then limits it and rewrites the
// text. "+45" shows this best: "+" reads as 30, "+4" as 4, "+45" as 45, and leaving drops the
// sign, a text change that reports 45 again.
TEST_F(SpinEditTest, TypedValuesCountUnlimitedUntilTheFocusLeaves) {
    struct Case {
        QString keys;
        std::vector<int> seen;  // the value after each change
        QString textAfterLeaving;
    };
    const std::vector<Case> cases = {
        {"999", {9, 99, 999, 160}, "160"},
        {"0", {0, 30}, "30"},
        {"-5", {30, -5, 30}, "30"},  // a lone "-" reads as the minimum
        {"", {30, 30}, "30"},        // empty reads as the minimum, which it then shows
        {"+45", {30, 4, 45, 45}, "45"},
        {"1a2b3c4", {1, 12, 123, 1234, 160}, "160"},  // letters cannot be typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        spin->SetValue(100);
        spin->setFocus();
        // Cleared after the reset to 100, whose own change event would otherwise head the list.
        values.clear();
        Retype(c.keys);
        other->setFocus();
        EXPECT_EQ(values, c.seen);
        EXPECT_EQ(spin->Text(), c.textAfterLeaving);
    }
}

TEST_F(SpinEditTest, TypingStopsBeforeAValueCouldAskForAHugePage) {
    // Of eight nines four are kept. The upper limit of 160 does not help here, as it waits until
    // the focus leaves.
    Retype("99999999");
    EXPECT_EQ(spin->Text(), "9999");
}

TEST_F(SpinEditTest, ButtonsAndArrowsStepWithinTheRange) {
    // One step from the limit: the first press reaches 160, the second must stay there.
    spin->SetValue(159);
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "160");
    spin->SetValue(31);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Text(), "30");
    Retype("999");  // a step from outside the range lands on its nearest limit
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Text(), "160");
}

// Five selections give three events: repeating the current item, by program or by mouse, is
// silent.
TEST(RadioGroup, ClickFiresOnEveryChangeOfItemByUserOrProgram) {
    TRadioGroup group("Style", {"Portrait", "Landscape"});
    group.resize(177, 49);
    std::vector<int> clicks;
    group.OnClick = [&](QObject& sender) { clicks.push_back(static_cast<TRadioGroup&>(sender).ItemIndex()); };
    group.SetItemIndex(0);
    group.SetItemIndex(0);
    group.Button(1)->click();
    group.Button(1)->click();
    group.SetItemIndex(0);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0}));
    // -1 stands for no item selected.
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
}

// The page is larger than the control by ten columns and one row, so scaling would show up at the
// right edge. Row 1 alternates, white on even and black on odd columns, to make a shift of a
// single pixel visible.
TEST(Image, DrawsUnscaledAtTheTopLeftCutAtItsEdgesWithWhiteLeftOutWhenTransparent) {
    TBitmap page;
    page.SetWidth(160);
    page.SetHeight(4);
    for (int x = 0; x < 160; ++x) page.SetPixel(x, 0, clWhite);
    for (int x = 0; x < 160; ++x) page.SetPixel(x, 1, x % 2 ? clBlack : clWhite);
    for (int x = 0; x < 160; ++x) page.SetPixel(x, 2, clBlack);
    TImage image;
    image.resize(150, 3);
    image.setAutoFillBackground(true);
    QPalette palette = image.palette();
    // A colour that is neither black nor white, so background showing through cannot be mistaken
    // for page content.
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    image.setPalette(palette);

    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        page.SetTransparent(transparent);
        image.SetPicture(page);
        const QImage shown = image.grab().toImage();
        ASSERT_EQ(shown.size(), QSize(150, 3));
        const QColor white = transparent ? QColor(1, 2, 3) : QColor(Qt::white);
        EXPECT_EQ(shown.pixelColor(0, 0), white);
        // Column 149 is the last one visible; being odd it is black, and its neighbour 148 is
        // white.
        EXPECT_EQ(shown.pixelColor(149, 1), QColor(Qt::black));
        EXPECT_EQ(shown.pixelColor(148, 1), white);
        EXPECT_EQ(shown.pixelColor(5, 2), QColor(Qt::black));  // the page's third row is black
    }
}

TEST(FontDialogMapping, TheDialogOpensOnTheDrawnFaceAndOnlyChangesTravel) {
    TFont font;
    font.SetHeight(-11);
    font.SetCharset(204);
    font.SetColor(clRed);
    const QFont shown = ToQFont(font);
    EXPECT_EQ(shown.family(), "MS Sans Serif");
    // 11 pixels at 96 dots per inch are 11 * 72 / 96 = 8.25 points; the dialog, working in whole
    // points, opens at 8.
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 8.25);

    // A name that resolves through substitution opens on the face that is drawn, by style name.
    font.SetName("No Such Family");
    const QFont opened = DialogFont(font);
    EXPECT_EQ(opened.family(), QFontInfo(ToQFont(font)).family());
    EXPECT_EQ(opened.styleName(), RegularStyle(opened.family(), false, false));
    EXPECT_EQ(opened.pointSize(), 8);

    TFont back;
    back.Assign(font);
    // The same font as opened and as chosen means the user changed nothing, so the requested name
    // survives instead of being replaced by the substitute face.
    AssignFontChoice(back, opened, opened);
    EXPECT_EQ(back.Name(), "No Such Family");
    EXPECT_EQ(back.Height(), -11);
    EXPECT_EQ(back.Style(), 0);
    EXPECT_EQ(back.Charset(), 204);
    EXPECT_EQ(back.Color(), clRed);

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    chosen.setUnderline(true);
    AssignFontChoice(back, opened, chosen);
    EXPECT_EQ(back.Name(), "DejaVu Serif");
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, stored as a negative height.
    EXPECT_EQ(back.Height(), -16);
    EXPECT_EQ(back.Style(), fsBold | fsUnderline);

    TFont file;
    file.SetName("/some/fonts/fixed6x10.bdf");
    // A font named by its file must keep that path when the dialog is accepted unchanged.
    AssignFontChoice(file, DialogFont(file), DialogFont(file));
    EXPECT_EQ(file.Name(), "/some/fonts/fixed6x10.bdf");
}

// The two flags ask for bold and slanted, and the answer is the family's own name for that face,
// such as "Book" for plain. An unknown family gives an empty name.
TEST(FontDialogMapping, RegularStyleIsTheUprightNormalWeight) {
    EXPECT_EQ(RegularStyle("DejaVu Sans Mono", false, false), "Book");
    EXPECT_EQ(RegularStyle("DejaVu Sans Mono", true, false), "Bold");
    EXPECT_EQ(RegularStyle("DejaVu Sans Mono", false, true), "Oblique");
    EXPECT_EQ(RegularStyle("DejaVu Sans Mono", true, true), "Bold Oblique");
    // Its width variants come after the plain face, whatever their place in the family.
    EXPECT_EQ(RegularStyle("DejaVu Sans", false, false), "Book");
    EXPECT_EQ(RegularStyle("DejaVu Sans", true, true), "Bold Oblique");
    EXPECT_EQ(RegularStyle("No Such Family", false, false), "");
}

}  // namespace
