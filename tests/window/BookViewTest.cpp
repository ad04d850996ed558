#include "window/BookView.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/gfx/FontFace.h"
#include "core/render/Txt2Bmp.h"
#include "core/settings/BookSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/StoredProperties.h"
#include "core/text/StringList.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/ImagePicture.h"
#include "support/MainFormFixture.h"
#include "support/PagePicture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/SettleBookView.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/Image.h"
#include "window/MainForm.h"
#include "window/OutputGroup.h"
#include "window/PageCanvas.h"
#include "window/RxSpinEdit.h"
#include "window/TypographyGroup.h"

namespace {

namespace fs = std::filesystem;

// pages[i] is the picture of page i, counted from 0; starts[i] is the position of its first
// character, counted from 1.
struct FullRunPages {
    std::vector<std::string> pages;
    std::vector<std::int64_t> starts;
};

// What a conversion with the window's parameters makes of the text, page by page.
FullRunPages FullRun(const TTxt2Bmp& params, const std::string& text) {
    TTxt2Bmp cnv;
    cnv.SetParams(params.Params());
    TStringList lines;
    lines.SetText(text);
    cnv.SetText(lines);
    FullRunPages run;
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) {
        run.pages.push_back(PagePicture(bmp, cnv.Color()));
    };
    cnv.Execute();
    TBitmap scratch;
    for (std::int64_t start = 1; start <= static_cast<std::int64_t>(lines.Text().size());) {
        run.starts.push_back(start);
        start = cnv.RunPage(lines.Text(), start, scratch, nullptr);
    }
    return run;
}

std::string Book() {
    std::string text;
    // The running number keeps the sentences different. Together they come to 1970 characters.
    for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + " of the book, with words. ";
    return text;
}

class BookViewTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MainFormFixture::Open();
        UseTestFont(form->Cnv);
        form->Cnv.SetWidth(60);
        form->Cnv.SetHeight(45);
        std::ofstream(book, std::ios::binary) << Book();
        form->EdFile->SetText(QString::fromStdString(book.string()));
    }

    BookView& Open() {
        form->BtBook->click();
        BookView* view = form->Book();
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        Settle(*view);
        return *view;
    }

    static void Settle(BookView& view) { EXPECT_TRUE(SettleBookView(view)); }

    // Keys are sent to the canvas, not to the page field, where Home or Right would move the
    // cursor.
    static void Key(BookView& view, Qt::Key key) { QTest::keyClick(view.Canvas, key); }

    ScratchDir dir;
    const fs::path book = dir / "my book.txt";
};

