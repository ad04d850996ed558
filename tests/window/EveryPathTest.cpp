// One book, every path that lays it out: folimar-convert's conversion, --pages, --show and
// --check, the window's conversion, and the book view over its page index. Each must give the
// same pages, and the check must speak of the layout the conversion uses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/pages/PageFile.h"
#include "core/render/Txt2Bmp.h"
#include "core/typography/BookStyle.h"
#include "core/typography/Hyphenator.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/ImagePicture.h"
#include "support/PagePicture.h"
#include "support/PictureWriter.h"
#include "support/RunProgram.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/SettleBookView.h"
#include "window/Application.h"
#include "window/BookView.h"
#include "window/DirectoryEdit.h"
#include "window/FilenameEdit.h"
#include "window/FrameGroup.h"
#include "window/MainForm.h"
#include "window/TypographyGroup.h"

namespace {

namespace fs = std::filesystem;

const std::string kBooks = FOLIMAR_TEST_FIXTURES "/books/";

struct Case {
    const char* name;
    std::string fixture;  // a book of the fixtures, or empty for the text below
    std::string text;
    bool noFallback = false;
    bool chapterBreak = false;
    bool typography = false;  // lines as paragraphs, justified and hyphenated in Russian
    int checkStatus = 0;
    bool coverNone = false;    // the window makes no cover page: the command line is told so
    PageMargins margins = {};  // given to the window as a parameter, to the command line as --margin
    // The status lines, given the same way, as --header and --footer.
    std::vector<StatusItem> header = {};
    std::vector<StatusItem> footer = {};
    // The command line lays out the pictures in the text, as it does by default; the window,
    // which makes none, is compared with the command line told --images none.
    bool pictures = false;
    // Contents pages: --contents, and the view's frame group's box.
    bool contents = false;
};

std::string Russian() {
    return "Примерно пять строк текста, чтобы страниц было несколько.\n"
           "Вторая строка: слова подлиннее, переносы возможны.\n";
}

std::string RussianHyphenation() {
    for (const HyphenationLanguage& language : Hyphenator::InstalledLanguages())
        if (language.name.starts_with("ru")) return language.name;
    return {};
}

// The page files of a folder, in order, as pictures.
std::vector<std::string> PagePictures(const fs::path& folder) {
    std::vector<std::string> pages;
    for (int page = 0; fs::exists(folder / PageFileName("Txt", page)); ++page)
        pages.push_back(ReadBmp(ReadBytes(folder / PageFileName("Txt", page))).picture);
    return pages;
}

// A page picture as --show prints it: two pixel rows a line, in half blocks.
std::string Shown(const std::string& picture) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < picture.size();) {
        const std::size_t end = picture.find('\n', at);
        rows.push_back(picture.substr(at, end - at));
        at = end + 1;
    }
    std::string text;
    for (std::size_t y = 0; y < rows.size(); y += 2) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const bool top = rows[y][x] == '#';
            const bool bottom = y + 1 < rows.size() && rows[y + 1][x] == '#';
            text += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        text += '\n';
    }
    return text;
}

// A picture black above and white below.
GreyImage HalfBlack(int width, int height) {
    GreyImage picture(width, height, 255);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = 0;
    return picture;
}

// A FictionBook with a picture between its paragraphs and one taller than the page after them.
std::string PicturedBook() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook "
           "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
           "<description><title-info><book-title>Pictures</book-title></title-info></description>"
           "<body><section><p>" +
           Russian() + "</p><image l:href=\"#a.png\"/><p>" + Russian() +
           "</p><image l:href=\"#b.png\"/><p>Конец.</p></section></body>"
           "<binary id=\"a.png\" content-type=\"image/png\">" +
           EncodeBase64(WritePngPicture(HalfBlack(20, 16))) +
           "</binary><binary id=\"b.png\" content-type=\"image/png\">" +
           EncodeBase64(WritePngPicture(HalfBlack(30, 90))) + "</binary></FictionBook>";
}

