/*
 * Drives the main window with clicks, key presses and queued events, and compares what it shows
 * and writes with what a separate TTxt2Bmp gives for the same settings. DirectPage gives the
 * expected preview and DirectPageFiles the expected page files, so a match proves that the window
 * passes its settings on, not that the layout itself is right. A conversion test calls Show, then
 * PrepareRun to write the input and fill the two path fields, then presses BtConvert and looks at
 * the out folder and at the message boxes gathered in `boxes`. Modal dialogs block the click that
 * opens them, so a zero timer is queued first and works inside the dialog's event loop.
 */
#include "window/MainForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "core/pages/PageFile.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/MainFormFixture.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"
#include "window/Application.h"
#include "window/CheckBox.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/Image.h"
#include "window/RadioGroup.h"
#include "window/RxSpinEdit.h"

namespace {

namespace fs = std::filesystem;

// The first page of a text as a component of its own lays it out with the window's settings.
std::string DirectPage(const TTxt2Bmp& cnv, const std::string& text) {
    // The component is a new one, so a setting that is not copied here keeps its default. A
    // setting that changes the preview needs a line here as well, or comparisons with Shown will
    // differ once a test changes it.
    TTxt2Bmp direct;
    direct.SetFont(cnv.Font());
    direct.SetWidth(cnv.Width());
    direct.SetHeight(cnv.Height());
    direct.SetLetterSpace(cnv.LetterSpace());
    direct.SetLineSpace(cnv.LineSpace());
    direct.SetOrientation(cnv.Orientation());
    direct.SetWhollyWords(cnv.WhollyWords());
    direct.SetColor(cnv.Color());
    TStringList lines;
    lines.SetText(text);
    direct.SetText(lines);
    // Relies on GetPreview giving a picture that holds a bitmap, as the pointer is dereferenced
    // directly.
    return PagePicture(*direct.GetPreview().BitmapOrNull(), cnv.Color());
}

// Every page file a run of the text gives with the window's settings, as bytes.
std::vector<std::vector<std::uint8_t>> DirectPageFiles(const TTxt2Bmp& cnv, const std::string& text,
                                                       ParagraphMode paragraphs = ParagraphMode::none) {
    TTxt2Bmp direct;
    direct.SetParagraphs(paragraphs);
    direct.SetFont(cnv.Font());
    direct.SetWidth(cnv.Width());
    direct.SetHeight(cnv.Height());
    direct.SetLetterSpace(cnv.LetterSpace());
    direct.SetLineSpace(cnv.LineSpace());
    direct.SetWhollyWords(cnv.WhollyWords());
    direct.SetColor(cnv.Color());
    direct.GetText().SetText(text);
    std::vector<std::vector<std::uint8_t>> files;
    // The page comes in by reference, so it is encoded at once and its bytes are kept, not the
    // bitmap. The pages land in the order in which Execute hands them over, which is why callers
    // can use the index in the result as the page number.
    direct.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) {
        files.push_back(EncodePageFile(bmp));
    };
    // The handler must have been called for the last page by the time this returns, since `files`
    // is returned right after it.
    direct.Execute();
    return files;
}

// An image without a bitmap gives an empty string, so a missing preview shows up as a failed
// comparison and not as a crash. The picture is made against clWhite while DirectPage uses
// Cnv.Color(); the two agree because the design colour is clWhite.
std::string Shown(const TForm1& form) {
    const TBitmap* bmp = form.Img->Picture().BitmapOrNull();
    return bmp ? PagePicture(*bmp, clWhite) : std::string();
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    // Looks at the folder itself, not below it, and skips names with another extension. The folder
    // must exist, since directory_iterator throws otherwise.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".bmp") names.push_back(entry.path().filename().string());
    // directory_iterator gives its entries in no fixed order. Sorted, Txt00000.bmp comes before
    // Txt00001.bmp, which is the order PageNames builds.
    std::sort(names.begin(), names.end());
    return names;
}

// Pages count from 0 with five digits, so a count of 3 gives Txt00000.bmp, Txt00001.bmp and
// Txt00002.bmp. A count of 0 gives an empty list.
std::vector<std::string> PageNames(int count, const std::string& prefix = "Txt") {
    std::vector<std::string> names;
    for (int page = 0; page < count; ++page) names.push_back(PageFileName(prefix, page));
    return names;
}

// Tries one widget family after another, because Qt has no common accessor for a visible text. A
// cast to a base class covers its descendants too, so QAbstractButton serves both push buttons and
// check boxes.
QString Caption(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* browse = qobject_cast<const BrowseEdit*>(widget)) return browse->Text();
    if (auto* spin = qobject_cast<const TRxSpinEdit*>(widget)) return spin->Text();
    // A widget of none of these kinds gives a null QString, which compares equal to the "" that
    // the design table holds for it.
    return {};
}

// Each test starts from the design values, with no stored settings of earlier runs.
class MainFormTest : public MainFormFixture {
protected:
    // The window is opened here but left for Show to put on the screen, so that a test can still
    // change Cnv before the controls take their values from it.
    void SetUp() override {
        MainFormFixture::SetUp();
        Open();
    }