TEST_F(BookViewTest, TurnsPagesWithButtonsKeysWheelAndThePageField) {
    const FullRunPages run = FullRun(form->Cnv, Book());
    const auto count = static_cast<std::int64_t>(run.pages.size());
    ASSERT_GT(count, 10);
    BookView& view = Open();
    EXPECT_EQ(view.windowTitle(), "Книга — my book.txt");
    // Pages count from 0 here and in file names, from 1 in the field: page 3 of 80 shows "4 из 80"
    // and Txt00003.bmp.
    const auto expectPage = [&](std::int64_t page) {
        EXPECT_EQ(view.Page(), page);
        EXPECT_EQ(ImagePicture(view.Canvas->Image()), run.pages[static_cast<std::size_t>(page)])
            << "page " << page;
        EXPECT_EQ(view.EdPage->text(), QStringLiteral("%1 из %2").arg(page + 1).arg(count));
        EXPECT_EQ(view.LbFile->text(),
                  QStringLiteral("Файл страницы: Txt%1.bmp").arg(page, 5, 10, QLatin1Char('0')));
    };
    expectPage(0);
    Key(view, Qt::Key_PageDown);
    expectPage(1);
    Key(view, Qt::Key_Right);
    expectPage(2);
    Key(view, Qt::Key_Up);
    expectPage(1);
    Key(view, Qt::Key_End);
    expectPage(count - 1);
    Key(view, Qt::Key_Down);  // past the end: stays
    expectPage(count - 1);
    Key(view, Qt::Key_Home);
    expectPage(0);
    Key(view, Qt::Key_PageUp);  // before the start: stays
    expectPage(0);
    view.BtLast->click();
    expectPage(count - 1);
    view.BtPrev->click();
    expectPage(count - 2);
    // Not checked between the two clicks: landing on page 1 proves both, as BtNext alone would go
    // from count - 2 to count - 1.
    view.BtFirst->click();
    view.BtNext->click();
    expectPage(1);

    // One wheel notch is 120, so -240 is two notches down: from page 1 to page 3.
    QWheelEvent down(QPointF(5, 5), view.Canvas->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -240),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.Canvas, &down);
    expectPage(3);

    view.EdPage->setFocus();
    // Selected first, so the typed 7 replaces the text; it means page 6 counted from 0.
    view.EdPage->selectAll();
    QTest::keyClicks(view.EdPage, "7");
    QTest::keyClick(view.EdPage, Qt::Key_Return);
    expectPage(6);
    view.EdPage->setText("9999");
    QTest::keyClick(view.EdPage, Qt::Key_Return);
    expectPage(count - 1);

    // The prefix of the main window names the file.
    form->EdPref->setText("Pg");
    view.Follow();
    EXPECT_EQ(view.LbFile->text(),
              QStringLiteral("Файл страницы: Pg%1.bmp").arg(count - 1, 5, 10, QLatin1Char('0')));

    // A double click on the preview brings the same view.
    view.hide();
    // The view was hidden first, so being visible again is the double click's work; the same
    // address rules out a second view.
    QTest::mouseDClick(form->Img, Qt::LeftButton);
    EXPECT_EQ(form->Book(), &view);
    EXPECT_TRUE(view.isVisible());
}

TEST_F(BookViewTest, TabGoesThroughTheTypographyInReadingOrderAndEscapeCloses) {
    BookView& view = Open();
    view.activateWindow();
    const TypographyGroup& group = *view.Typography;
    const std::vector<QWidget*> order = {group.CbParagraphs, group.SeIndent,  group.CbHyphenation,
                                         group.SeGap,        group.CbJustify, group.CbChapterBreak};
    group.CbParagraphs->setFocus();
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    for (std::size_t i = order.size() - 1; i-- > 0;) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    // From the page and from the page field alike.
    for (QWidget* from : std::vector<QWidget*>{view.Canvas, view.EdPage}) {
        form->BtBook->click();
        ASSERT_TRUE(view.isVisible());
        QTest::keyClick(from, Qt::Key_Escape);
        EXPECT_FALSE(view.isVisible());
    }
}

TEST_F(BookViewTest, FollowsAParameterChangeAndKeepsTheCharacterAtTheTop) {
    BookView& view = Open();
    view.GoTo(7);
    const FullRunPages before = FullRun(form->Cnv, Book());
    // The character page 7 starts with; the view has to stay with it when the pages are cut anew.
    const std::int64_t top = before.starts[7];

    form->Cnv.SetWidth(100);
    form->Cnv.SetWhollyWords(false);
    const FullRunPages after = FullRun(form->Cnv, Book());
    Settle(view);
    std::int64_t holding = 0;
    // Finds the last page starting at or before top. With starts 1, 40, 80 and top 60 it steps to
    // page 1 and stops, as 80 is past 60.
    while (holding + 1 < static_cast<std::int64_t>(after.starts.size()) && after.starts[holding + 1] <= top)
        ++holding;
    // Without this, a view that simply stayed on page 7 could pass.
    ASSERT_LT(holding, 7);  // wider pages: the place moved to an earlier page
    EXPECT_EQ(view.Page(), holding);
    EXPECT_EQ(ImagePicture(view.Canvas->Image()), after.pages[static_cast<std::size_t>(holding)]);
    EXPECT_EQ(view.EdPage->text(), QStringLiteral("%1 из %2").arg(holding + 1).arg(after.pages.size()));
}