// A FictionBook whose coverpage is a small picture, black above and white below.
std::string CoveredBook() {
    const GreyImage picture = HalfBlack(20, 30);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook "
           "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
           "<description><title-info><book-title>Cover</book-title><coverpage><image l:href=\"#c.png\"/>"
           "</coverpage></title-info></description><body><section><p>" +
           Russian() + "</p><p>" + Russian() +
           "</p></section></body><binary id=\"c.png\" content-type=\"image/png\">" +
           EncodeBase64(WritePngPicture(picture)) + "</binary></FictionBook>";
}

class EveryPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application.SetMessageBoxFunction(
            [this](const QString& text, const QString&, unsigned) { boxes.push_back(text.toStdString()); });
    }
    void TearDown() override { Application.SetMessageBoxFunction(nullptr); }

    // folimar-convert with the window's page parameters (see Form) and the case's options, then
    // the arguments given, the book and the output folder if any.
    ProgramResult Convert(const Case& c, const fs::path& book, std::vector<std::string> args,
                          const fs::path& out = {}) const {
        std::vector<std::string> command = {FOLIMAR_CONVERT, "--quiet", "--width",        "60",
                                            "--height",      "45",      "--font",         TestFontPath(),
                                            "--font-height", "-10",     "--letter-space", "1",
                                            "--line-space",  "2"};
        if (c.noFallback) command.emplace_back("--no-fallback");
        if (c.chapterBreak) command.emplace_back("--chapter-break");
        if (c.margins != PageMargins{}) {
            const PageMargins& m = c.margins;
            command.insert(command.end(),
                           {"--margin", std::to_string(m.top) + "," + std::to_string(m.right) + "," +
                                            std::to_string(m.bottom) + "," + std::to_string(m.left)});
        }
        if (!c.header.empty()) command.insert(command.end(), {"--header", StatusItemsName(c.header)});
        if (!c.footer.empty()) command.insert(command.end(), {"--footer", StatusItemsName(c.footer)});
        if (c.contents) command.emplace_back("--contents");
        if (c.coverNone) command.insert(command.end(), {"--cover", "none"});
        if (!c.pictures) command.insert(command.end(), {"--images", "none"});
        if (c.typography) {
            command.insert(command.end(), {"--paragraphs", "lines", "--justify", "--indent", "6"});
            command.insert(command.end(), {"--hyphenate", RussianHyphenation()});
        }
        command.insert(command.end(), args.begin(), args.end());
        command.push_back(book.string());
        if (!out.empty()) command.push_back(out.string());
        return RunProgram(command, dir.Path());
    }

    // The main window with the same page parameters, the book in its file field and the case's
    // options set as a user sets them (the typography in the book view's group).
    std::unique_ptr<TForm1> Form(const Case& c, const fs::path& book) const {
        auto form = std::make_unique<TForm1>();
        UseTestFont(form->Cnv);
        form->Cnv.SetWidth(60);
        form->Cnv.SetHeight(45);
        form->Cnv.SetFallback(!c.noFallback);
        PageParams params = form->Cnv.Params();
        params.margins = c.margins;
        params.frame.header = c.header;
        params.frame.footer = c.footer;
        form->Cnv.SetParams(params);
        form->EdFile->SetText(QString::fromStdString(book.string()));
        return form;
    }

    static void Choose(TypographyGroup& group, const Case& c) {
        group.CbChapterBreak->setChecked(c.chapterBreak);
        if (!c.typography) return;
        group.CbParagraphs->setCurrentIndex(
            group.CbParagraphs->findData(QString::fromLatin1(ParagraphModeName(ParagraphMode::lines))));
        group.SeIndent->setValue(6);
        group.CbJustify->setChecked(true);
        group.CbHyphenation->setCurrentIndex(
            group.CbHyphenation->findData(QString::fromStdString(RussianHyphenation())));
    }

    std::vector<std::string> boxes;
    ScratchDir dir;
};