    // Shown and active, as a user meets it.
    void Show() {
        // Keyboard focus and the events of leaving a field need an active window, so the tests
        // wait until the window system has made it so. A failed ASSERT here leaves this helper
        // alone; the calling test goes on with the failure recorded.
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // A text file in the scratch folder, and the window pointed at it and at the folder.
    void PrepareRun(const std::string& contents, const std::string& name = "book.txt") {
        const fs::path file = dir / name;
        // Binary mode and the string's own length keep the bytes exactly as given, a NUL among
        // them. The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a run can read it.
        std::ofstream(file, std::ios::binary) << contents;
        // An existing folder is no error for create_directory, so a test may call PrepareRun
        // several times. Page files of an earlier run stay in place.
        fs::create_directory(dir / "out");
        form->EdFile->SetText(QString::fromStdString(file.string()));
        form->EdDir->SetText(QString::fromStdString((dir / "out").string()));
    }

    fs::path Out() const { return dir / "out"; }

    ScratchDir dir;
};

// Repeat("word ", 400) gives 2000 bytes; zero times gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST_F(MainFormTest, ShowsTheDesignAndTheSampleAfterShowing) {
    Show();
    EXPECT_EQ(form->windowTitle(), "Folimar for Mobile");
    EXPECT_EQ(form->size(), QSize(496, 362));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
    // geometry in the table below depends on.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    struct Control {
        const char* name;
        QRect place;  // a label gives only its top-left corner (width and height 0)
        QString caption;
    };
    const std::vector<Control> controls = {
        {"Label1", {9, 16, 0, 0}, "Текстовой файл"},
        {"EdFile", {9, 32, 481, 21}, ""},
        {"Label2", {9, 56, 0, 0}, "Каталог для выходных файлов:"},
        {"EdDir", {9, 72, 481, 21}, ""},
        {"Bevel1", {7, 131, 160, 168}, ""},
        {"Img", {11, 136, 150, 158}, ""},
        {"GroupBox1", {173, 127, 177, 60}, "Размер"},
        {"Label4", {9, 14, 0, 0}, "Ширина"},
        {"Label6", {96, 14, 0, 0}, "Высота"},
        {"Label5", {84, 33, 0, 0}, "X"},
        {"SEWidth", {8, 29, 73, 21}, "100"},
        {"SEHeight", {96, 30, 73, 21}, "125"},
        {"GroupBox2", {173, 189, 177, 60}, "Расстояние"},
        {"Label7", {9, 16, 0, 0}, "Между букв"},
        {"Label8", {99, 15, 0, 0}, "Между строк"},
        {"SELetterSpace", {8, 30, 73, 21}, "1"},
        {"SELineSpace", {97, 30, 73, 21}, "-4"},
        {"RGStyle", {173, 250, 177, 49}, "Стиль"},
        {"Label9", {369, 144, 0, 0}, "Префикс файлов"},
        {"EdPref", {368, 160, 121, 21}, "Txt"},
        {"CBWhollyWords", {369, 192, 114, 17}, "Переносить слова"},
        {"BtFont", {376, 240, 107, 25}, "Шрифт..."},
        {"Button1", {376, 271, 107, 25}, "О программе..."},
        {"Bevel2", {4, 310, 487, 5}, ""},
        {"PProgress", {5, 320, 265, 36}, ""},
        {"ProgressBar", {5, 11, 250, 13}, ""},
        {"BtConvert", {281, 324, 99, 25}, "Конвертировать"},
        {"Button3", {385, 324, 99, 25}, "Закрыть"},
        {"BtBook", {9, 324, 99, 25}, "Книга..."},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        const QWidget* widget = form->findChild<QWidget*>(c.name);
        // The lookup goes by object name, so renaming a widget ends the test here, before the null
        // pointer is used.
        ASSERT_NE(widget, nullptr);
        if (c.place.width() > 0) {
            EXPECT_EQ(widget->geometry(), c.place);
        } else {
            EXPECT_EQ(widget->pos(), c.place.topLeft());
        }
        EXPECT_EQ(Caption(widget), c.caption);
    }
    EXPECT_EQ(form->RGStyle->Button(0)->text(), "Портрет");
    EXPECT_EQ(form->RGStyle->Button(1)->text(), "Ландшафт");
    EXPECT_EQ(form->RGStyle->ItemIndex(), 0);
    EXPECT_TRUE(form->CBWhollyWords->Checked());
    // isHidden reads the widget's own state, whatever its parents do. The panel spans x 5 to 269
    // and y 320 to 355, which takes in BtBook at 9, 324, so it has to stay hidden while the window
    // is idle.
    EXPECT_TRUE(form->PProgress->isHidden());
    EXPECT_EQ(form->ProgressBar->minimum(), 0);
    EXPECT_EQ(form->ProgressBar->maximum(), 100);

    std::vector<QString> tabOrder;
    // EdDir hands its focus to an inner widget, so the walk starts from that one. Starting from
    // EdDir itself would make the loop below step over it first.
    QWidget* widget = form->EdDir->focusProxy();
    // The focus chain is a ring, so the walk cannot run off its end; the count of 14 matches the
    // length of the expected list.
    for (int i = 0; i < 14; ++i, widget = widget->nextInFocusChain()) {
        // As Tab goes: widgets that hand their focus to another are passed over.
        while ((widget->focusPolicy() & Qt::TabFocus) == 0 || widget->focusProxy())
            widget = widget->nextInFocusChain();
        // Focus often sits on a part of a compound control, so the walk climbs until the parent is
        // the form or one of the two group boxes. The radio button climbs to RGStyle, which is not
        // a stopping place, while SEWidth stops at once below GroupBox1.
        QWidget* owner = widget;
        while (owner->parentWidget() != form.get() && owner->parentWidget() != form->GroupBox1 &&
               owner->parentWidget() != form->GroupBox2)
            owner = owner->parentWidget();
        tabOrder.push_back(owner->objectName());
    }
    // The order is not that of the screen: EdDir at y 72 comes before EdFile at y 32. RGStyle
    // stands here once although it has two buttons, so the unchecked one must not be a tab stop.
    const std::vector<QString> expectedOrder = {
        "EdDir",       "EdFile",    "RGStyle", "BtFont",        "SEWidth", "SEHeight", "SELetterSpace",
        "SELineSpace", "BtConvert", "Button3", "CBWhollyWords", "EdPref",  "Button1",  "BtBook"};
    EXPECT_EQ(tabOrder, expectedOrder);

    EXPECT_EQ(form->Cnv.Width(), 100);
    EXPECT_EQ(form->Cnv.Height(), 125);
    EXPECT_EQ(form->Cnv.LetterSpace(), 1);
    EXPECT_EQ(form->Cnv.LineSpace(), -4);
    EXPECT_TRUE(form->Cnv.WhollyWords());
    EXPECT_EQ(form->Cnv.Color(), clWhite);
    EXPECT_EQ(form->Cnv.Font().Name(), "MS Sans Serif");
    EXPECT_EQ(form->Cnv.Font().Height(), -11);
    EXPECT_EQ(form->Cnv.Font().Color(), clWindowText);
    // The string list ends its line with CR LF when read back, so the 220 bytes of the sample come
    // back as 222.
    EXPECT_EQ(form->Cnv.GetText().Text(), SampleText() + "\r\n");
    EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));
}