TEST_F(BookViewTest, ChangesOneAfterTheOtherKeepThePlaceTheReaderLeftItAt) {
    BookView& view = Open();
    view.GoTo(9);
    // Taken from the 60-pixel layout before the first change; the twenty steps below are measured
    // against this one position.
    const std::int64_t top = FullRun(form->Cnv, Book()).starts[9];
    // Each step shows a page that starts before the character; anchoring each time to the
    // page shown would carry the reader back a little with every step.
    for (int width = 59; width >= 40; --width) {
        // Settling inside the loop lets the view take up the widths one by one; a single wait at
        // the end would test one big change.
        form->Cnv.SetWidth(width);
        Settle(view);
    }
    Settle(view);
    const FullRunPages after = FullRun(form->Cnv, Book());
    std::int64_t holding = 0;
    while (holding + 1 < static_cast<std::int64_t>(after.starts.size()) && after.starts[holding + 1] <= top)
        ++holding;
    EXPECT_EQ(view.Page(), holding);
}

TEST_F(BookViewTest, BadFilesAndAnEmptyTextGiveAMessage) {
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "empty.txt", std::ios::binary) << "";
    struct Case {
        fs::path file;
        QString message;
    };
    // "/dev/null" exists but is neither a folder nor a regular file. The empty text comes last
    // because the page field is checked after the loop.
    const std::vector<Case> cases = {
        {dir / "none.txt", "Файл не найден: " + QString::fromStdString((dir / "none.txt").string())},
        {dir / "folder",
         "Это папка, а не текстовый файл: " + QString::fromStdString((dir / "folder").string())},
        {"/dev/null", "Это не обычный файл: /dev/null"},
        {dir / "empty.txt", "0 страниц"},
    };
    // Opened on the good book, so the first case also shows that a page already drawn is taken
    // away.
    BookView& view = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        form->EdFile->SetText(QString::fromStdString(c.file.string()));
        Settle(view);
        EXPECT_FALSE(view.LbMessage->isHidden());
        EXPECT_EQ(view.LbMessage->text(), c.message);
        EXPECT_TRUE(view.Canvas->Image().isNull());
        EXPECT_FALSE(view.BtNext->isEnabled());
        Key(view, Qt::Key_PageDown);  // nothing to turn, nothing breaks
    }
    EXPECT_EQ(view.EdPage->text(), "0 страниц");
    // Going back to a good file shows that the errors leave nothing behind in the view.
    form->EdFile->SetText(QString::fromStdString(book.string()));
    Settle(view);
    EXPECT_TRUE(view.LbMessage->isHidden());
    EXPECT_FALSE(view.Canvas->Image().isNull());
}

