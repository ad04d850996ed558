// Runs the built folimar-convert as a user would and checks what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/gfx/Font.h"
#include "core/pages/PageFileHandler.h"
#include "core/render/Txt2Bmp.h"
#include "core/settings/CnvDesign.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/PictureWriter.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "support/XtcReader.h"

namespace {

namespace fs = std::filesystem;

using Result = ProgramResult;

// Runs the built program by putting its path in front of the arguments and handing the list to
// RunProgram with the scratch folder. The list is taken by value, so the insertion touches a copy:
// tests go on using and extending their own args after a call.
Result Convert(const ScratchDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), FOLIMAR_CONVERT);
    return RunProgram(args, dir.Path());
}

// Long enough for several pages at the default 100 x 125.
std::string RussianText() {
    // The letters have to exist in CP1251 and KOI8-R as well as in UTF-8, because tests recode
    // this text and expect the same pages back. The line number at the end keeps the lines
    // different, so two pages swapped or repeated would show up as differing bytes.
    std::string text;
    for (int i = 0; i < 12; ++i)
        text +=
            "Съешь же ещё этих мягких французских булок, да выпей чаю. Строка " + std::to_string(i) + ".\n";
    return text;
}

// Gives a test a scratch folder with an empty output folder and a Russian UTF-8 text in it.
// GoogleTest builds a new fixture object for each test, so what one test writes, deletes or links
// is not seen by the next.
class ConvertCommand : public ::testing::Test {
protected:
    // The folder and the text are made here, before the test body, since the program refuses a
    // missing output folder or input file with status 2. Tests that need another input write over
    // the same path.
    void SetUp() override {
        fs::create_directory(out);
        WriteAll(text, RussianText());
    }

    // Has to stay the first member: the two paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    ScratchDir dir;
    const fs::path out = dir / "out";
    const fs::path text = dir / "book.txt";
};

// The program runs with no options, so its own defaults make the pages. The core is then driven
// directly in the test process and the two folders are compared file for file, so a default
// changed on one side alone shows as differing bytes.
TEST_F(ConvertCommand, WritesThePagesTheWindowWould) {
    const Result result = Convert(dir, {text.string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");  // not a terminal: no progress bar
    const auto names = NamesIn(out);
    // The next checks would say little about a book of one page: with three or more, line breaks,
    // page breaks and file numbering are compared as well.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(result.out, std::to_string(names.size()) + " pages written to " + out.string() + "\n");

    // The same text through the core with the window's design values gives the same files.
    TTxt2Bmp cnv;
    ApplyCnvDesign(cnv);
    // The program is given UTF-8 and works out the encoding itself, while the component is handed
    // CP1251 bytes here. Equal pages therefore also show that the program's conversion of the text
    // lost nothing.
    cnv.GetText().SetText(Recode(RussianText(), "UTF-8", "CP1251"));
    const fs::path core = dir / "core";
    fs::create_directory(core);
    PageFileHandler handler("Txt", core.string(), {});
    // The callback holds the handler by reference, so the handler must live until Execute returns.
    // The pages pass through the handler with the prefix "Txt", which gives the file names
    // compared below.
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t n, int p, TBitmap& b) { handler.HandlePage(n, p, b); };
    cnv.Execute();
    // Asserted before the loop, so that it stops the test when a page is missing or extra; the
    // loop takes its names from one folder and opens them in both.
    ASSERT_EQ(NamesIn(core), names);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // The size follows from the BMP layout: 100 pixels at one bit are 13 bytes, padded to a
        // multiple of 4 gives 16 a row, 125 rows make 2000, and the headers with a palette of two
        // colours add 14 + 40 + 8 = 62.
        EXPECT_EQ(fs::file_size(out / name), 2062u);
        EXPECT_EQ(ReadBytes((out / name).string()), ReadBytes((core / name).string()));
    }
}