TEST_F(MainFormTest, SampleTextIsTheSentenceFourTimesInCodePage1251) {
    const std::string& sample = SampleText();
    // Four times 55 bytes. Code page 1251 takes one byte for a Cyrillic letter where UTF-8 takes
    // two, so a sample left in UTF-8 would fail here.
    ASSERT_EQ(sample.size(), 220u);
    EXPECT_EQ(sample.substr(0, 5), " \xDD\xF2\xEE ");  // " Это "
    EXPECT_EQ(sample.substr(55, 55), sample.substr(0, 55));
    // Six bytes across the seam at 55: bytes 51 to 53 end the first sentence, byte 54 is its
    // closing blank, byte 55 the opening blank of the second, and byte 56 its first letter.
    EXPECT_EQ(sample.substr(51, 6), "\xF6\xE0!  \xDD");  // "ца!", the blanks between, "Э"
}

TEST_F(MainFormTest, StoredValuesOutsideTheRangesAreCorrectedWhenShown) {
    // The values go in before Show, because it is showing the form that copies them into the
    // controls. Each of the four numbers lies outside the range of its field, two above the
    // maximum and two below the minimum.
    form->Cnv.SetWidth(200);
    form->Cnv.SetHeight(5);
    form->Cnv.SetLetterSpace(-50);
    form->Cnv.SetLineSpace(500);
    form->Cnv.SetOrientation(TTextOrientation::toLandscape);
    form->Cnv.SetWhollyWords(false);
    Show();
    EXPECT_EQ(form->SEWidth->Text(), "160");
    EXPECT_EQ(form->SEHeight->Text(), "30");
    EXPECT_EQ(form->SELetterSpace->Text(), "-10");
    EXPECT_EQ(form->SELineSpace->Text(), "100");
    EXPECT_EQ(form->RGStyle->ItemIndex(), 1);
    EXPECT_FALSE(form->CBWhollyWords->Checked());
    // The limited values must also come back to Cnv. Were they corrected in the fields alone, the
    // window would show 160 while the pages were still 200 wide.
    EXPECT_EQ(form->Cnv.Width(), 160);
    EXPECT_EQ(form->Cnv.Height(), 30);
    EXPECT_EQ(form->Cnv.LetterSpace(), -10);
    EXPECT_EQ(form->Cnv.LineSpace(), 100);
    EXPECT_EQ(form->Cnv.Orientation(), TTextOrientation::toLandscape);
    EXPECT_FALSE(form->Cnv.WhollyWords());
    EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));
}

TEST_F(MainFormTest, EveryKeystrokeInASpinEditReachesCnvAndIsLimitedOnLeaving) {
    Show();
    std::vector<int> widths;
    std::vector<int> previewWidths;
    // The handler already set is the one that refreshes the preview, so it is kept and called from
    // the new one. Replacing it outright would leave the old picture on show.
    const TNotifyEvent shown = form->Cnv.OnParamsChanged;
    form->Cnv.OnParamsChanged = [&](TTxt2Bmp& sender) {
        // Goes first, so that the preview width read below belongs to the value just typed.
        shown(sender);
        widths.push_back(sender.Width());
        previewWidths.push_back(form->Img->Picture().BitmapOrNull()->Width());
    };
    form->SEWidth->setFocus();
    form->SEWidth->selectAll();
    QTest::keyClicks(form->SEWidth, "999");
    // With the whole text selected, the first 9 replaces 100 and the next two are added to it. All
    // three values reach Cnv unlimited, even 999, since the range is not applied while the user is
    // still typing.
    EXPECT_EQ(widths, (std::vector<int>{9, 99, 999}));
    EXPECT_EQ(previewWidths, widths);
    // Moving the focus is what applies the range, and 999 becomes 160.
    form->EdPref->setFocus();
    EXPECT_EQ(form->SEWidth->Text(), "160");
    EXPECT_EQ(form->Cnv.Width(), 160);
    EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));

    // An emptied field, or a lone sign, gives the minimum and shows it once the focus leaves.
    for (const char* typed : {"", "-"}) {
        SCOPED_TRACE(typed);
        form->SELineSpace->setFocus();
        form->SELineSpace->selectAll();
        // Deletes the selected text first. For the empty case keyClicks then sends nothing, so the
        // field really stays empty until the focus leaves.
        QTest::keyClick(form->SELineSpace, Qt::Key_Delete);
        QTest::keyClicks(form->SELineSpace, typed);
        EXPECT_EQ(form->SELineSpace->Text(), typed);
        form->EdPref->setFocus();
        EXPECT_EQ(form->Cnv.LineSpace(), -10);
        EXPECT_EQ(form->SELineSpace->Text(), "-10");
    }
}