TEST_F(BookViewTest, ShowsTheCheckAndKeepsTheChosenEncodingUnderItsOwnKey) {
    // "Дом — сад" in UTF-8: the test font has no dash.
    std::ofstream(book, std::ios::binary)
        << "\xD0\x94\xD0\xBE\xD0\xBC \xE2\x80\x94 \xD1\x81\xD0\xB0\xD0\xB4\n";
    BookView& view = Open();
    EXPECT_EQ(view.MmCheck->toPlainText(),
              "Прочитан как UTF-8 без метки порядка байтов\n"
              "Символы, которых нет в шрифте:\n"
              "  \xE2\x80\x94 (U+2014): 1, впервые на странице 0\n"
              "1 страница\n");

    view.CbEncoding->setCurrentIndex(view.CbEncoding->findData("koi8-r"));
    Settle(view);
    EXPECT_TRUE(
        view.MmCheck->toPlainText().startsWith("Прочитан как 8-битный текст в выбранной кодировке\n"));
    EXPECT_EQ(BookSettings().Encoding(), "koi8-r");
    // The window's own section is not touched by it.
    const std::string stored = ReadAll(SettingsStore::DefaultPath());
    EXPECT_NE(stored.find("\\Software\\Tarnwick\\Velkaro\\Book]"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Velkaro\\TForm1]"), std::string::npos) << stored;

    // A new view of a new run of the program starts with it.
    MainFormFixture::Open();
    form->EdFile->SetText(QString::fromStdString(book.string()));
    BookView& again = Open();
    EXPECT_EQ(again.CbEncoding->currentData().toString(), "koi8-r");
}

TEST_F(BookViewTest, TheWindowsConversionReadsTheBookInTheEncodingChosen) {
    // A UTF-8 book: read byte for byte as cp1251, every Cyrillic letter takes two characters.
    std::string text;
    // 18 bytes for 11 characters, so the forty copies are 440 characters as UTF-8 and 720 as
    // cp1251.
    for (int i = 0; i < 40; ++i) text += "\xD0\x94\xD0\xBE\xD0\xBC \xD0\xB8 \xD1\x81\xD0\xB0\xD0\xB4. ";
    std::ofstream(book, std::ios::binary) << text;
    fs::create_directory(dir / "out");
    form->EdDir->SetText(QString::fromStdString((dir / "out").string()));
    const auto convert = [&] {
        // Emptied before a run, so files of the run before are not counted.
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        form->BtConvert->click();
        return std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator());
    };
    const auto asUtf8 = convert();
    BookView& view = Open();
    view.CbEncoding->setCurrentIndex(view.CbEncoding->findData("cp1251"));
    Settle(view);
    // The field reads like "1 из 12"; section 2, split at spaces, is the 12.
    const std::int64_t viewPages = view.EdPage->text().section(' ', 2).toLongLong();
    // Started from the main window, so the choice made in the view has to reach the conversion.
    const auto asBytes = convert();
    EXPECT_GT(asBytes, asUtf8);
    EXPECT_EQ(asBytes, viewPages);  // the view showed the pages the conversion writes
}