// Gives a value other than the default for several options at once and reads the result back from
// the page itself, so an option that is parsed but not passed on is noticed.
TEST_F(ConvertCommand, OptionsReachThePages) {
    const Result result =
        Convert(dir, {"--quiet", "--landscape", "--width", "60", "--height", "40", "--prefix", "p%d_",
                      "--font", TestFontPath(), "--font-height", "-10", text.string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    // The prefix is text and not a format: "%d" stands in the file name as it was typed, and the
    // page number follows it in five digits.
    const BmpFile first = ReadBmp(ReadBytes((out / "p%d_00000.bmp").string()));
    // Landscape swaps the sides: 60 wide and 40 high as given come out as a picture 40 wide and 60
    // high.
    EXPECT_EQ(first.width, 40);
    EXPECT_EQ(first.height, 60);
    EXPECT_NE(first.picture.find('#'), std::string::npos);
}

// The pages of the fixture's UTF-8 text, read with no encoding named, are the yardstick. The same
// text in other encodings, detected or named, must give the same file names and bytes.
TEST_F(ConvertCommand, SameRussianTextInAnyEncodingGivesTheSamePages) {
    ASSERT_EQ(Convert(dir, {text.string(), out.string()}).status, 0);
    const auto names = NamesIn(out);
    struct Case {
        std::string bytes;
        std::vector<std::string> options;
    };
    // An empty option list leaves detection to the program, which has to tell CP1251 bytes from
    // UTF-8 with a byte order mark. KOI8-R is named, as are UTF-16 and one of the two CP1251
    // cases.
    const std::vector<Case> cases = {
        {Recode(RussianText(), "UTF-8", "CP1251"), {}},
        {Recode(RussianText(), "UTF-8", "CP1251"), {"--encoding", "cp1251"}},
        {"\xEF\xBB\xBF" + RussianText(), {}},
        {Recode(RussianText(), "UTF-8", "KOI8-R"), {"--encoding", "koi8-r"}},
        {Recode(RussianText(), "UTF-8", "UTF-16"), {"--encoding", "utf-16"}},
    };
    for (const auto& c : cases) {
        // Where there are options, the last one is the encoding's name, so a failure is reported
        // under that name.
        SCOPED_TRACE(c.options.empty() ? "auto" : c.options.back());
        const fs::path other = dir / "other";
        // Emptied for each case: pages left by the case before would otherwise pass for pages of
        // this one.
        fs::remove_all(other);
        fs::create_directory(other);
        WriteAll(dir / "copy.txt", c.bytes);
        auto args = c.options;
        args.insert(args.end(), {(dir / "copy.txt").string(), other.string()});
        ASSERT_EQ(Convert(dir, args).status, 0);
        ASSERT_EQ(NamesIn(other), names);
        for (const auto& name : names)
            EXPECT_EQ(ReadBytes((other / name).string()), ReadBytes((out / name).string())) << name;
    }

    // Taken byte for byte, the UTF-8 file gives other, more pages.
    const fs::path raw = dir / "raw";
    fs::create_directory(raw);
    ASSERT_EQ(Convert(dir, {"--encoding", "cp1251", text.string(), raw.string()}).status, 0);
    // A Cyrillic letter is two bytes in UTF-8, and read as CP1251 each byte becomes a character of
    // its own. The text grows to nearly twice its length and needs more pages, which shows that a
    // named encoding overrides detection.
    EXPECT_GT(NamesIn(raw).size(), names.size());
}

// Collects refused command lines in one table, partly built by loops, and holds them all to the
// same contract: status 2, nothing on standard output, one line on standard error and no page
// written.
TEST_F(ConvertCommand, BadUsageIsOneLineAndStatus2) {
    fs::create_directory(dir / "folder");
    // A regular file, used below where an output folder is expected.
    WriteAll(dir / "plain", "x");
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the line starts with it
    };
    const std::string bad = "Invalid file to convert: ";
    const std::string badDir = "Invalid output folder: ";
    // Numbers are taken just outside a limit where there is one: width 7 where 8 is the least,
    // height 2049 where 2048 is the most. An empty message asks only for the program's name at the
    // start of the line. For the two font sizes given together, "--font-" accepts either option
    // being named first.
    std::vector<Case> cases = {
        {{(dir / "missing.txt").string(), out.string()}, bad + (dir / "missing.txt").string()},
        {{(dir / "folder").string(), out.string()}, bad + (dir / "folder").string()},
        {{"", out.string()}, bad},
        {{text.string(), (dir / "missing").string()}, badDir + (dir / "missing").string()},
        {{text.string(), (dir / "plain").string()}, badDir + (dir / "plain").string()},
        {{text.string(), ""}, badDir},
        {{"--width", "7", text.string(), out.string()}, "--width"},
        {{"--height", "2049", text.string(), out.string()}, "--height"},
        {{"--line-space", "-11", text.string(), out.string()}, "--line-space"},
        {{"--letter-space", "101", text.string(), out.string()}, "--letter-space"},
        {{"--charset", "256", text.string(), out.string()}, "--charset"},
        {{"--font-height", "0", text.string(), out.string()}, "--font-height"},
        {{"--font-height", "-12", "--font-size", "9", text.string(), out.string()}, "--font-"},
        {{"--encoding", "martian", text.string(), out.string()}, "--encoding: unknown encoding martian"},
        {{"--input", "html", text.string(), out.string()}, "--input: html not in {auto,text,fb2,epub}"},
        {{text.string()}, ""},
        {{"--no-such-option", text.string(), out.string()}, ""},
    };
    // The page is 100 x 125: margins of 100 across or 125 down leave it no text area.
    const std::string margin = "--margin takes T or T,R,B,L in whole pixels, not ";
    const std::string noRoom = "The margins leave no room for text on a page of 100 x 125 pixels";
    // The order is top, right, bottom, left. A single 50 applies to all four sides and takes 50 +
    // 50 = 100 across; "0,49,0,51" takes 49 + 51 = 100 across; "62,0,63,0" takes 62 + 63 = 125
    // down. Each leaves exactly nothing, the nearest case that must be refused.
    const std::vector<std::pair<std::string, std::string>> margins = {
        {"1,2,3", margin + "\"1,2,3\""},
        {"1,2", margin + "\"1,2\""},
        {"1,2,3,4,5", margin + "\"1,2,3,4,5\""},
        {"", margin + "\"\""},
        {"1,,2,3", margin + "\"1,,2,3\""},
        {"4px", margin + "\"4px\""},
        {"-1", "Margins cannot be negative"},
        {"1,2,-3,4", "Margins cannot be negative"},
        {"50", noRoom},
        {"0,49,0,51", noRoom},
        {"62,0,63,0", noRoom},
    };
    // The value is passed as an argument of its own, so an empty value and one that starts with a
    // minus sign reach the option as they are, with no shell in between.
    for (const auto& [value, message] : margins)
        cases.push_back({{"--margin", value, text.string(), out.string()}, message});
    // The status lines: their items by name, their font and bar within bounds, and room left for
    // text (five rows are too few for any font's line and its gap).
    const std::string items = " takes items of title, chapter, page, percent and progress, comma-separated; ";
    // Item names are matched with their case, so "Page" is unknown, and a trailing comma makes an
    // empty last item that is refused like a wrong name. One message here ends in a line break and
    // so pins down the whole line, while the others fix just its beginning.
    const std::vector<std::pair<std::vector<std::string>, std::string>> frames = {
        {{"--footer", "page,bogus"}, "--footer" + items + "\"bogus\" is none of them"},
        {{"--header", "Page"}, "--header" + items + "\"Page\" is none of them"},
        {{"--header", "page,"}, "--header" + items + "\"\" is none of them"},
        {{"--status-font-height", "201"},
         "--status-font-height: a height from -200 to 200 pixels other than 0, not 201 (see --help)\n"},
        {{"--status-font-height", "0"},
         "--status-font-height: a height from -200 to 200 pixels other than 0, not 0"},
        {{"--progress-height", "5"}, "--progress-height"},
        {{"--progress-height", "0"}, "--progress-height"},
        {{"--margin", "0,0,120,0", "--footer", "page"}, "The header and footer ("},
    };
    for (const auto& [options, message] : frames) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {text.string(), out.string()});
        cases.push_back({args, message});
    }
    // Looking at a book reads it by the same request, refused the same way.
    for (const char* look : {"--show", "--check"}) {
        std::vector<std::string> args = {"--margin", "50", look, text.string()};
        // Index 3 is the place right after the look option: "--margin", "50", "--show", then "0",
        // then the file. "--check" takes no page number and is left as it is.
        if (std::string(look) == "--show") args.insert(args.begin() + 3, "0");
        cases.push_back({args, noRoom});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result result = Convert(dir, c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // Searching backwards from position 0 can match only at the start, so the result is 0
        // exactly when the line begins with the message. Whatever follows the message is left
        // free.
        EXPECT_EQ(result.err.rfind("folimar-convert: " + c.message, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // The output folder is shared by the whole table and not emptied between cases, so a page
        // written by mistake also fails the cases after it; look at the first failure.
        EXPECT_TRUE(NamesIn(out).empty());
    }
    // A text area of one pixel each way is still one.
    const Result tight = Convert(dir, {"--quiet", "--margin", "62,49,62,50", text.string(), out.string()});
    // The other side of the limit tested above: 100 - 49 - 50 = 1 pixel across and 125 - 62 - 62 =
    // 1 pixel down, which is accepted.
    EXPECT_EQ(tight.status, 0) << tight.err;
}

// A book gives the pages of its paragraphs laid out as a UTF-8 text of one paragraph a line.
TEST_F(ConvertCommand, BooksGiveThePagesOfTheirParagraphs) {
    // The fixture path is joined to "/books/" at compile time as neighbouring string literals, so
    // the macro has to expand to a quoted string.
    const std::string books = FOLIMAR_TEST_FIXTURES "/books/";
    // A book with the options to read it by and the text it should amount to, one paragraph a
    // line. Empty paragraphs mean that the conversion must succeed and its pages are not compared.
    struct Case {
        std::string book;
        std::vector<std::string> options;
        std::string paragraphs;
    };
    // Empty lines are part of the expectation, since they take up room on the page as empty
    // paragraphs. The marker "[1]" and the notes at the end count as text too, so a change in how
    // notes are drawn alters the pages here.
    const std::string fb2 =
        "Тихая гавань\nАнна Зимина\nАнна Зимина\nТихая гавань\nВсё проходит.\nСоломон\nЧасть первая\nГлава "
        "1\n"
        "Утро было тихим, и море спало.[1]\n\nВторой абзац.\nСтрока один,\nстрока два.\n\nСтрока "
        "три.\nНеизвестный\n"
        "Глава 2\n* * *\nЦитата.\nАвтор цитаты\nКонец.\nПримечания\n1\nСноска.\n";
    // The no-break space is written as an escape because it looks like an ordinary space in the
    // source, and it must survive as itself: a plain space there would allow a line break and
    // could move the text.
    const std::string epub =
        "Ночной поезд\nПётр Лесов\nГлава первая\nПоезд шёл\u00A0на север & дальше.\nНовая строка.\nБлок "
        "курсивом\n"
        "один\nдва\nВторая часть главы\nЦитата — тире — и…\nГлава вторая\nУтром поезд пришёл.\n";
    // Its own entities, a fallback to a broken document, a footnote, an SVG page, an item out of
    // the reading order, a picture and an illustrator.
    const std::string asTheyCome =
        "As They Come\nAnna Zimina\nOne\n“Hi,” she said, “what currency?”[1]\n"
        "After the note — the end.\nThe note.\nTwo\nBroken\nmarkup\nNorth Road\nRead last.\n";
    // The plain and the zipped FictionBook share one expected text, so unpacking must change
    // nothing. The case with chapter breaks has no text, as a list of plain lines has no chapters
    // to break at.
    const std::vector<Case> cases = {
        {"book.fb2", {}, fb2},
        {"book.fb2.zip", {"--input", "fb2"}, fb2},
        {"book.epub", {}, epub},
        {"as-they-come.epub", {}, asTheyCome},
        // A book's paragraphs are no lines of a text to be joined up to an empty one.
        {"book.fb2", {"--paragraphs", "blank"}, fb2},
        {"book.epub", {"--input", "epub", "--chapter-break"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        const fs::path pages = dir / "pages";
        // Several cases use the same folder name, so it is cleared first; leftover pages would
        // make the lists of names differ or hide a missing page.
        fs::remove_all(pages);
        fs::create_directory(pages);
        auto args = c.options;
        // Only the paragraphs are compared: the books' pictures have tests of their own.
        args.insert(args.end(), {"--images", "none", books + c.book, pages.string()});
        const Result result = Convert(dir, args);
        ASSERT_EQ(result.status, 0) << result.err;
        // From here on the expected pages are made by the program itself from the plain text. The
        // comparison is between two ways into the same layout, so it holds whatever the default
        // font is.
        if (c.paragraphs.empty()) continue;

        const fs::path expected = dir / "expected";
        fs::remove_all(expected);
        fs::create_directory(expected);
        WriteAll(dir / "paragraphs.txt", c.paragraphs);
        // A book is laid out as its paragraphs, one a line, in the paragraph mode for that.
        ASSERT_EQ(
            Convert(dir, {"--paragraphs", "lines", (dir / "paragraphs.txt").string(), expected.string()})
                .status,
            0);
        const auto names = NamesIn(expected);
        ASSERT_EQ(NamesIn(pages), names);
        for (const auto& name : names)
            EXPECT_EQ(ReadBytes((pages / name).string()), ReadBytes((expected / name).string())) << name;
    }
}

// A document of a book that is not well-formed XML is read as HTML, and the reader is told so in
// one line, before the pages and in the look at the book.
TEST_F(ConvertCommand, ABrokenDocumentReadAsHtmlIsSaidOnOneLine) {
    const std::string book = FOLIMAR_TEST_FIXTURES "/books/as-they-come.epub";
    // Built once and expected in two places: after the program's name on standard error when
    // converting, and as a line of the report on standard output when checking.
    const std::string note =
        "The book " + book +
        ": broken XML in OPS/two.xhtml at line 5: Opening and ending tag mismatch: br line 5 and "
        "p; read as HTML, as a browser would";
    const Result converted = Convert(dir, {"-q", book, out.string()});
    EXPECT_EQ(converted.status, 0);
    // The quiet option was given and the note is still there: quiet drops the report of success,
    // not a message about the book.
    EXPECT_EQ(converted.err, "folimar-convert: " + note + "\n");
    EXPECT_FALSE(NamesIn(out).empty());
    const Result checked = Convert(dir, {"--check", book});
    EXPECT_EQ(checked.status, 0);
    // The report is compared up to the word "Every", which opens the line on the font. Were that
    // word absent, find would return npos, substr would give the whole output and the comparison
    // would fail.
    EXPECT_EQ(checked.out.substr(0, checked.out.find("Every")),
              "EPUB book\nTitle: As They Come\nAuthor: Anna Zimina\n" + note + "\n");
}

// A book that cannot be read is named on one line, and no page is written.
TEST_F(ConvertCommand, ABrokenBookIsNamedAndNothingWritten) {
    // An unreadable book is a failure of the work, status 1, and not of the command line, status
    // 2. The cases cover an archive with a missing part, broken XML, a file that is no archive and
    // a wrongly declared encoding.
    const std::string books = FOLIMAR_TEST_FIXTURES "/books/";
    WriteAll(dir / "broken.fb2", "<?xml version=\"1.0\"?>\n<FictionBook><body><p>open</body></FictionBook>");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{books + "missing.epub"},
         "Cannot read the book " + books +
             "missing.epub: the spine names OEBPS/Text/ch3.xhtml, which the archive lacks"},
        {{(dir / "broken.fb2").string()},
         "Cannot read the book " + (dir / "broken.fb2").string() +
             ": broken XML at line 2: Opening and ending tag mismatch: p line 2 and body"},
        {{"--input", "epub", text.string()}, "Cannot read the book " + text.string() + ": not a zip archive"},
        // libxml2's own lines about the conversion that failed never reach the terminal.
        {{(dir / "utf8.fb2").string()},
         "Cannot read the book " + (dir / "utf8.fb2").string() +
             ": broken XML at line 2: the text is not in windows-1251, the encoding its XML declaration "
             "names (bytes 0x98 0xD0 0xB2 0xD0)"},
    };
    // Written after the table that names it but before the loop that reads it. The letters are
    // UTF-8 under a windows-1251 declaration: "И" is D0 98, and while D0 is a letter in that code
    // page, 98 is unassigned. That is why the expected message lists its bytes from 0x98 on.
    WriteAll(dir / "utf8.fb2",
             "<?xml version=\"1.0\" "
             "encoding=\"windows-1251\"?>\n<FictionBook><body><p>Иван</p></body></FictionBook>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto args = c.args;
        args.push_back(out.string());
        const Result result = Convert(dir, args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "folimar-convert: " + c.message + "\n");
        EXPECT_TRUE(NamesIn(out).empty());
        // Looking at it fails the same way: a book that cannot be read is no bad usage.
        for (const std::vector<std::string>& look : {std::vector<std::string>{"--check"}, {"--show", "0"}}) {
            auto lookArgs = c.args;
            // The look options go in front of the file and of any "--input", so that "--show" is
            // directly followed by its page number. No output folder is added, as looking needs
            // none.
            lookArgs.insert(lookArgs.begin(), look.begin(), look.end());
            const Result looked = Convert(dir, lookArgs);
            EXPECT_EQ(looked.status, 1) << look.front();
            EXPECT_EQ(looked.err, "folimar-convert: " + c.message + "\n") << look.front();
        }
    }
}

// A prefix may hold a path. A subfolder that exists is written into; one that does not exist is
// not created, and the first page then fails with the system's reason.
TEST_F(ConvertCommand, PrefixWithASubfolder) {
    fs::create_directory(out / "sub");
    ASSERT_EQ(Convert(dir, {"--prefix", "sub/Txt", text.string(), out.string()}).status, 0);
    EXPECT_TRUE(fs::exists(out / "sub" / "Txt00000.bmp"));

    const Result result = Convert(dir, {"--prefix", "nosub/Txt", text.string(), out.string()});
    // Status 1, as the command line itself was valid: the missing subfolder is found out when the
    // first page file is to be created.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "folimar-convert: Cannot create file " + out.string() +
                              "/nosub/Txt00000.bmp: No such file or directory\n");
}

// A first run that succeeds records what page 1 should be. The folder is then cleared and the run
// repeated with a page that cannot be written, to see what is left behind.
TEST_F(ConvertCommand, AWriteThatFailsPartWay) {
    ASSERT_EQ(Convert(dir, {"--quiet", text.string(), out.string()}).status, 0);
    const auto good = ReadBytes((out / "Txt00001.bmp").string());
    const auto names = NamesIn(out);
    // With fewer than three pages nothing would be written to Txt00002.bmp, and the second run
    // would succeed without meeting the trap.
    ASSERT_GE(names.size(), 3u);
    for (const auto& name : names) fs::remove(out / name);
    // On Linux /dev/full accepts being opened and fails writes with "No space left on device". The
    // error therefore comes while the page is being written, not when its file is opened.
    fs::create_symlink("/dev/full", out / "Txt00002.bmp");

    const Result result = Convert(dir, {text.string(), out.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "folimar-convert: Stream write error: " + out.string() +
                              "/Txt00002.bmp: No space left on device\n");
    // The pages before the failure stay, the failed one is not listed and no later page was begun.
    // The next line checks that the last page kept is whole.
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"Txt00000.bmp", "Txt00001.bmp"}));
    EXPECT_EQ(ReadBytes((out / "Txt00001.bmp").string()), good);
}