TEST_F(MainFormTest, EachParameterControlReachesCnvAndThePreviewFollows) {
    Show();
    // The handler knows its controls themselves, not their names.
    for (QWidget* control : form->LockedControls()) control->setObjectName(QString());
    // `what` names the case in a failure, `act` works the control as a user or a program would,
    // and `reached` asks Cnv for the value that should have arrived.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool(const TTxt2Bmp&)> reached;
    };
    // The cases run in order on one window and build on each other. Portrait can only be a change
    // after landscape, and the width of 101 and height of 124 last until the checks after the
    // loop.
    const std::vector<Case> cases = {
        {"width up", [&] { QTest::keyClick(form->SEWidth, Qt::Key_Up); },
         [](const TTxt2Bmp& c) { return c.Width() == 101; }},
        {"height down", [&] { QTest::keyClick(form->SEHeight, Qt::Key_Down); },
         [](const TTxt2Bmp& c) { return c.Height() == 124; }},
        {"letter space", [&] { form->SELetterSpace->SetValue(3); },
         [](const TTxt2Bmp& c) { return c.LetterSpace() == 3; }},
        {"line space", [&] { form->SELineSpace->SetValue(2); },
         [](const TTxt2Bmp& c) { return c.LineSpace() == 2; }},
        {"landscape",
         [&] {
             // The click names a point near the top left corner; without one QTest would take the
             // middle of the widget.
             QTest::mouseClick(form->RGStyle->Button(1), Qt::LeftButton, {}, {6, 6});
         },
         [](const TTxt2Bmp& c) { return c.Orientation() == TTextOrientation::toLandscape; }},
        {"break anywhere",
         [&] {
             QTest::mouseClick(form->CBWhollyWords, Qt::LeftButton, {}, {6, 6});
         },
         [](const TTxt2Bmp& c) { return !c.WhollyWords(); }},
        {"portrait again", [&] { form->RGStyle->Button(0)->click(); },
         [](const TTxt2Bmp& c) { return c.Orientation() == TTextOrientation::toPortrait; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Shown(*form);
        c.act();
        EXPECT_TRUE(c.reached(form->Cnv));
        // Shows that the picture changed at all. Without this line a preview that matched both
        // before and after by chance would hide a case that has no visible effect.
        EXPECT_NE(Shown(*form), before);
        EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));
    }
    // Taken after the loop, since each change may give the image another bitmap.
    const TBitmap& preview = *form->Img->Picture().BitmapOrNull();
    EXPECT_EQ(preview.Width(), 101);
    EXPECT_EQ(preview.Height(), 124);
}

TEST_F(MainFormTest, FontDialogGivesABlackFontOnOkAndChangesNothingOnCancel) {
    Show();
    // Neither the design colour nor black, so the test can tell a cancelled dialog, which leaves
    // red, from a confirmed one, which sets black.
    form->Cnv.Font().SetColor(clRed);
    // Cancel goes first because OK changes the font that the cancel checks expect to find
    // untouched.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        // The click below does not return while the modal dialog is open. The timer is therefore
        // queued beforehand and fires in the dialog's own event loop, where it can also close it.
        QTimer::singleShot(0, [confirm] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QFont other(QStringLiteral("DejaVu Sans"), 12);
            other.setItalic(true);
            dialog->setCurrentFont(other);
            confirm ? dialog->accept() : dialog->reject();
        });
        QTest::mouseClick(form->BtFont, Qt::LeftButton);
        if (!confirm) {
            EXPECT_EQ(form->Cnv.Font().Color(), clRed);
            EXPECT_EQ(form->Cnv.Font().Height(), -11);
            EXPECT_EQ(form->Cnv.Font().Style(), 0);
            EXPECT_EQ(form->Cnv.Font().Name(), "MS Sans Serif");
        } else {
            EXPECT_EQ(form->Cnv.Font().Color(), clBlack);
            // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, kept as a negative
            // height.
            EXPECT_EQ(form->Cnv.Font().Height(), -16);
            EXPECT_EQ(form->Cnv.Font().Style(), fsItalic);
            EXPECT_EQ(form->Cnv.Font().Name(), "DejaVu Sans");
            EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));
        }
    }
}