// The Unicode choice of the encoding list lays the book out by characters, in the view and in
// the conversion; "Авто" keeps turning what the code page lacks into "?", as ever.
TEST_F(BookViewTest, TheUnicodeChoiceLaysTheBookOutByCharactersInTheViewAndTheConversion) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Abc \xD2\x91x d. ";  // U+0491, which cp1251 lacks
    std::ofstream(book, std::ios::binary) << text;
    BookView& view = Open();
    const std::string inCodePage = ImagePicture(view.Canvas->Image());

    view.CbEncoding->setCurrentIndex(view.CbEncoding->findData("unicode"));
    Settle(view);
    EXPECT_EQ(BookSettings().Encoding(), "unicode");
    TTxt2Bmp params;
    params.SetParams(form->Cnv.Params());
    params.SetUnicode(true);
    const FullRunPages run = FullRun(params, text);
    ASSERT_FALSE(run.pages.empty());
    EXPECT_EQ(ImagePicture(view.Canvas->Image()), run.pages[0]);
    EXPECT_NE(run.pages[0], inCodePage);
    EXPECT_EQ(view.EdPage->text().section(' ', 2).toULongLong(), run.pages.size());
    EXPECT_TRUE(view.MmCheck->toPlainText().contains("Раскладка по символам Unicode"));

    fs::create_directory(dir / "out");
    form->EdDir->SetText(QString::fromStdString((dir / "out").string()));
    form->BtConvert->click();
    std::vector<fs::path> files(fs::directory_iterator(dir / "out"), fs::directory_iterator());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), run.pages.size());
    std::ifstream first(files.front(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(first)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(ReadBmp(bytes).picture, run.pages[0]);
}

// Fontconfig knowing only the test fonts for as long as it lives, so that the finder of the
// densest setting has those to try.
class OnlyTestFonts {
public:
    OnlyTestFonts() {
        std::ofstream(dir / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" FOLIMAR_TEST_FIXTURES "</dir><cachedir>"
            << dir.Path() << "</cachedir></fontconfig>\n";
        fontconfigFile.emplace("FONTCONFIG_FILE", (dir / "fonts.conf").c_str());
        FcInitReinitialize();
    }
    ~OnlyTestFonts() {
        fontconfigFile.reset();
        FcInitReinitialize();
    }

private:
    ScratchDir dir;
    std::optional<ScopedEnv> fontconfigFile;
};

// The test fonts' 5 x 8 letters in 6 x 10 cells keep apart at letter space 0 and line space 0
// and no less: the button sets those in the main window, in the background.
TEST_F(BookViewTest, TheDensestSettingButtonSetsTheMainWindowsFontAndSpacing) {
    const OnlyTestFonts fonts;
    form->SELetterSpace->SetValue(2);
    form->SELineSpace->SetValue(2);
    ASSERT_EQ(form->Cnv.LetterSpace(), 2);
    BookView& view = Open();
    view.BtFit->click();
    EXPECT_TRUE(view.Fitting());
    EXPECT_FALSE(view.BtFit->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!view.Fitting(), 120000);
    EXPECT_TRUE(view.BtFit->isEnabled());
    EXPECT_EQ(form->SELetterSpace->Value(), 0);
    EXPECT_EQ(form->SELineSpace->Value(), 0);
    EXPECT_EQ(form->Cnv.LetterSpace(), 0);
    EXPECT_EQ(form->Cnv.LineSpace(), 0);
    EXPECT_EQ(fs::path(form->Cnv.Font().Face().FilePath()).parent_path(), fs::path(FOLIMAR_TEST_FIXTURES));
    // The view lays the book out with what it set, and says what that is above the report
    // until the main window's setting changes.
    Settle(view);
    EXPECT_EQ(ImagePicture(view.Canvas->Image()), FullRun(form->Cnv, Book()).pages.front());
    const QString set = QStringLiteral("Установлено: ");
    EXPECT_TRUE(view.MmCheck->toPlainText().startsWith(set)) << view.MmCheck->toPlainText().toStdString();
    EXPECT_TRUE(
        view.MmCheck->toPlainText().contains(QStringLiteral("межбуквенный интервал 0, межстрочный 0")));
    form->SELineSpace->SetValue(1);
    Settle(view);
    EXPECT_FALSE(view.MmCheck->toPlainText().contains(set)) << view.MmCheck->toPlainText().toStdString();
    EXPECT_FALSE(view.MmCheck->toPlainText().isEmpty());
}

// A book of blanks alone has nothing to fit: the finder says so, and the main window keeps its
// setting.
TEST_F(BookViewTest, TheDensestSettingOfABookOfBlanksIsRefusedWithItsReason) {
    std::ofstream(book, std::ios::binary | std::ios::trunc) << "  \r\n\r\n   ";
    form->SELetterSpace->SetValue(2);
    BookView& view = Open();
    view.BtFit->click();
    QTRY_VERIFY_WITH_TIMEOUT(!view.Fitting(), 60000);
    EXPECT_TRUE(view.BtFit->isEnabled());
    EXPECT_EQ(view.LbMessage->text(),
              QStringLiteral("В тексте нет символов, которые можно разместить на странице"));
    EXPECT_EQ(form->SELetterSpace->Value(), 2);
}

// A book's chapters are listed, indented by level; picking one shows the page it begins on.
// With chapter breaks each chapter here fills a page of its own, and a part's title shares its
// first chapter's page. A text without headings has no list.
TEST_F(BookViewTest, ListsTheChaptersAndShowsTheOnePicked) {
    EXPECT_FALSE(Open().LwChapters->isVisible());
    form.reset();
    form = std::make_unique<TForm1>();
    UseTestFont(form->Cnv);
    form->Cnv.SetWidth(60);
    form->Cnv.SetHeight(45);
    const fs::path fb2 = dir / "book.fb2";
    std::ofstream(fb2, std::ios::binary)
        << "<?xml version=\"1.0\"?><FictionBook "
           "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body>"
           "<section><title><p>One</p></title><p>a.</p></section>"
           "<section><title><p>Two</p></title><section><title><p>Sub</p></title><p>b.</p></section></"
           "section>"
           "<section><title><p>Three</p></title><p>c.</p></section></body></FictionBook>";
    form->EdFile->SetText(QString::fromStdString(fb2.string()));
    BookView& view = Open();
    view.Typography->CbChapterBreak->click();
    Settle(view);
    ASSERT_TRUE(view.LwChapters->isVisible());
    QStringList shown;
    for (int row = 0; row < view.LwChapters->count(); ++row) shown << view.LwChapters->item(row)->text();
    EXPECT_EQ(shown, (QStringList{"One", "Two", "  Sub", "Three"}));
    EXPECT_EQ(view.EdPage->text(), "1 из 3");

    const std::vector<std::pair<int, std::int64_t>> picks = {{3, 2}, {2, 1}, {1, 1}, {0, 0}};
    for (const auto& [row, page] : picks) {
        QListWidgetItem* item = view.LwChapters->item(row);
        QTest::mouseClick(view.LwChapters->viewport(), Qt::LeftButton, {},
                          view.LwChapters->visualItemRect(item).center());
        Settle(view);
        EXPECT_EQ(view.Page(), page) << row;
        EXPECT_EQ(view.EdPage->text(), QStringLiteral("%1 из 3").arg(page + 1)) << row;
    }
    // The page shown is the one the index lays out, as turning to it shows it.
    const std::string third = [&] {
        view.LwChapters->itemActivated(view.LwChapters->item(3));
        Settle(view);
        return ImagePicture(view.Canvas->Image());
    }();
    view.GoTo(0);
    view.GoTo(2);
    EXPECT_EQ(ImagePicture(view.Canvas->Image()), third);
}

// A text's headings standing alone are its chapters, listed and in the check with their pages,
// as folimar-convert --check finds them and numbers their pages; picking one turns to the page
// the check names.
TEST_F(BookViewTest, ListsTheChaptersATextsHeadingsBegin) {
    std::ofstream(book, std::ios::binary) << "Chapter 1\n\n" << Book() << "\n\nChapter 2\n\nThe end.\n";
    BookView& view = Open();
    ASSERT_TRUE(view.LwChapters->isVisible());
    QStringList shown;
    for (int row = 0; row < view.LwChapters->count(); ++row) shown << view.LwChapters->item(row)->text();
    EXPECT_EQ(shown, (QStringList{"Chapter 1", "Chapter 2"}));
    const std::string check = view.MmCheck->toPlainText().toStdString();
    const std::string listed = "Главы: 2\n  страница 0: Chapter 1\n  страница ";
    const std::size_t at = check.find(listed);
    ASSERT_NE(at, std::string::npos) << check;
    const int second = std::stoi(check.substr(at + listed.size()));
    EXPECT_GT(second, 0);
    EXPECT_NE(check.find(": Chapter 2\n", at), std::string::npos) << check;
    view.LwChapters->itemActivated(view.LwChapters->item(1));
    Settle(view);
    EXPECT_EQ(view.Page(), second);
}

}  // namespace

namespace {

void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

// Zoomed past the room the page scrolls, by its bars, by dragging and by the wheel, which turns
// the page only at its end; fitted it is shown whole even in the smallest view.
TEST_F(BookViewTest, AZoomedPageScrollsAndFittedItIsShownWhole) {
    form->Cnv.SetWidth(120);
    form->Cnv.SetHeight(90);
    BookView& view = Open();
    PageCanvas& canvas = *view.Canvas;
    QScrollBar& across = *canvas.horizontalScrollBar();
    QScrollBar& down = *canvas.verticalScrollBar();
    const auto zoom = [&](int value) {
        view.CbZoom->setCurrentIndex(view.CbZoom->findData(value));
        QApplication::processEvents();
    };
    for (int z = 1; z <= PageCanvas::kMaxZoom; ++z) {
        zoom(z);
        const QSize room = canvas.viewport()->size();
        EXPECT_EQ(across.maximum(), std::max(0, 120 * z - room.width())) << z;
        EXPECT_EQ(down.maximum(), std::max(0, 90 * z - room.height())) << z;
    }
    ASSERT_GT(across.maximum(), 0);
    ASSERT_GT(down.maximum(), 0);

    // The page follows the hand.
    across.setValue(100);
    down.setValue(100);
    QWidget* room = canvas.viewport();
    Mouse(room, QEvent::MouseButtonPress, {200, 200});
    Mouse(room, QEvent::MouseMove, {170, 160});
    Mouse(room, QEvent::MouseButtonRelease, {170, 160});
    EXPECT_EQ(across.value(), 130);
    EXPECT_EQ(down.value(), 140);

    // The wheel scrolls down to the page's end before it turns to the next, shown from its top;
    // back at the top it turns to the page before, shown from its end.
    view.GoTo(1);
    EXPECT_EQ(down.value(), 0);
    for (int turn = 0; down.value() < down.maximum() && turn < 200; ++turn) {
        Wheel(&canvas, -120);
        ASSERT_EQ(view.Page(), 1);
    }
    EXPECT_EQ(down.value(), down.maximum());
    Wheel(&canvas, -120);
    EXPECT_EQ(view.Page(), 2);
    EXPECT_EQ(down.value(), 0);
    Wheel(&canvas, 120);
    EXPECT_EQ(view.Page(), 1);
    EXPECT_EQ(down.value(), down.maximum());
    view.GoTo(0);
    Wheel(&canvas, 120);  // the first page's top: nothing before it, and no jump to its end
    EXPECT_EQ(view.Page(), 0);
    EXPECT_EQ(down.value(), 0);

    // Ctrl with the wheel zooms, within 1x and 8x.
    Wheel(&canvas, 120, Qt::ControlModifier);
    EXPECT_EQ(view.CbZoom->currentData().toInt(), 8);
    Wheel(&canvas, -240, Qt::ControlModifier);
    EXPECT_EQ(view.CbZoom->currentData().toInt(), 6);
    zoom(1);
    Wheel(&canvas, -120, Qt::ControlModifier);
    EXPECT_EQ(view.CbZoom->currentData().toInt(), 1);
    EXPECT_EQ(view.Page(), 0);

    // A fine wheel's parts of a notch turn a page once they make a whole one.
    zoom(0);
    for (int part = 1; part < 8; ++part) Wheel(&canvas, -15);
    EXPECT_EQ(view.Page(), 0);
    Wheel(&canvas, -15);
    EXPECT_EQ(view.Page(), 1);
    zoom(1);

    // The smallest view: 1x scrolls, fitted shows the whole page below its size.
    view.resize(1, 1);
    QApplication::processEvents();
    const QSize small = canvas.viewport()->size();
    ASSERT_TRUE(small.width() < 120 || small.height() < 90) << small.width() << " x " << small.height();
    EXPECT_TRUE(across.maximum() > 0 || down.maximum() > 0);
    zoom(0);
    EXPECT_LT(canvas.ShownScale(), 1);
    EXPECT_LE(canvas.ShownScale() * 120, small.width());
    EXPECT_LE(canvas.ShownScale() * 90, small.height());
    EXPECT_EQ(across.maximum(), 0);
    EXPECT_EQ(down.maximum(), 0);
}

// On a zoomed page the page keys read through it a screen at a time before they turn, and back
// from the top of a page the one before shows from its end; past the book's first and last page
// nothing moves.
TEST_F(BookViewTest, PageKeysScrollAZoomedPageAScreenAtATimeBeforeTheyTurn) {
    form->Cnv.SetWidth(120);
    form->Cnv.SetHeight(90);
    BookView& view = Open();
    view.CbZoom->setCurrentIndex(view.CbZoom->findData(PageCanvas::kMaxZoom));
    QApplication::processEvents();
    QScrollBar& down = *view.Canvas->verticalScrollBar();
    const int step = down.pageStep();
    const int end = down.maximum();
    ASSERT_GT(end, step);
    const int screens = (end + step - 1) / step;

    view.GoTo(1);
    for (int screen = 1; screen <= screens; ++screen) {
        Key(view, Qt::Key_PageDown);
        ASSERT_EQ(view.Page(), 1) << "screen " << screen;
        EXPECT_EQ(down.value(), std::min(screen * step, end));
    }
    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(view.Page(), 2);
    EXPECT_EQ(down.value(), 0);
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(view.Page(), 1);
    EXPECT_EQ(down.value(), end);
    for (int screen = 1; screen <= screens; ++screen) {
        Key(view, Qt::Key_PageUp);
        ASSERT_EQ(view.Page(), 1) << "screen " << screen;
        EXPECT_EQ(down.value(), std::max(end - screen * step, 0));
    }
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(view.Page(), 0);
    EXPECT_EQ(down.value(), end);

    // The arrow keys turn at once, wherever the page is scrolled to.
    Key(view, Qt::Key_Down);
    EXPECT_EQ(view.Page(), 1);

    // The first page's top and the last page's end stay where they are.
    view.GoTo(0);
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(view.Page(), 0);
    EXPECT_EQ(down.value(), 0);
    view.BtLast->click();
    const std::int64_t last = view.Page();
    for (int screen = 0; screen <= screens; ++screen) Key(view, Qt::Key_PageDown);
    EXPECT_EQ(view.Page(), last);
    EXPECT_EQ(down.value(), end);
    Wheel(view.Canvas, -120);
    EXPECT_EQ(view.Page(), last);
    EXPECT_EQ(down.value(), end);
}

TEST_F(BookViewTest, TheCheckWarnsOfABinaryFile) {
    std::ofstream(book, std::ios::binary) << std::string(
        "\x7F"
        "ELF\x02\x01\x01\0\0\0\x02\0",
        12);
    BookView& view = Open();
    const QStringList report = view.MmCheck->toPlainText().split('\n');
    ASSERT_GE(report.size(), 2);
    EXPECT_EQ(report[1], "Похоже, это двоичный файл: текст кончается на байте 7");
}

// What folimar-convert --settings reads while the window is open is what the window shows:
// the main window's values are stored beside the view's options whenever those are, and when a
// conversion starts.
TEST_F(BookViewTest, TheStoredSettingsFollowTheWindowWhileItIsOpen) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto stored = [] {
        SettingsStore store;
        PageParams params;
        std::map<std::string, std::string> texts;
        StoredProperties::ReadMainWindowSettings(store, params, texts);
        return QSize(params.width, params.height);
    };
    BookView& view = Open();
    struct Step {
        const char* what;
        int width, height;
        std::function<void()> store;
    };
    fs::create_directory(dir / "out");
    form->EdDir->SetText(QString::fromStdString((dir / "out").string()));
    const std::vector<Step> steps = {
        {"typography", 77, 66, [&] { view.Typography->CbJustify->click(); }},
        {"encoding", 78, 67, [&] { view.CbEncoding->setCurrentIndex(view.CbEncoding->findData("cp866")); }},
        {"output", 79, 68, [&] { view.Output->CbFormat->setCurrentIndex(1); }},
        {"conversion", 80, 69, [&] { form->BtConvert->click(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        form->SEWidth->SetValue(step.width);
        form->SEHeight->SetValue(step.height);
        EXPECT_NE(stored(), QSize(step.width, step.height));
        step.store();
        EXPECT_EQ(stored(), QSize(step.width, step.height));
    }
}