// No text is not an error: the run succeeds, says that it wrote 0 pages and leaves the folder
// empty, without a blank page.
TEST_F(ConvertCommand, EmptyTextWritesNoPage) {
    WriteAll(text, "");
    const Result result = Convert(dir, {text.string(), out.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0 pages written to " + out.string() + "\n");
    EXPECT_TRUE(NamesIn(out).empty());
}

// Both options must work without a book or an output folder and end with status 0, although a
// normal run requires them.
TEST_F(ConvertCommand, HelpAndVersion) {
    const Result version = Convert(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "folimar-convert 1.0.0.0\n");
    const Result help = Convert(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"TEXT_FILE", "OUTPUT_DIR", "--prefix", "--encoding", "--landscape", "--quiet"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// --help and the parser's own complaints speak one language: no Cyrillic in English, and in
// Russian the parser's English words are gone.
TEST_F(ConvertCommand, HelpAndBadUsageInEachLanguage) {
    // 0xD0 is the first byte in UTF-8 of U+0400 to U+043F, which takes in the Russian capitals and
    // the small letters from "а" to "п". "Г", for example, is D0 93. Looking for this one byte is
    // enough to notice ordinary Russian words.
    const auto cyrillic = [](const std::string& shown) { return shown.find("\xD0") != std::string::npos; };
    const Result english = Convert(dir, {"--lang", "en", "--help"});
    EXPECT_EQ(english.status, 0);
    EXPECT_NE(english.out.find("Usage:"), std::string::npos);
    EXPECT_NE(english.out.find("Page width in pixels"), std::string::npos);
    // Russian headings stand in --chapters' help as examples of what is found, not as its words.
    std::string englishWords = english.out;
    // The samples are cut out with their quotation marks, so that the check below sees the rest of
    // the help. A sample that is not found is skipped, and Cyrillic in any other wording still
    // fails.
    for (const std::string sample : {"\"Глава 1\"", "\"Часть вторая\""})
        if (const auto at = englishWords.find(sample); at != std::string::npos)
            englishWords.erase(at, sample.size());
    EXPECT_FALSE(cyrillic(englishWords)) << english.out;
    const Result russian = Convert(dir, {"--lang", "ru", "--help"});
    EXPECT_EQ(russian.status, 0);
    for (const char* word :
         {"Использование:", "Параметры:", "Ширина страницы в пикселях", "Показать эту справку"})
        EXPECT_NE(russian.out.find(word), std::string::npos) << word;
    // The capitals and " in [" are the notation for values and ranges, which is easily left in
    // English when the descriptions are translated. The search is plain and sees parts of words,
    // so a new option whose name contains one of these would fail here.
    for (const char* word : {"Usage", "OPTIONS", "REQUIRED", "Options", "Page width", "Print this help",
                             " in [", "INT", "FLOAT", "TEXT:", "AND", "NONNEGATIVE"})
        EXPECT_EQ(russian.out.find(word), std::string::npos) << word;
    // The value's words are the help's, the program's own value names stay as they are typed.
    for (const char* word : {"--width ЧИСЛО:ЧИСЛО в [8 - 2048]=100", "--gamma ДРОБНОЕ:ДРОБНОЕ в [0.2 - 5]",
                             "BOOK TEXT_FILE|FOLDER", "--encoding ТЕКСТ:ENCODING=auto"})
        EXPECT_NE(russian.out.find(word), std::string::npos) << word;
    // Descriptions start in one column in both languages, counted in characters as a terminal
    // shows them, whatever the value names before them are written in.
    const auto descriptionColumn = [](const std::string& help, const std::string& option) {
        // The option has to stand at the start of a line after two spaces, with a space after its
        // name, so a mention inside another description is not taken for it. An option that is not
        // found gives 0, which cannot equal the expected column.
        const std::size_t line = help.find("\n  " + option + " ");
        if (line == std::string::npos) return std::size_t{0};
        const std::string shown = help.substr(line + 1, help.find('\n', line + 1) - line - 1);
        // The search starts at 2 to step over the indent. The first double space after it ends the
        // option and its value names, and the next character that is not a space begins the
        // description.
        const std::size_t description = shown.find_first_not_of(' ', shown.find("  ", 2));
        std::size_t columns = 0;
        // Counts the bytes that do not have the form 10xxxxxx, which is one for each character in
        // UTF-8. "ТЕКСТ" is 10 bytes but counts as 5 columns.
        for (std::size_t i = 0; i < description; ++i)
            columns += (static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80;
        return columns;
    };
    // The same number is asked of both languages, so a padding computed in bytes would show up in
    // the Russian help.
    for (const char* option : {"--prefix", "--lang", "--depth", "--device"}) {
        EXPECT_EQ(descriptionColumn(english.out, option), 30u) << option;
        EXPECT_EQ(descriptionColumn(russian.out, option), 30u) << option;
    }

    // Each command line is run in both languages. Complaints of the parser and of the program's
    // own checks, such as the page list, are mixed on purpose: both must be translated and end
    // with status 2.
    const struct {
        std::vector<std::string> args;
        const char* english;
        const char* russian;
    } bad[] = {
        {{"--width", "5", "a.txt", "out"},
         "--width: Value 5 not in range 8 to 2048 (see --help)",
         "--width: значение 5 вне диапазона от 8 до 2048 (см. --help)"},
        {{"--bogus", "a.txt", "out"},
         "The following argument was not expected: --bogus (see --help)",
         "Лишний аргумент: --bogus (см. --help)"},
        {{"--quiet"}, "BOOK is required (see --help)", "BOOK обязателен (см. --help)"},
        {{"--pages", "x", "a.txt", "out"}, "Invalid page list: x", "Неверный список страниц: x"},
    };
    for (const auto& c : bad) {
        for (const auto& [language, message] : {std::pair{"en", c.english}, std::pair{"ru", c.russian}}) {
            // The language is put ahead of the faulty arguments, and the complaint about them must
            // already be in it.
            std::vector<std::string> args = {"--lang", language};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const Result result = Convert(dir, args);
            EXPECT_EQ(result.status, 2) << result.err;
            EXPECT_EQ(result.err, "folimar-convert: " + std::string(message) + "\n");
        }
    }
}

// The book typography options reach the component as they are named, and a language that is
// not installed is one line naming the languages that are and the package to install.
TEST_F(ConvertCommand, TypographyOptions) {
    const Result result = Convert(dir, {"--paragraphs", "lines", "--indent", "4", "--paragraph-gap", "3",
                                        "--hyphenate", "ru", "--justify", text.string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto names = NamesIn(out);

    // The component is set up by hand here. Line space -4, white paper and a black font have no
    // option on the command line above, so they must agree with the program's defaults for the
    // pages to match; the setters after the font mirror the options given.
    TTxt2Bmp cnv;
    cnv.SetLineSpace(-4);
    cnv.SetColor(clWhite);
    TFont font;
    font.SetColor(clBlack);
    cnv.SetFont(font);
    cnv.SetParagraphs(ParagraphMode::lines);
    cnv.SetIndent(4);
    cnv.SetParagraphGap(3);
    cnv.SetHyphenation("ru");
    cnv.SetJustify(true);
    cnv.GetText().SetText(Recode(RussianText(), "UTF-8", "CP1251"));
    const fs::path core = dir / "core";
    fs::create_directory(core);
    PageFileHandler handler("Txt", core.string(), {});
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t n, int p, TBitmap& b) { handler.HandlePage(n, p, b); };
    cnv.Execute();
    ASSERT_EQ(NamesIn(core), names);
    for (const auto& name : names)
        EXPECT_EQ(ReadBytes((out / name).string()), ReadBytes((core / name).string())) << name;

    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The hyphenation option takes a language or the path of a dictionary, so three different
    // mistakes are told apart: a language that is not installed, a file that cannot be read and a
    // file that is no dictionary. The first message lists the installed languages and so depends
    // on the machine.
    const std::vector<Case> cases = {
        {{"--hyphenate", "xx"},
         "No hyphenation dictionary for \"xx\" (installed: en_US, ru_RU); install the Debian package "
         "hyphen-xx"},
        {{"--hyphenate", (dir / "none.dic").string()},
         "Cannot read the hyphenation dictionary " + (dir / "none.dic").string()},
        {{"--hyphenate", text.string()},
         "Not a hyphenation dictionary (no known encoding on its first line): " + text.string()},
        {{"--paragraphs", "words"}, "--paragraphs: words not in {none,lines,blank,auto}"},
        {{"--indent", "-1"}, "--indent: Value -1 not in range"},
        {{"--paragraph-gap", "1001"}, "--paragraph-gap: Value 1001 not in range"},
    };
    // Taken by value because the file arguments are appended to the case's own list, and the table
    // is const.
    for (auto c : cases) {
        SCOPED_TRACE(c.line);
        c.args.insert(c.args.end(), {text.string(), (dir / "other").string()});
        // Creating a folder that already exists is not an error for std::filesystem, so the call
        // may stand in the loop. The folder stays empty, as each case is refused before a page is
        // written.
        fs::create_directory(dir / "other");
        const Result bad = Convert(dir, c.args);
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.err.rfind("folimar-convert: " + c.line, 0), 0u) << bad.err;
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
        EXPECT_TRUE(NamesIn(dir / "other").empty());
    }

    // Listing needs no files.
    const Result list = Convert(dir, {"--list-languages"});
    EXPECT_EQ(list.status, 0);
    // Compared as a whole, so the test needs exactly the English (US) and the Russian hyphenation
    // dictionaries installed under /usr/share/hyphen. A third one adds a line and fails this
    // check.
    EXPECT_EQ(list.out,
              "en_US\tEnglish (US)\t/usr/share/hyphen/hyph_en_US.dic\n"
              "ru_RU\tRussian\t/usr/share/hyphen/hyph_ru_RU.dic\n");
    // The names are words of the language spoken; the codes stay what --hyphenate takes.
    EXPECT_EQ(Convert(dir, {"--lang", "ru", "--list-languages"}).out,
              "en_US\tанглийский (США)\t/usr/share/hyphen/hyph_en_US.dic\n"
              "ru_RU\tрусский\t/usr/share/hyphen/hyph_ru_RU.dic\n");
}

TEST_F(ConvertCommand, PagesWritesOnlyTheListedPagesAsAFullRunWritesThem) {
    ASSERT_EQ(Convert(dir, {text.string(), out.string()}).status, 0);
    // Page 3 is asked for below, and pages are counted from 0, so the book must have at least
    // four.
    ASSERT_GE(NamesIn(out).size(), 4u);
    const fs::path some = dir / "some";
    fs::create_directory(some);
    // The list is out of order, holds a range of one page and names a page the book lacks. That
    // page is passed over silently because others are found, and the files keep the numbers they
    // have in a full run.
    const Result result = Convert(dir, {"--pages", "3-3,0-1,99", text.string(), some.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(NamesIn(some), (std::vector<std::string>{"Txt00000.bmp", "Txt00001.bmp", "Txt00003.bmp"}));
    for (const auto& name : NamesIn(some))
        EXPECT_EQ(ReadBytes((some / name).string()), ReadBytes((out / name).string())) << name;

    // A list of no page the book has fails and leaves a book written before as it was.
    const std::string pageCount = std::to_string(NamesIn(out).size());
    // The raw format puts the book into a single file, Txt.bin. Its bytes are kept to show that a
    // later run that selects nothing does not truncate or replace it.
    const fs::path book = dir / "book";
    fs::create_directory(book);
    ASSERT_EQ(Convert(dir, {"--format", "raw", text.string(), book.string()}).status, 0);
    const std::vector<std::uint8_t> whole = ReadBytes((book / "Txt.bin").string());
    // Both lists lie wholly past the end. The message names the lowest page asked for, 99, also
    // where it stands last after the range 120-130.
    for (const char* list : {"99", "120-130,99"}) {
        const Result none = Convert(dir, {"--format", "raw", "--pages", list, text.string(), book.string()});
        EXPECT_EQ(none.status, 1) << list;
        EXPECT_EQ(none.err, "folimar-convert: There is no page 99: the book has " + pageCount + " pages\n");
        EXPECT_EQ(ReadBytes((book / "Txt.bin").string()), whole) << list;
    }

    // Malformed lists, as opposed to well-formed ones that select nothing: they end with status 2
    // and are repeated in the message as typed. A range running backwards and a space between
    // numbers belong here too.
    for (const char* list : {"", "1-", "-1", "3-2", "a", "1,,2", "1 2", "-0"}) {
        const Result bad = Convert(dir, {"--pages", list, text.string(), some.string()});
        EXPECT_EQ(bad.status, 2) << list;
        EXPECT_EQ(bad.err, std::string("folimar-convert: Invalid page list: ") + list + "\n");
    }
}

// A pipe can be read once: a text or a book through it gives the pages its file gives.
TEST_F(ConvertCommand, ABookThroughAPipeGivesThePagesOfItsFile) {
    for (const fs::path& book : {text, fs::path(FOLIMAR_TEST_FIXTURES "/books/book.fb2")}) {
        SCOPED_TRACE(book.string());
        const fs::path file = dir / ("file " + book.filename().string());
        const fs::path piped = dir / ("piped " + book.filename().string());
        // The folder names contain a space, so the shell command further down also depends on its
        // quoting.
        fs::create_directory(file);
        fs::create_directory(piped);
        ASSERT_EQ(Convert(dir, {"--format", "xtc", book.string(), file.string()}).status, 0);
        // After the script text, sh numbers its arguments from $0: the book is $0, the program $1
        // and the output folder $2. Passing the paths this way, each in double quotes, keeps the
        // shell from splitting or interpreting them.
        const Result result =
            RunProgram({"/bin/sh", "-c", "cat \"$0\" | \"$1\" --format xtc /dev/stdin \"$2\"", book.string(),
                        FOLIMAR_CONVERT, piped.string()},
                       dir.Path());
        ASSERT_EQ(result.status, 0) << result.err;
        const XtcFile whole = ReadXtc(ReadBytes((file / "Txt.xtc").string()));
        const XtcFile read = ReadXtc(ReadBytes((piped / "Txt.xtc").string()));
        // More than one page is required, so that a book cut off after the first part read from
        // the pipe could not pass unnoticed.
        EXPECT_GT(read.pageCount, 1);
        EXPECT_EQ(read.pages, whole.pages);
    }
}

TEST_F(ConvertCommand, ShowPrintsAPageInHalfBlocksWithoutAnOutputFolder) {
    // Six characters with a pitch of 7 pixels would take 42 of the 30 pixels of width, so the text
    // wraps at the space into "ab." and "cd".
    WriteAll(text, "ab. cd\n");
    const Result result = Convert(dir, {"--show", "0", "--width", "30", "--height", "31", "--line-space", "3",
                                        "--font", TestFontPath(), "--font-height", "-10", text.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // Two pixel rows a line: the letters are 5 x 8 blocks, letter-spaced by 1, the full stop a
    // 2 x 2 dot on the baseline; the second line starts at row 13, so its letters begin and end
    // in half blocks; 31 rows give 16 lines.
    const std::string pad(18, ' ');
    std::vector<std::string> lines(16, std::string(30, ' '));
    lines[0] = lines[1] = lines[2] = "█████  █████" + pad;
    lines[3] = "█████  █████  ██" + std::string(14, ' ');
    lines[6] = "▄▄▄▄▄  ▄▄▄▄▄" + pad;
    lines[7] = lines[8] = lines[9] = "█████  █████" + pad;
    lines[10] = "▀▀▀▀▀  ▀▀▀▀▀" + pad;
    std::string expected;
    for (const auto& line : lines) expected += line + "\n";
    EXPECT_EQ(result.out, expected);
    // The output folder exists but was not named, and looking at a page must not write one there
    // or anywhere by default.
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{});

    // Page 5 of a book of one page is a valid request that cannot be met, hence status 1. The
    // message also has to use the singular for one page.
    const Result missing = Convert(dir, {"--show", "5", "--font", TestFontPath(), text.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "folimar-convert: There is no page 5: the book has 1 page\n");
}

TEST_F(ConvertCommand, CheckReportsWhatTheFontCannotDrawWithStatus1) {
    // E2 80 94 is the dash U+2014 and C5 8B is the letter U+014B. The dash exists in code page
    // 1251 and is just missing from the test font, while the letter is missing from the code page
    // itself, so the report must describe the two differently.
    WriteAll(text, "Дом \xE2\x80\x94 сад.\nВторая \xE2\x80\x94 строка \xC5\x8B\n");
    // Two lines a page: the second line runs over onto page 1. UTF-8 named, the text goes into
    // the code page, as "auto" would take it only into the Unicode layout.
    const Result some = Convert(dir, {"--check", "--encoding", "utf-8", "--height", "30", "--line-space", "2",
                                      "--font", TestFontPath(), "--font-height", "-10", text.string()});
    // Status 1 lets a script notice that characters are missing; the report itself still goes to
    // standard output.
    EXPECT_EQ(some.status, 1) << some.err;
    EXPECT_EQ(some.out,
              "Read as UTF-8 without a byte order mark\n"
              "Characters the font cannot draw:\n"
              "  \xE2\x80\x94 (U+2014): 2, first on page 0\n"
              "  \xC5\x8B (U+014B) (not in code page 1251, read as \"?\"): 1, first on page 1\n"
              "2 pages\n"
              "Legibility: 0 line collisions, 0 touching letters, lines 53% full; the worst page 0\n");
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{});

    WriteAll(dir / "fine.txt", Recode("Дом и сад.\n", "UTF-8", "CP1251"));
    const Result fine = Convert(
        dir, {"--check", "--font", TestFontPath(), "--font-height", "-10", (dir / "fine.txt").string()});
    EXPECT_EQ(fine.status, 0) << fine.err;
    // Bytes without a mark can be meant in several code pages, so the first telling line is shown
    // in three. "Дом" is C4 EE EC in CP1251; the same bytes are "дНЛ" in KOI8-R and "─юь" in
    // cp866, and the reader sees which one makes sense.
    EXPECT_EQ(fine.out,
              "Read as 8-bit text, byte for byte\n"
              "First line with non-ASCII characters:\n"
              "  cp1251: Дом и сад.\n"
              "  KOI8-R: дНЛ Х ЯЮД.\n"
              "  cp866:  ─юь ш ёрф.\n"
              "Every character can be drawn\n"
              "1 page\n"
              "Legibility: 0 line collisions, 0 touching letters, lines 65% full; the worst page 0\n");

    // Three paths that cannot be read as a text, each with a message of its own in both languages.
    // The checks compare the whole line, so the path has to follow the message unchanged.
    const struct {
        fs::path path;
        const char* english;
        const char* russian;
    } bad[] = {
        {dir / "nothing.txt", "File not found: ", "Файл не найден: "},
        {fs::path(dir.Path()), "This is a folder, not a text file: ", "Это папка, а не текстовый файл: "},
        {fs::path("/dev/null"), "This is not a regular file: ", "Это не обычный файл: "},
    };
    for (const auto& c : bad) {
        for (const auto& [language, message] : {std::pair{"en", c.english}, std::pair{"ru", c.russian}}) {
            const Result result = Convert(dir, {"--lang", language, "--check", c.path.string()});
            EXPECT_EQ(result.status, 2) << c.path;
            EXPECT_EQ(result.err, "folimar-convert: " + std::string(message) + c.path.string() + "\n");
        }
    }
    // The two ways of looking at a book exclude each other. The next check shows that a run with
    // neither of them is a conversion and does need an output folder.
    EXPECT_EQ(Convert(dir, {"--check", "--show", "0", text.string()}).status, 2);
    const Result noFolder = Convert(dir, {text.string()});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_EQ(noFolder.err, "folimar-convert: OUTPUT_DIR is required (see --help)\n");
}

// A text saved as UTF-16 with its byte order mark, of either order, reads as its characters,
// with the pages of the same text in the code page, rather than as a binary file of a line.
TEST_F(ConvertCommand, AUtf16TextWithItsByteOrderMarkReadsAsItsCharacters) {
    const std::string utf8 = "Дом и сад.\nВторая строка.\n";
    WriteAll(dir / "cp1251.txt", Recode(utf8, "UTF-8", "CP1251"));
    const std::vector<std::string> options = {"--font", TestFontPath(), "--font-height", "-10"};
    // Puts the font options after the test's own and the file last. The same font is used for both
    // encodings, so any difference in the output comes from how the text was read.
    const auto run = [&](std::vector<std::string> arguments, const fs::path& file) {
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(file.string());
        return Convert(dir, arguments);
    };
    const Result expected = run({"--show", "0"}, dir / "cp1251.txt");
    // FF FE in front means that the low byte of each unit comes first, FE FF the high byte. The
    // mark is put before the recoded bytes by hand, and the sum is a std::string, which carries
    // the zero bytes of the UTF-16 space and line break.
    for (const auto& [mark, encoding] :
         {std::pair{"\xFF\xFE", "UTF-16LE"}, std::pair{"\xFE\xFF", "UTF-16BE"}}) {
        SCOPED_TRACE(encoding);
        WriteAll(text, mark + Recode(utf8, "UTF-8", encoding));
        const Result check = run({"--check"}, text);
        EXPECT_EQ(check.status, 0) << check.err;
        EXPECT_EQ(check.out,
                  "Read as UTF-16 with a byte order mark\n"
                  "Every character can be drawn\n"
                  "1 page\n"
                  "Legibility: 7 line collisions, 0 touching letters, lines 79% full; the worst page 0\n");
        const Result shown = run({"--show", "0"}, text);
        EXPECT_EQ(shown.status, 0) << shown.err;
        // Both byte orders must show the very page that the CP1251 file gave, so the mark is
        // neither drawn nor counted as a character.
        EXPECT_EQ(shown.out, expected.out);
    }
}

TEST_F(ConvertCommand, CheckWarnsOfABinaryFileWithStatus1) {
    // The literal is split after "\x7F" because the E that follows is a hexadecimal digit and
    // would be taken into the escape. The length 12 is given because the string would otherwise
    // end at its first zero byte. That byte is at offset 7, the number the report names.
    WriteAll(text, std::string("\x7F"
                               "ELF\x02\x01\x01\0\0\0\x02\0",
                               12));
    const Result result = Convert(dir, {"--check", "--font", TestFontPath(), text.string()});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out,
              "Read as 8-bit text, byte for byte\n"
              "This looks like a binary file: the text ends at byte 7\n"
              "Characters the font cannot draw:\n"
              "  U+007F: 1, first on page 0\n"
              "1 page\n"
              "Legibility: 0 line collisions, 0 touching letters, lines 26% full; the worst page 0\n");
}

// --check and --show look at the pages a conversion with the same options writes: a book read
// as a book, with the typography and chapter breaks given.
TEST_F(ConvertCommand, CheckAndShowLayOutAsTheConversionDoes) {
    const std::string book = std::string(FOLIMAR_TEST_FIXTURES) + "/books/book.fb2";
    // The sets have 0, 1, 5 and 7 elements. The folder name below is built from that number, so a
    // new set needs a length of its own, or two sets would share a folder and their page files
    // would mix.
    const std::vector<std::vector<std::string>> optionSets = {
        {},
        {"--chapter-break"},
        {"--paragraphs", "blank", "--justify", "--hyphenate", "ru"},
        {"--paragraphs", "lines", "--widows", "2", "--orphans", "2", "--chapter-break"}};
    for (const auto& options : optionSets) {
        SCOPED_TRACE(options.empty() ? "none" : options.front());
        const fs::path folder = dir / ("out" + std::to_string(options.size()));
        fs::create_directory(folder);
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-q", book, folder.string()});
        ASSERT_EQ(Convert(dir, args).status, 0);
        // Counted before the run in the xtc format puts its single file into the same folder;
        // taken later, the number would be one too high.
        const std::size_t pages = NamesIn(folder).size();

        args = options;
        args.insert(args.end(), {"--check", book});
        const Result check = Convert(dir, args);
        EXPECT_EQ(check.status, 0) << check.err;
        // The chapters on the pages the book's table of chapters gives them.
        args = options;
        args.insert(args.end(), {"-q", "--format", "xtc", book, folder.string()});
        ASSERT_EQ(Convert(dir, args).status, 0);
        const XtcFile xtc = ReadXtc(ReadBytes((folder / "Txt.xtc").string()));
        ASSERT_EQ(xtc.chapters.size(), 4u);
        // The chapter table in the xtc file counts pages from 1, while the report counts from 0,
        // hence the subtraction.
        const auto page = [&](std::size_t i) { return std::to_string(xtc.chapters[i].firstPage - 1); };
        // The figures of the installed default font's pages follow on a line of their own.
        const std::string report =
            "FictionBook book\nTitle: Тихая гавань\nAuthor: Анна Зимина\n"
            "Every character can be drawn\nChapters: 4\n  page " +
            page(0) + ": Часть первая\n    page " + page(1) + ": Глава 1\n    page " + page(2) +
            ": Глава 2\n  page " + page(3) + ": Примечания\n" + std::to_string(pages) +
            " pages\nLegibility: ";
        // Only the beginning is compared, up to the word "Legibility": the figures after it depend
        // on the font that is installed.
        EXPECT_EQ(check.out.substr(0, report.size()), report);
        // Length 1 picks out the set with the chapter break alone. The part heading and its first
        // chapter stay together on one page, and each later chapter begins on a later page than
        // the one before.
        if (options.size() == 1) {
            EXPECT_EQ(page(0), page(1));
            EXPECT_LT(xtc.chapters[1].firstPage, xtc.chapters[2].firstPage);
            EXPECT_LT(xtc.chapters[2].firstPage, xtc.chapters[3].firstPage);
        }

        args = options;
        // Pages count from 0, so the last one is pages - 1. The number is then replaced in place,
        // second from the end just before the book, by one that lies past the end and must fail.
        args.insert(args.end(), {"--show", std::to_string(pages - 1), book});
        EXPECT_EQ(Convert(dir, args).status, 0);
        args[args.size() - 2] = std::to_string(pages);
        EXPECT_EQ(Convert(dir, args).status, 1);
    }
}

// --contents puts its pages first: the book's pages follow unchanged, and the chapter table and
// the check's chapters are shifted by them.
TEST_F(ConvertCommand, ContentsPagesComeFirstAndShiftTheChapters) {
    const std::string book = std::string(FOLIMAR_TEST_FIXTURES) + "/books/book.fb2";
    // What one set of options yields: the bytes of each page, the first pages of the chapters as
    // the xtc file gives them, and the text of the check.
    struct Made {
        std::vector<std::vector<std::uint8_t>> pages;
        std::vector<int> chapters;
        std::string check;
    };
    // Runs the program three times with the same options, once for page files, once for the
    // chapter table and once for the check, so that the three can be held against each other. The
    // name has to be new on each call, as it becomes the folder.
    const auto make = [&](const std::string& name, std::vector<std::string> options) {
        const fs::path folder = dir / name;
        fs::create_directory(folder);
        options.insert(options.end(), {"--height", "24"});
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-q", book, folder.string()});
        EXPECT_EQ(Convert(dir, args).status, 0);
        Made made;
        // The page files are read before the next run adds the xtc file to the folder, which would
        // otherwise be taken for a page.
        for (const std::string& page : NamesIn(folder)) made.pages.push_back(ReadBytes(folder / page));
        args = options;
        args.insert(args.end(), {"-q", "--format", "xtc", book, folder.string()});
        EXPECT_EQ(Convert(dir, args).status, 0);
        const XtcFile xtc = ReadXtc(ReadBytes((folder / "Txt.xtc").string()));
        EXPECT_EQ(xtc.pageCount, static_cast<int>(made.pages.size()));
        for (const XtcChapterEntry& chapter : xtc.chapters) made.chapters.push_back(chapter.firstPage);
        args = options;
        args.insert(args.end(), {"--check", book});
        made.check = Convert(dir, args).out;
        return made;
    };
    const Made plain = make("plain", {});
    const Made listed = make("listed", {"--contents"});
    // Four chapters, two lines of the default font a page.
    const std::size_t added = listed.pages.size() - plain.pages.size();
    // Asserted because the comparison below starts at the third page and runs to the end of the
    // plain book: with another number added it would read past the end of the shorter list.
    ASSERT_EQ(added, 2u);
    EXPECT_TRUE(std::equal(listed.pages.begin() + 2, listed.pages.end(), plain.pages.begin()));
    ASSERT_EQ(plain.chapters.size(), 4u);
    std::vector<int> shifted = plain.chapters;
    for (int& page : shifted) page += 2;
    EXPECT_EQ(listed.chapters, shifted);
    const auto chapterLines = [](const std::string& check) {
        std::vector<std::string> lines;
        // A nested chapter's line has a deeper indent, but two spaces directly before "page" occur
        // in it just once, so each chapter gives one match. The text is taken from the match on,
        // which leaves the extra indent out.
        for (std::size_t at = check.find("  page "); at != std::string::npos;
             at = check.find("  page ", at + 1))
            lines.push_back(check.substr(at, check.find('\n', at) - at));
        return lines;
    };
    ASSERT_EQ(chapterLines(listed.check).size(), 4u);
    EXPECT_NE(listed.check.find("  page " + std::to_string(shifted[0] - 1) + ": "), std::string::npos)
        << listed.check;
    // The line break in front makes the number stand alone on its line, so that a total of 12 is
    // not accepted where 2 is expected.
    EXPECT_NE(listed.check.find("\n" + std::to_string(listed.pages.size()) + " pages\n"), std::string::npos)
        << listed.check;
}

// The test font's 5 x 8 letters in 6 x 10 cells: letter space 0 leaves one pixel between
// letters and line space 0 two rows between lines, the least that keep them apart.
TEST_F(ConvertCommand, FitPicksTheDensestSettingThatKeepsLettersAndLinesApart) {
    std::string english;
    for (int i = 0; i < 6; ++i) english += "The quick brown fox jumps over the lazy dog, then rests.\n";
    WriteAll(text, english);
    // The letters are 5 x 8 in cells of 6 x 10, and a small page makes several pages out of a
    // short text, so that settings differ in how many characters they fit on a page.
    const std::vector<std::string> page = {"--font", TestFontPath(), "--width", "60", "--height", "45"};
    struct Limit {
        std::vector<std::string> options;
        std::string best;
    };
    // With no collisions allowed the winner is 0 and 0. With 1000 allowed it is -1 and -3: letters
    // then follow each other every 5 pixels and touch, and lines every 7 rows, one fewer than the
    // letters are high, which is denser but collides.
    const std::vector<Limit> limits = {
        {{}, "--letter-space 0 --line-space 0"},
        {{"--max-collisions", "1000"}, "--letter-space -1 --line-space -3"},
    };
    for (const Limit& limit : limits) {
        std::vector<std::string> args = page;
        args.insert(args.end(), limit.options.begin(), limit.options.end());
        args.insert(args.end(), {"--fit", text.string()});
        const Result result = Convert(dir, args);
        ASSERT_EQ(result.status, 0) << result.err;
        // The table is read line by line: first the heading, then the best setting, then the rest
        // in the loop below. The best row must hold options that can be typed as they stand.
        std::istringstream lines(result.out);
        std::string header;
        std::string best;
        std::getline(lines, header);
        std::getline(lines, best);
        EXPECT_EQ(header, "chars/page   pages  options");
        EXPECT_NE(best.find("--font " + TestFontPath() + " --font-height -10 " + limit.best),
                  std::string::npos)
            << result.out;
        // The rows are ranked: characters a page never rise down the table.
        double last = 1e9;
        // Starts with the best row, already read, and fetches the next one at the end of each
        // turn. It stops at an empty row, which getline leaves after the table's last line break.
        for (std::string row = best; !row.empty(); std::getline(lines, row)) {
            // std::stod skips leading spaces and stops at the first character that is no part of
            // the number, so it reads the first column, the characters a page.
            const double chars = std::stod(row);
            EXPECT_LE(chars, last) << row;
            last = chars;
        }
    }

    // The best setting's worst page, laid out as a conversion with its options would.
    std::vector<std::string> args = page;
    args.insert(args.end(), {"--fit", "--show", text.string()});
    const Result shown = Convert(dir, args);
    ASSERT_EQ(shown.status, 0) << shown.err;
    // One line of half blocks covers two pixel rows, so 45 rows need 23 lines, the last of them
    // half used. With "--fit", "--show" is given no page number.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 23);

    struct Unfit {
        std::string text;
        std::string err;
    };
    // No setting can help these texts: one needs a character the font lacks, and the others hold
    // nothing but blanks or nothing at all. They end with a message and status 1 instead of an
    // empty table.
    const std::vector<Unfit> unfit = {
        {"\xE4\xB8\x80\n",
         "The font " + TestFontPath() + " lacks some of the text's characters"},  // an ideograph
        {"", "The text has no characters to lay out"},
        {" \t\n\n   \n", "The text has no characters to lay out"},
    };
    for (const Unfit& u : unfit) {
        WriteAll(text, u.text);
        args = page;
        args.insert(args.end(), {"--fit", "--unicode", text.string()});
        const Result refused = Convert(dir, args);
        EXPECT_EQ(refused.status, 1) << u.err;
        EXPECT_EQ(refused.err, "folimar-convert: " + u.err + "\n");
    }
}

// A FictionBook with a picture for its coverpage, and as many words as the text asked for.
std::string CoveredFictionBook(const std::string& binary) {
    // The coverpage refers to the picture by its id, "#c.png", and the picture stands at the end
    // of the book as base64. The id also turns up in the message about a bad cover, so the two
    // have to be changed together.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook "
           "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
           "<description><title-info><book-title>Cover</book-title><coverpage><image l:href=\"#c.png\"/>"
           "</coverpage></title-info></description><body><section><p>" +
           RussianText() + "</p></section></body><binary id=\"c.png\" content-type=\"image/png\">" + binary +
           "</binary></FictionBook>";
}

// The cover page is page 0 of the conversion, of --pages, --show and --check alike; --cover
// none leaves the pages of the text alone; a bad cover is one line and the text converted.
TEST_F(ConvertCommand, CoverIsPageZeroOfEveryCommand) {
    // A picture that starts white, with its upper 15 of 30 rows then made black, so that a cover
    // page can be told from a page of text.
    GreyImage picture(20, 30, 255);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) picture.At(x, y) = 0;
    const fs::path book = dir / "covered.fb2";
    WriteAll(book, CoveredFictionBook(EncodeBase64(WritePngPicture(picture))));
    // Converts the same book with the options given into a folder of its own and returns the names
    // of the pages. It also demands an empty standard error, so a cover skipped with a message
    // would fail here.
    const auto pagesOf = [&](const std::string& name, std::vector<std::string> options) {
        const fs::path folder = dir / name;
        fs::create_directory(folder);
        options.insert(options.end(), {"-q", book.string(), folder.string()});
        const Result result = Convert(dir, options);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return NamesIn(folder);
    };
    const std::vector<std::string> covered = pagesOf("covered", {});
    const std::vector<std::string> plain = pagesOf("plain", {"--cover", "none"});
    // Asserted first because the loop takes covered[i + 1] for each plain page, which stays within
    // the list only if there is exactly one page more.
    ASSERT_EQ(covered.size(), plain.size() + 1);
    // The text's pages follow the cover, each as it is without one.
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(ReadAll(dir / "covered" / covered[i + 1]), ReadAll(dir / "plain" / plain[i])) << plain[i];
    // With "--pages 0" the single file written must be the cover, with the name and the bytes it
    // has in a full run.
    EXPECT_EQ(pagesOf("zero", {"--pages", "0"}), std::vector<std::string>{covered[0]});
    EXPECT_EQ(ReadAll(dir / "zero" / covered[0]), ReadAll(dir / "covered" / covered[0]));
    // The window makes no cover page, and --settings writes what the window writes.
    EXPECT_EQ(pagesOf("stored", {"--settings"}), plain);
    EXPECT_EQ(ReadAll(dir / "stored" / plain[0]), ReadAll(dir / "plain" / plain[0]));
    // An explicit "--cover page" wins over what "--settings" implies on its own, and brings the
    // cover back.
    EXPECT_EQ(pagesOf("stored-covered", {"--settings", "--cover", "page"}), covered);

    const Result check = Convert(dir, {"--check", book.string()});
    EXPECT_NE(check.out.find(std::to_string(covered.size()) + " pages\n"), std::string::npos) << check.out;
    // The cover's top half is black, its bottom paper: the half blocks show both.
    const Result shown = Convert(dir, {"--show", "0", book.string()});
    EXPECT_EQ(shown.status, 0);
    // The two outputs only have to differ: page 0 is the cover in one and the first page of text
    // in the other.
    EXPECT_NE(shown.out, Convert(dir, {"--show", "0", "--cover", "none", book.string()}).out);
    // The cover takes part in the count, so the last page is covered.size() - 1 and this number is
    // the first one past the end.
    EXPECT_EQ(Convert(dir, {"--show", std::to_string(covered.size()), book.string()}).status, 1);

    // Cut to 60 bytes before the encoding, so the base64 and the XML stay valid and the picture
    // alone is broken. It replaces the book used so far, so the runs that need the good cover have
    // to come before it.
    WriteAll(book, CoveredFictionBook(EncodeBase64(WritePngPicture(picture).substr(0, 60))));
    fs::create_directory(dir / "bad");
    const Result bad = Convert(dir, {"-q", book.string(), (dir / "bad").string()});
    EXPECT_EQ(bad.status, 0);
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    EXPECT_NE(bad.err.find("its cover c.png is skipped"), std::string::npos) << bad.err;
    // A cover that cannot be read leaves no blank page in its place: the names are those of a run
    // without a cover, numbered from 0.
    EXPECT_EQ(NamesIn(dir / "bad"), plain);
    EXPECT_EQ(Convert(dir, {"--cover", "first", book.string(), (dir / "bad").string()}).status, 2);
}

}  // namespace