// Opens the font dialog with the button; `act` runs in it and closes it.
void RunFontDialog(QPushButton* button, std::function<void(QFontDialog&)> act) {
    // Set from inside the timer. It tells a dialog that was handled from one that did not come up,
    // in which case the checks within `act` would be skipped without a word.
    bool ran = false;
    // Capturing by reference holds because the click below returns after the dialog has closed,
    // while these locals are still alive.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ran = true;
        act(*dialog);
        // An `act` that merely looks at the dialog may leave it open. It is cancelled here, as the
        // modal loop would otherwise go on and the click would not return.
        if (dialog->isVisible()) dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

TEST_F(MainFormTest, FontDialogOpensOnTheCurrentFontAndOkUntouchedChangesNothing) {
    Show();
    struct Case {
        std::string name;
        int height;
        TFontStyles style;
        QString family;  // as the dialog shows it
        int points;
    };
    // The points are the height times 72 / 96, rounded: 11 pixels give 8.25 and so 8, 13 give 9.75
    // and so 10, 16 give 12. The first row is the exception, with 10 for a height of -11.
    const std::vector<Case> cases = {
        {"MS Sans Serif", -11, 0, "MS Sans Serif", 10},  // the default font, a bitmap face
        {"DejaVu Sans Mono", -11, 0, "DejaVu Sans Mono", 8},
        {"DejaVu Sans Mono", -14, 0, "DejaVu Sans Mono", 11},  // 10.5 points
        {"DejaVu Sans Mono", -16, fsBold, "DejaVu Sans Mono", 12},
        {"DejaVu Sans Mono", -13, fsItalic, "DejaVu Sans Mono", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.height) + " " + std::to_string(c.style));
        form->Cnv.Font().SetName(c.name);
        form->Cnv.Font().SetHeight(c.height);
        form->Cnv.Font().SetStyle(c.style);
        QFont shown;
        QString title;
        RunFontDialog(form->BtFont, [&](QFontDialog& dialog) {
            shown = dialog.currentFont();
            title = dialog.windowTitle();
            dialog.accept();
        });
        EXPECT_EQ(title, "Выбор шрифта");  // Qt's own dialogs speak the window's language
        EXPECT_EQ(shown.family(), c.family);
        EXPECT_EQ(shown.pointSize(), c.points);
        EXPECT_EQ(shown.bold(), (c.style & fsBold) != 0);
        EXPECT_EQ(shown.italic(), (c.style & fsItalic) != 0);
        // Taking the shown size back would spoil the font: -14 is shown as 11 points, and 11
        // points are 14.67 pixels, which rounds to -15. An untouched OK must therefore leave the
        // stored values alone.
        EXPECT_EQ(form->Cnv.Font().Name(), c.name);
        EXPECT_EQ(form->Cnv.Font().Height(), c.height);
        EXPECT_EQ(form->Cnv.Font().Style(), c.style);
    }
}

TEST_F(MainFormTest, ANewFamilyInTheFontDialogStartsFromItsRegularStyle) {
    Show();
    // DejaVu Sans also has "Condensed" at the normal weight, listed before "Book".
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}) {
        SCOPED_TRACE(family.toStdString());
        // Joins family and style name, as in "DejaVu Sans Book", so that one comparison checks
        // both.
        const auto shownStyle = [](const QFontDialog& dialog) {
            return dialog.currentFont().family() + " " + QFontDatabase::styleString(dialog.currentFont());
        };
        RunFontDialog(form->BtFont, [&](QFontDialog& dialog) {
            // The family list is the view that lists the family.
            for (QListView* view : dialog.findChildren<QListView*>()) {
                // Asks for one exact match in the view's top level. The lists of styles and sizes
                // find nothing and are left as they are.
                const QModelIndexList found = view->model()->match(
                    view->model()->index(0, 0), Qt::DisplayRole, family, 1, Qt::MatchExactly);
                if (!found.isEmpty()) view->setCurrentIndex(found[0]);
            }
            // Polls, as the dialog may settle on the style some time after the family was
            // selected. On a timeout the message shows the style it stayed with.
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownStyle(dialog) == family + " Book"; }))
                << shownStyle(dialog).toStdString();
            dialog.accept();
        });
        EXPECT_EQ(form->Cnv.Font().Name(), family.toStdString());
        EXPECT_EQ(form->Cnv.Font().Style(), 0);
        // Choosing a family alone keeps the height, although the dialog shows 10 points for the
        // default font at this height.
        EXPECT_EQ(form->Cnv.Font().Height(), -11);
        // Reopened, it shows the style the pages are drawn in.
        RunFontDialog(form->BtFont,
                      [&](QFontDialog& dialog) { EXPECT_EQ(shownStyle(dialog), family + " Book"); });
    }
}

TEST_F(MainFormTest, EnterPressesTheFocusedButton) {
    Show();
    // Return is the key of the main block and Enter that of the number pad; Qt reports them as
    // different keys.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        boxes.clear();
        form->BtConvert->setFocus();
        QTest::keyClick(form->BtConvert, key);
        ASSERT_EQ(boxes.size(), 1u) << key;
        // The path field is still empty, so this message is the proof that the key press really
        // started the button's action.
        EXPECT_EQ(boxes[0].text, "Файл для конвертации указан неверно");
    }
    form->Button3->setFocus();
    QTest::keyClick(form->Button3, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, AltDownOrF4InAPathFieldOpensItsBrowseDialog) {
    Show();
    for (BrowseEdit* edit : std::vector<BrowseEdit*>{form->EdFile, form->EdDir}) {
        EXPECT_EQ(edit->Edit()->toolTip(), "Обзор: Alt+Вниз или F4");
        // ALT | Key_Down is already a QKeyCombination, while a lone key has to be wrapped so that
        // both elements of the list have one type.
        for (const QKeyCombination key : {Qt::ALT | Qt::Key_Down, QKeyCombination(Qt::Key_F4)}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            bool opened = false;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                opened = dialog != nullptr;
                // Whatever file dialog came up is cancelled, so that the key click can return and
                // `opened` can be checked.
                if (dialog) dialog->reject();
            });
            edit->Edit()->setFocus();
            QTest::keyClick(edit->Edit(), key.key(), key.keyboardModifiers());
            EXPECT_TRUE(opened);
        }
    }
}