TEST_F(EveryPathTest, EveryPathLaysOutTheSamePages) {
    ASSERT_FALSE(RussianHyphenation().empty());
    const std::string wide = "Примерно ≈ 5 € и 中, ещё немного слов.\nИ вторая строка.\n";
    const std::vector<Case> cases = {
        {"cp1251 text", "", Recode(Russian(), "UTF-8", "CP1251")},
        {"UTF-8 the code page holds", "", Russian()},
        // Other installed fonts draw what the test font lacks; without them nothing does.
        {"UTF-8 beyond the code page", "", wide},
        {"UTF-8 beyond the code page, no fallback", "", wide, true, false, false, 1},
        {"FictionBook", "book.fb2", ""},
        {"FictionBook, chapters on new pages", "book.fb2", "", false, true},
        // The test font has no dash.
        {"EPUB", "book.epub", "", false, false, false, 1},
        {"EPUB, chapters on new pages", "book.epub", "", false, true, false, 1},
        {"paragraphs and hyphenation", "", Recode(Russian() + Russian(), "UTF-8", "CP1251"), false, false,
         true},
        {"margins", "book.fb2", "", false, false, false, 0, false, {3, 5, 4, 7}},
        {"margins, Unicode layout", "", wide, false, false, false, 0, false, {2, 1, 6, 4}},
        {"FictionBook with a cover", "", CoveredBook(), false, false, false, 0, true},
        // Page numbers, the share read and the chapter's title come from the whole book's pages.
        {"header and footer",
         "book.fb2",
         "",
         false,
         false,
         false,
         0,
         false,
         {2, 3, 1, 4},
         {StatusItem::title},
         {StatusItem::chapter, StatusItem::page, StatusItem::percent, StatusItem::progress}},
        {"footer, typography",
         "",
         Recode(Russian() + Russian(), "UTF-8", "CP1251"),
         false,
         false,
         true,
         0,
         false,
         {},
         {},
         {StatusItem::title, StatusItem::page}},
        {"header, Unicode layout", "", wide, false, false, false, 0, false, {}, {StatusItem::page}},
        {"footer under a cover",
         "",
         CoveredBook(),
         false,
         false,
         false,
         0,
         true,
         {},
         {},
         {StatusItem::progress}},
        // The contents pages come first, and the footer counts them among the book's pages.
        {.name = "contents pages",
         .fixture = "book.fb2",
         .text = "",
         .footer = {StatusItem::page},
         .contents = true},
        {.name = "contents pages, Unicode layout",
         .fixture = "",
         .text = "Глава 1\n\n" + wide + "\nГлава 2\n\n" + wide,
         .contents = true},
        // The footer numbers the pages the pictures make.
        {"FictionBook with pictures",
         "",
         PicturedBook(),
         false,
         false,
         false,
         0,
         false,
         {},
         {},
         {StatusItem::page},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const ScratchDir config;
        const ScopedEnv settings("XDG_CONFIG_HOME", config.Path().c_str());
        const fs::path book = dir / (std::string(c.name) + (c.fixture.empty() ? ".txt" : ".book"));
        if (c.fixture.empty())
            WriteAll(book, c.text);
        else
            fs::copy_file(kBooks + c.fixture, book, fs::copy_options::overwrite_existing);

        // The conversion.
        const fs::path out = dir / (std::string(c.name) + " out");
        fs::create_directory(out);
        const ProgramResult converted = Convert(c, book, {}, out);
        ASSERT_EQ(converted.status, 0) << converted.err;
        const std::vector<std::string> laidOut = PagePictures(out);
        ASSERT_GE(laidOut.size(), 2U);
        const auto last = static_cast<std::int64_t>(laidOut.size()) - 1;
        // The margins show: the text starts below and right of them, not at the page's corner.
        if (c.margins != PageMargins{}) {
            const std::string& first = laidOut.front();
            const auto [top, left] = InkCorner(first);
            EXPECT_EQ(top, static_cast<std::size_t>(c.margins.top)) << first;
            EXPECT_EQ(left, static_cast<std::size_t>(c.margins.left)) << first;
        }

        // The footer shows at the foot of the last page, within the bottom margin's rows above.
        if (!c.footer.empty()) {
            const std::string& final = laidOut.back();
            const std::size_t rowWidth = final.find('\n') + 1;
            const std::size_t foot = final.size() - rowWidth * (10 + c.margins.bottom);
            EXPECT_NE(final.find('#', foot), std::string::npos) << final;
        }

        // --pages writes the very files of the pages it lists.
        const fs::path listed = dir / (std::string(c.name) + " listed");
        fs::create_directory(listed);
        const std::string range = std::to_string(last - 1) + "-" + std::to_string(last);
        ASSERT_EQ(Convert(c, book, {"--pages", range}, listed).status, 0);
        EXPECT_FALSE(fs::exists(listed / PageFileName("Txt", 0)));
        for (const std::int64_t page : {last - 1, last})
            EXPECT_EQ(ReadBytes(listed / PageFileName("Txt", page)),
                      ReadBytes(out / PageFileName("Txt", page)))
                << page;

        // --show draws the same first and last page.
        for (const std::int64_t page : {std::int64_t{0}, last}) {
            const ProgramResult shown = Convert(c, book, {"--show", std::to_string(page)});
            ASSERT_EQ(shown.status, 0) << shown.err;
            EXPECT_EQ(shown.out, Shown(laidOut[static_cast<std::size_t>(page)])) << page;
        }

        // --check counts the same pages and says whether every character is drawn; a last line
        // of its own tells how legible the pages are.
        const ProgramResult check = Convert(c, book, {"--check"});
        EXPECT_EQ(check.status, c.checkStatus) << check.out << check.err;
        // The count is the last line before the chapters, worded in the window tests' Russian.
        std::string checked = check.out.substr(0, check.out.rfind('\n', check.out.size() - 2) + 1);
        const std::string lastLine = checked.substr(checked.rfind('\n', checked.size() - 2) + 1);
        EXPECT_TRUE(lastLine.starts_with(std::to_string(laidOut.size()) + " страниц")) << check.out;

        // The window makes no pictures: it shows the pages the command line makes without them.
        std::vector<std::string> pages = laidOut;
        if (c.pictures) {
            Case none = c;
            none.pictures = false;
            const fs::path plain = dir / (std::string(c.name) + " plain");
            fs::create_directory(plain);
            ASSERT_EQ(Convert(none, book, {}, plain).status, 0);
            pages = PagePictures(plain);
            EXPECT_NE(pages, laidOut);
            const std::string report = Convert(none, book, {"--check"}).out;
            checked = report.substr(0, report.rfind('\n', report.size() - 2) + 1);
        }

        // The window: its book view's pages and check, and then its conversion.
        const std::unique_ptr<TForm1> form = Form(c, book);
        form->BtBook->click();
        BookView* view = form->Book();
        ASSERT_NE(view, nullptr);
        Choose(*view->Typography, c);
        view->Frame->CbContents->setChecked(c.contents);
        ASSERT_TRUE(SettleBookView(*view));
        const std::vector<std::string> viewed = BookViewPages(*view);
        EXPECT_EQ(viewed.size(), pages.size());
        EXPECT_EQ(viewed, pages);
        // The same report, as a text field gives it back: a no-break space as a space.
        std::string report = checked;
        for (std::size_t at; (at = report.find("\u00A0")) != std::string::npos;) report.replace(at, 2, " ");
        EXPECT_EQ(view->MmCheck->toPlainText().toStdString(), report);

        const fs::path windowOut = dir / (std::string(c.name) + " window");
        fs::create_directory(windowOut);
        form->EdDir->SetText(QString::fromStdString(windowOut.string()));
        form->SyncControls();  // the sample in the preview, as a window shown has it
        const PageParams asked = form->Cnv.Params();
        const std::string preview = PagePicture(form->Cnv.GetPreview().Bitmap(), form->Cnv.Color());
        form->BtConvert->click();
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(PagePictures(windowOut), pages);
        // The window's own parameters, and with them its preview of the sample, come back.
        EXPECT_EQ(form->Cnv.Params(), asked);
        EXPECT_EQ(PagePicture(form->Cnv.GetPreview().Bitmap(), form->Cnv.Color()), preview);
    }
}

}  // namespace