TEST_F(MainFormTest, TheFileDialogOffersEveryKindOfBookFirstAndOpensOnTheFileNamed) {
    Show();
    const std::string book = (dir / "book.fb2").string();
    std::ofstream(book) << "<FictionBook/>";
    form->EdFile->SetText(QString::fromStdString(book));
    QStringList filters;
    QString selectedFilter;
    QStringList selected;
    // The values are copied out while the dialog is open, because it can no longer be asked once
    // the click has returned. The expectations then run outside the timer.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            selected = dialog->selectedFiles();
            dialog->reject();
        }
    });
    form->EdFile->BrowseButton()->click();
    EXPECT_EQ(filters,
              QStringList({"Книги (*.txt *.fb2 *.fb2.zip *.epub)", "Текстовые файлы (*.txt)",
                           "Книги FictionBook (*.fb2 *.fb2.zip)", "Книги EPUB (*.epub)", "Все файлы (*)"}));
    // value(0) gives an empty string for an empty list, so a dialog that never came up leads to
    // failed checks and not to an access out of bounds.
    EXPECT_EQ(selectedFilter, filters.value(0));
    EXPECT_EQ(selected, QStringList({QString::fromStdString(book)}));
    // Nothing chosen: the field keeps its name.
    EXPECT_EQ(form->EdFile->Text(), QString::fromStdString(book));
}

TEST_F(MainFormTest, TheStyleGroupIsOneTabStopAtItsCheckedItem) {
    Show();
    // Item 0 comes last so that the loop ends with the focus on the first button, which is where
    // the arrow key below starts.
    for (const int item : {1, 0}) {
        SCOPED_TRACE(item);
        form->RGStyle->SetItemIndex(item);
        form->EdFile->Edit()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->RGStyle->Button(item));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The next Tab leaves the group at once and does not stop at the other radio button.
        EXPECT_EQ(QApplication::focusWidget(), form->BtFont);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), form->RGStyle->Button(item));
    }
    // The arrows move within the group, and the item they reach is checked and reaches Cnv.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), form->RGStyle->Button(1));
    EXPECT_EQ(form->RGStyle->ItemIndex(), 1);
    EXPECT_EQ(form->Cnv.Orientation(), TTextOrientation::toLandscape);
    // Leaves the group and comes back, to show that the tab stop has moved along with the checked
    // item.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->RGStyle->Button(1));
}

TEST_F(MainFormTest, InputChecksShowTheirMessageAndChangeNothing) {
    Show();
    std::ofstream(dir / "book.txt") << "text";
    fs::create_directory(dir / "out");
    // A pipe exists and has a name like a file, but opening it for reading blocks until someone
    // writes. It is the case that a mere test for existence would let through.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const QString file = QString::fromStdString((dir / "book.txt").string());
    const QString folder = QString::fromStdString((dir / "out").string());
    const QString badFile = QStringLiteral("Файл для конвертации указан неверно");
    const QString badFolder = QStringLiteral("Выходной каталог указан неверно");
    struct Case {
        QString file;
        QString folder;
        QString message;
    };
    // Each row spoils one of the two fields and keeps the other valid, so the expected message
    // does not depend on which field is checked first.
    const std::vector<Case> cases = {
        {"", folder, badFile},
        {QString::fromStdString((dir / "missing.txt").string()), folder, badFile},
        {folder, folder, badFile},                                           // a folder is no file
        {QString::fromStdString((dir / "pipe").string()), folder, badFile},  // reading it would hang
        {file, "", badFolder},
        {file, QString::fromStdString((dir / "missing").string()), badFolder},
        {file, file, badFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " | " + c.folder.toStdString());
        // The boxes of the previous case have to go, or the size check below would count them too.
        boxes.clear();
        form->EdFile->SetText(c.file);
        form->EdDir->SetText(c.folder);
        QTest::mouseClick(form->BtConvert, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Ошибка");
        EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONERROR);
        // The input is refused before a run begins, so the box must not appear in the running
        // state.
        EXPECT_FALSE(boxes[0].shownWhileRunning);
        EXPECT_TRUE(form->PProgress->isHidden());
        EXPECT_TRUE(FilesIn(dir / "out").empty());
    }
}

TEST_F(MainFormTest, ConvertsAUtf8BookIntoPageFilesAndComesBackIdle) {
    Show();
    const std::string utf8 = Repeat("Съешь же ещё этих мягких французских булок, да выпей чаю. ", 12);
    PrepareRun(utf8, "my book.txt");
    // A name with a blank, in quotes as the browse dialog puts it.
    form->EdFile->SetText(u'"' + form->EdFile->Text() + u'"');
    form->EdPref->setText("Книга-");
    // Worked out from the same text converted to code page 1251. The file itself is UTF-8 and says
    // so nowhere, so the pages can match only if the window recognises the encoding.
    const auto expected = DirectPageFiles(form->Cnv, DecodeText(utf8, "utf-8", 1251));
    // With a single page neither the numbering nor the order of the files would be put to the
    // test.
    ASSERT_GE(expected.size(), 2u);

    // Gathered during the run, since the bar's final value alone could not show whether the window
    // was still running when it was reached.
    std::vector<std::pair<int, bool>> progress;  // each value of the bar, and whether running
    QObject::connect(form->ProgressBar, &QProgressBar::valueChanged, form.get(),
                     [&](int value) { progress.emplace_back(value, form->Running()); });

    QTest::mouseClick(form->BtConvert, Qt::LeftButton);

    EXPECT_TRUE(boxes.empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(100, true));  // full before the window goes idle
    // Stops the test when a page is missing or extra, so that the loop below reads files that are
    // there.
    ASSERT_EQ(FilesIn(Out()), PageNames(static_cast<int>(expected.size()), "Книга-"));
    for (std::size_t page = 0; page < expected.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ReadBytes((Out() / PageFileName("Книга-", page)).string()), expected[page]);
    }
    EXPECT_TRUE(form->PProgress->isHidden());
    EXPECT_EQ(form->BtConvert->text(), "Конвертировать");
    for (QWidget* control : form->LockedControls())
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    // The run puts the book's text into Cnv, so the sample has to be restored afterwards for the
    // preview to come back.
    EXPECT_EQ(form->Cnv.GetText().Text(), SampleText() + "\r\n");
    EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));
}

// A FictionBook gives the pages of its paragraphs; a broken book shows its message and writes
// nothing.
TEST_F(MainFormTest, ConvertsABookAndNamesABrokenOne) {
    Show();
    PrepareRun(ReadAll(FOLIMAR_TEST_FIXTURES "/books/cp1251.fb2"), "book.fb2");
    // A book's paragraphs, one a line, are laid out as such.
    const auto expected = DirectPageFiles(
        form->Cnv,
        DecodeText("Сказка\nСказитель\nЖили-были старик со старухой — у самого синего моря.\n", "utf-8",
                   1251),
        ParagraphMode::lines);
    // The expected pages use ParagraphMode::lines, so the window has to choose that mode for a
    // book by itself; with the default of DirectPageFiles the two would not be held to the same
    // layout.
    QTest::mouseClick(form->BtConvert, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(FilesIn(Out()), PageNames(static_cast<int>(expected.size()), "Txt"));
    for (std::size_t page = 0; page < expected.size(); ++page)
        EXPECT_EQ(ReadBytes((Out() / PageFileName("Txt", page)).string()), expected[page]) << page;

    // Clears the pages of the first book, as the check that the broken one writes nothing expects
    // an empty folder. PrepareRun then creates the folder again.
    fs::remove_all(Out());
    PrepareRun("<?xml version=\"1.0\"?>\n<FictionBook><body><p>open</body></FictionBook>", "broken.fb2");
    QTest::mouseClick(form->BtConvert, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QString::fromStdString("Не удаётся прочитать книгу " + (dir / "broken.fb2").string() +
                                     ": ошибка XML в строке 2: тег p из строки 2 закрыт тегом body."));
    EXPECT_TRUE(FilesIn(Out()).empty());
    EXPECT_TRUE(form->PProgress->isHidden());
}

// A book with a document that is not well-formed XML is converted whole, read as HTML, and the
// window says so once it is idle again, in the core's one line.
TEST_F(MainFormTest, ABrokenDocumentReadAsHtmlIsSaidAfterTheRun) {
    Show();
    PrepareRun(ReadAll(FOLIMAR_TEST_FIXTURES "/books/as-they-come.epub"), "as-they-come.epub");
    QTest::mouseClick(form->BtConvert, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "Книга " + (dir / "as-they-come.epub").string() +
                  ": ошибка XML в OPS/two.xhtml, строка 5: тег br из строки 5 закрыт тегом p; прочитана как "
                  "HTML, как это сделал бы браузер");
    EXPECT_EQ(boxes[0].caption, Application.Title());
    // An information box and not an error, because the conversion did succeed; the page files
    // checked below are there.
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_FALSE(boxes[0].shownWhileRunning);
    // The caption the button had when the box came up. During a run it reads "Остановить", so this
    // shows that the window had already been reset.
    EXPECT_EQ(boxes[0].convertCaption, "Конвертировать");
    EXPECT_FALSE(FilesIn(Out()).empty());
}

TEST_F(MainFormTest, DuringARunTheControlsAreLockedAndCloseWaitsForTheEnd) {
    Show();
    PrepareRun(Repeat("word ", 400));
    // Counted beforehand by a separate component, so that the number of files after the run can
    // prove that no page was lost.
    const int pages = static_cast<int>(DirectPageFiles(form->Cnv, Repeat("word ", 400)).size());
    ASSERT_GE(pages, 3);
    // Without this flag the test would pass if the handler below never saw page 1, as none of its
    // expectations would have run.
    bool checked = false;
    // The window's own handler is kept and called at the end of the new one, so the checks take
    // place in the middle of a real run that still writes its files.
    const TNewPageEvent handler = form->Cnv.OnNewPage;
    form->Cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t numPage, int percent, TBitmap& bmp) {
        // Pages count from 0, so this is the second one: the run is well under way, and with at
        // least three pages more is still to come.
        if (numPage == 1) {
            checked = true;
            EXPECT_TRUE(form->Running());
            EXPECT_EQ(form->BtConvert->text(), "Остановить");
            for (QWidget* control : form->LockedControls())
                EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
            EXPECT_TRUE(form->BtConvert->isEnabled());
            EXPECT_TRUE(form->Button3->isEnabled());
            EXPECT_TRUE(form->Button1->isEnabled());
            EXPECT_TRUE(form->BtBook->isHidden());  // the progress panel has its place
            // The parameter controls are locked, and a change that reached them would be ignored.
            form->SEWidthChange(*form->SEWidth);
            // Both ways of closing, the button and close() itself, have to be put off. close()
            // returns false when the window refuses the request.
            form->Button3->click();
            EXPECT_TRUE(form->isVisible());
            EXPECT_FALSE(form->close());
            EXPECT_TRUE(form->isVisible());
        }
        handler(sender, numPage, percent, bmp);
    };

    QTest::mouseClick(form->BtConvert, Qt::LeftButton);

    EXPECT_TRUE(checked);
    EXPECT_FALSE(form->BtBook->isHidden());
    EXPECT_EQ(FilesIn(Out()), PageNames(pages));  // the close did not stop the run
    EXPECT_TRUE(boxes.empty());
    // The request made on page 1 is remembered and carried out at the end, without a further
    // press.
    EXPECT_FALSE(form->isVisible());  // and closed the window once it had ended
}

TEST_F(MainFormTest, CloseButtonClosesAnIdleWindow) {
    Show();
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, SecondPressStopsTheRunBeforeTheNextPageFile) {
    Show();
    PrepareRun(Repeat("word ", 400));
    // Pages 0, 1 and 2 are written before the stop, which makes three files; page 3 is laid out
    // but its file must not appear.
    const int stopAt = 3;
    const TNewPageEvent handler = form->Cnv.OnNewPage;
    form->Cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t numPage, int percent, TBitmap& bmp) {
        if (numPage == stopAt) {
            // Two presses queued as a user makes them; the second changes nothing more. The
            // pause lets the handler's next look at pending input fall on this page.
            QMetaObject::invokeMethod(form->BtConvert, "click", Qt::QueuedConnection);
            QMetaObject::invokeMethod(form->BtConvert, "click", Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        handler(sender, numPage, percent, bmp);
    };

    QTest::mouseClick(form->BtConvert, Qt::LeftButton);

    // The count equals the page number of the stop because numbering starts at 0.
    EXPECT_EQ(FilesIn(Out()), PageNames(stopAt));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(StopRequested);
    EXPECT_TRUE(form->PProgress->isHidden());
    EXPECT_EQ(form->BtConvert->text(), "Конвертировать");
    EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));

    // The next run starts afresh and loads the file anew.
    form->Cnv.OnNewPage = handler;
    QTest::mouseClick(form->BtConvert, Qt::LeftButton);
    EXPECT_FALSE(StopRequested);
    // The three files of the stopped run are still there, so a count above three proves that this
    // run went past the page where the first one ended.
    EXPECT_GT(FilesIn(Out()).size(), static_cast<std::size_t>(stopAt));
}

TEST_F(MainFormTest, AnEmptyTextIsNamedAndWritesNothing) {
    Show();
    // Empty, and ended by a NUL at once.
    for (const std::string& text : {std::string(), std::string("\0after", 6)}) {
        boxes.clear();
        PrepareRun(text);
        form->BtConvert->click();
        ASSERT_EQ(boxes.size(), 1u);
        // The message names the file by its full path, and it is the same for both texts.
        EXPECT_EQ(boxes[0].text,
                  "Файл пуст, страниц нет: " + QString::fromStdString((dir / "book.txt").string()));
        EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONINFORMATION);
        EXPECT_FALSE(boxes[0].shownWhileRunning);
        EXPECT_TRUE(FilesIn(Out()).empty());
        EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));
    }
}

TEST_F(MainFormTest, APageFileThatCannotBeWrittenIsShownWithItsReasonOnceTheWindowIsIdle) {
    Show();
    PrepareRun(Repeat("word ", 100));
    // The second page meets a full device.
    fs::create_symlink("/dev/full", Out() / "Txt00001.bmp");
    struct Case {
        QString prefix;
        std::string message;
    };
    // The first prefix leads into a folder that does not exist and fails when page 0 is created.
    // The second opens its file and fails when writing page 1, so the two cases cover both kinds
    // of message.
    const std::vector<Case> cases = {
        {"missing/Txt", "Не удаётся создать файл " + (Out() / "missing" / "Txt00000.bmp").string() +
                            ": Нет такого файла или каталога."},
        {"Txt", "Ошибка записи: " + (Out() / "Txt00001.bmp").string() + ": На устройстве не осталось места."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        form->EdPref->setText(c.prefix);
        QTest::mouseClick(form->BtConvert, Qt::LeftButton);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromStdString(c.message));
        EXPECT_EQ(boxes[0].caption, "Folimar for Mobile");
        EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONERROR);
        EXPECT_FALSE(boxes[0].shownWhileRunning);
        EXPECT_EQ(boxes[0].convertCaption, "Конвертировать");
        EXPECT_EQ(Shown(*form), DirectPage(form->Cnv, SampleText()));
        // A run that ends in an error has to unlock the controls just as a complete one does, and
        // the second case needs them for its own run.
        for (QWidget* control : form->LockedControls()) EXPECT_TRUE(control->isEnabled());
    }
}

}  // namespace
