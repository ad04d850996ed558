// Loading any input into the lines the layout reads: the kind found from the content whatever
// the name, the kind forced, the text in the font's code page, and a failed load leaving the
// lines as they were.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <string>
#include <vector>

#include "core/books/BookError.h"
#include "core/books/BookLoader.h"
#include "core/books/FictionBookReader.h"
#include "core/plan/BookPlan.h"
#include "core/text/StringList.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

namespace {

// The macro has to expand to a string literal, since it is joined to the next literal at compile
// time. Tests append bare file names, so the closing slash must stay.
const std::string kFixtures = FOLIMAR_TEST_FIXTURES "/books/";

// A zip file written by libzip from the members given.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    // A failed ASSERT here leaves only this helper; the calling test runs on and fails later on a
    // missing or incomplete file.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The buffer source is added with a free flag of 0, so libzip neither copies nor owns the
    // bytes. They are read when zip_close writes the archive, which is why the loop binds by
    // reference to the caller's vector: a copy made per pass would be gone by then.
    for (const auto& [name, bytes] : members)
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

struct Loaded {
    LoadedBook book;
    std::string text;  // the joined lines
};

// A conversion's request in the code page 1251.
BookRequest Request() {
    BookRequest request;
    // The charset fixes which bytes the loaded lines hold, so the escaped byte strings expected
    // below depend on it.
    request.page.font.SetCharset(RUSSIAN_CHARSET);
    request.mode = TextMode::CodePage;
    return request;
}

Loaded Load(const std::string& path, const std::string& input = "auto", bool chapterBreaks = false) {
    BookRequest request = Request();
    const std::optional<InputKind> kind = ParseInputKind(input);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. An unknown kind
    // is reported and the load goes on as Auto.
    EXPECT_TRUE(kind.has_value());
    request.input = kind.value_or(InputKind::Auto);
    request.page.chapterBreaks = chapterBreaks;
    TStringList lines;
    Loaded loaded;
    // PlanBook fills the lines through its reference, so their text is read only afterwards.
    // Whatever it throws passes through to the caller, which ErrorOf relies on.
    loaded.book = PlanBook(lines, path, request, BookReading::Convert).loaded;
    loaded.text = lines.Text();
    return loaded;
}

// Gives the message of a failed load as a value to compare. A load that succeeds yields "no
// error", which matches none of the expected messages, so the check fails readably.
std::string ErrorOf(const std::string& path, const std::string& input = "auto") {
    try {
        Load(path, input);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

// GoogleTest builds a new fixture for each TEST_F, so files written into dir by one test are not
// seen by another.
class BookLoader : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string Copy(const std::string& fixture, const std::string& name) {
        const std::string path = (dir / name).string();
        WriteAll(path, ReadAll(kFixtures + fixture));
        return path;
    }
};

// The kind comes from the content; the names here all say otherwise.
TEST_F(BookLoader, FindsTheKindFromTheContent) {
    struct Case {
        const char* fixture;
        BookKind kind;
        const char* title;
        const char* firstLines;
    };
    // Titles are expected as UTF-8, while the first lines are expected as bytes of the font's code
    // page: loading recodes the text but not the title.
    const Case cases[] = {
        {"book.fb2", BookKind::FictionBook, "Тихая гавань",
         "\xD2\xE8\xF5\xE0\xFF \xE3\xE0\xE2\xE0\xED\xFC\r\n"},
        {"book.fb2.zip", BookKind::FictionBook, "Тихая гавань",
         "\xD2\xE8\xF5\xE0\xFF \xE3\xE0\xE2\xE0\xED\xFC\r\n"},
        {"book.epub", BookKind::Epub, "Ночной поезд", "\xCD\xEE\xF7\xED\xEE\xE9 \xEF\xEE\xE5\xE7\xE4\r\n"},
        {"cp1251.fb2", BookKind::FictionBook, "Сказка", "\xD1\xEA\xE0\xE7\xEA\xE0\r\n"},
    };
    for (const Case& c : cases) {
        // All four cases reuse one file name, each copy replacing the last; this works because
        // Load has finished with a file before the next is written.
        const Loaded loaded = Load(Copy(c.fixture, "misnamed.txt"));
        EXPECT_EQ(loaded.book.kind, c.kind) << c.fixture;
        EXPECT_EQ(loaded.book.title, c.title) << c.fixture;
        EXPECT_EQ(loaded.book.paragraphs, ParagraphMode::lines) << c.fixture;
        // Only as many bytes as the expectation holds are compared. A shorter text gives a shorter
        // substring and fails rather than throws.
        EXPECT_EQ(loaded.text.substr(0, std::string(c.firstLines).size()), c.firstLines) << c.fixture;
    }
    EXPECT_STREQ(BookKindName(BookKind::FictionBook), "FictionBook");
    EXPECT_STREQ(BookKindName(BookKind::Epub), "EPUB");
}

TEST_F(BookLoader, TextsLoadAsEver) {
    // The reverse of the test above: a book's extension and an XML declaration, but html as the
    // root element, so the content makes it a text.
    const std::string path = (dir / "book.fb2").string();
    WriteAll(path, "<?xml version=\"1.0\"?>\n<html>Привет</html>\n");
    const Loaded loaded = Load(path);
    EXPECT_EQ(loaded.book.kind, BookKind::Text);
    EXPECT_EQ(loaded.book.paragraphs, std::nullopt);
    // Markup is kept as plain characters, each "\n" comes back as "\r\n", and the UTF-8 word is
    // recoded to the code page.
    EXPECT_EQ(loaded.text, "<?xml version=\"1.0\"?>\r\n<html>\xCF\xF0\xE8\xE2\xE5\xF2</html>\r\n");
    // A FictionBook asked to be read as a text is one.
    EXPECT_EQ(Load(kFixtures + "book.fb2", "text").text.substr(0, 40),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
}

TEST_F(BookLoader, ChapterBreaksReachTheLines) {
    const Loaded loaded = Load(kFixtures + "book.fb2", "fb2", true);
    // The form feed stands at the start of the heading's own line, not on a line by itself.
    EXPECT_NE(loaded.text.find("\r\n\f\xC3\xEB\xE0\xE2\xE0 2\r\n"), std::string::npos);
}

TEST_F(BookLoader, InputThatIsNoBookOfTheKindAskedForIsNamed) {
    const std::string text = (dir / "plain.txt").string();
    WriteAll(text, "just a text\n");
    // Forcing a kind skips no checks: the plain text goes to the XML parser, whose complaint and
    // line number end up in the message.
    EXPECT_EQ(ErrorOf(text, "fb2"),
              "Cannot read the book " + text + ": broken XML at line 1: Start tag expected, '<' not found");
    EXPECT_EQ(ErrorOf(text, "epub"), "Cannot read the book " + text + ": not a zip archive");
    // What was asked for and what was found.
    EXPECT_EQ(ErrorOf(kFixtures + "book.epub", "fb2"),
              "Cannot read the book " + kFixtures +
                  "book.epub: a FictionBook was asked for, but the file is an EPUB");
    EXPECT_EQ(ErrorOf(kFixtures + "book.fb2", "epub"),
              "Cannot read the book " + kFixtures +
                  "book.fb2: an EPUB was asked for, but the file is a FictionBook");

    const std::string empty = (dir / "empty.zip").string();
    WriteZip(empty, {{"readme.txt", "nothing"}});
    EXPECT_EQ(ErrorOf(empty), "Cannot read the book " + empty +
                                  ": the zip archive holds no book: no EPUB mimetype and no .fb2 file");
    // The second member's extension is in capitals and is still counted, hence 2 in the message.
    const std::string two = (dir / "two.zip").string();
    WriteZip(two, {{"a.fb2", "<FictionBook/>"}, {"b.FB2", "<FictionBook/>"}});
    EXPECT_EQ(ErrorOf(two),
              "Cannot read the book " + two + ": the zip archive holds 2 .fb2 files, not one book");
    // The member's content is a sound book, so the refusal can only come from its path.
    const std::string climbing = (dir / "climbing.fb2.zip").string();
    WriteZip(climbing, {{"../../book.fb2", ReadAll(kFixtures + "book.fb2")}});
    EXPECT_EQ(ErrorOf(climbing),
              "Cannot read the book " + climbing + ": the path ../../book.fb2 climbs out of the archive");
    EXPECT_EQ(ErrorOf((dir / "absent.fb2").string()),
              "Cannot open file " + (dir / "absent.fb2").string() + ": No such file or directory");
}

TEST_F(BookLoader, AFailedLoadLeavesTheLinesAsTheyWere) {
    TStringList lines;
    lines.Add("kept");
    // This archive opens, but its spine names a document it lacks, so the load fails after reading
    // has begun. The lines must not be touched before the whole book is read.
    EXPECT_THROW(PlanBook(lines, kFixtures + "missing.epub", Request(), BookReading::Convert), EBookError);
    EXPECT_EQ(lines.Text(), "kept\r\n");
}

// ASCII text as UTF-16 after the mark given.
std::string Utf16(const std::string& mark, const std::string& ascii, bool bigEndian) {
    std::string out = mark;
    // Each character becomes two bytes, the zero one first in big-endian order: "<" gives 00 3C,
    // or 3C 00 in little-endian. The braces build a two-character string, so the zero is kept.
    // Holds for ASCII only, where the high byte is zero.
    for (const char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// A FictionBook in UTF-16 is read as one whatever it is asked to be read as; UTF-32 is refused.
TEST_F(BookLoader, ReadsUtf16AndRefusesUtf32) {
    // The declaration names no encoding, so the reader has only the byte order mark to go by, or,
    // in the case without one, the pattern of the bytes.
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<FictionBook><body><p>Привет, мир</p></body></FictionBook>\n";
    const struct {
        const char* name;
        const char* iconvName;
        const char* mark;
    } cases[] = {{"le.fb2", "UTF-16LE", "\xFF\xFE"},
                 {"be.fb2", "UTF-16BE", "\xFE\xFF"},
                 {"nomark.fb2", "UTF-16LE", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        WriteAll(path, c.mark + Recode(xml, "UTF-8", c.iconvName));
        for (const char* input : {"auto", "fb2"}) {
            const Loaded loaded = Load(path, input);
            EXPECT_EQ(loaded.book.kind, BookKind::FictionBook);
            EXPECT_EQ(loaded.text, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n");
        }
    }
    const std::string utf32 = (dir / "utf32.fb2").string();
    // The length 4 is needed because the mark contains zeros; as a C string it would end after FF
    // FE. Those two bytes are also the UTF-16LE mark, so the longer mark has to be told apart from
    // it.
    WriteAll(utf32, std::string("\xFF\xFE\0\0", 4) + Recode(xml, "UTF-8", "UTF-32LE"));
    for (const char* input : {"auto", "fb2"})
        EXPECT_EQ(ErrorOf(utf32, input),
                  "Cannot read the book " + utf32 +
                      ": the file is in UTF-32, which is not read: save it as UTF-8 or UTF-16");
}

TEST(DetectContent, LooksForTheRootElement) {
    struct Case {
        std::string bytes;
        ContentKind kind;
    };
    // The near misses matter most. A name inside a comment or a DOCTYPE is not the root, a quoted
    // ">" in an entity does not end the DOCTYPE, a namespace prefix is allowed, and FictionBooks
    // is another name. Input that ends before a root element is Text, not an error. UTF-32 counts
    // as Text here; its refusal comes when the file is loaded.
    const Case cases[] = {
        {"PK\x03\x04rest", ContentKind::Zip},
        {"PK\x05\x06", ContentKind::Zip},
        {"<FictionBook>", ContentKind::FictionBook},
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- a <FictionBook> -->\n<fb:FictionBook xmlns:fb='x'>",
         ContentKind::FictionBook},
        {"<?xml version='1.0'?><!DOCTYPE FictionBook [<!ENTITY a '>'>]><FictionBook/>",
         ContentKind::FictionBook},
        {"<?xml version='1.0'?><FictionBooks>", ContentKind::Text},
        {"FictionBook", ContentKind::Text},
        {"<?xml version='1.0'?>", ContentKind::Text},
        {"", ContentKind::Text},
        {"<!DOCTYPE", ContentKind::Text},
        // UTF-16 and UTF-32 by their byte order marks, and by the units of a declaration's "<".
        {Utf16("\xFF\xFE", "<?xml version='1.0'?><FictionBook>", false), ContentKind::FictionBook},
        {Utf16("\xFE\xFF", "<FictionBook>", true), ContentKind::FictionBook},
        {Utf16("", "<?xml version='1.0'?>\n<FictionBook>", false), ContentKind::FictionBook},
        {Utf16("", "<?xml version='1.0'?><FictionBook>", true), ContentKind::FictionBook},
        {Utf16("\xFF\xFE", "<html>", false), ContentKind::Text},
        {std::string("\xFF\xFE\0\0<\0\0\0F\0\0\0", 12), ContentKind::Text},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectContent(c.bytes), c.kind) << c.bytes;
}

// A book lays out in its own mode, its paragraphs as they are, whatever was chosen; a text keeps
// the choice.
TEST_F(BookLoader, ABookTakesItsOwnParagraphMode) {
    // Built by hand, with no file read, because ParagraphModeFor needs only the loaded book and
    // the choice. The default LoadedBook below plays the text.
    LoadedBook book;
    book.kind = BookKind::FictionBook;
    book.paragraphs = ParagraphMode::lines;
    const struct {
        ParagraphMode chosen, forBook, forText;
    } cases[] = {
        {ParagraphMode::none, ParagraphMode::lines, ParagraphMode::none},
        {ParagraphMode::automatic, ParagraphMode::lines, ParagraphMode::automatic},
        {ParagraphMode::lines, ParagraphMode::lines, ParagraphMode::lines},
        {ParagraphMode::blank, ParagraphMode::lines, ParagraphMode::blank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ParagraphModeName(c.chosen));
        EXPECT_EQ(ParagraphModeFor(book, c.chosen), c.forBook);
        EXPECT_EQ(ParagraphModeFor(LoadedBook(), c.chosen), c.forText);
    }
}

// A FictionBook past the limit is refused from its size, before it is read; one at the limit is
// read (and found broken here, by the zeros that fill it up).
TEST_F(BookLoader, AFictionBookPastTheLimitIsRefusedAtOnce) {
    const std::string path = (dir / "big.fb2").string();
    WriteAll(path, "<?xml version=\"1.0\"?>\n<FictionBook><body><p>a</p>");
    // truncate lengthens the file with zeros up to exactly the limit, so the test need not build
    // that many bytes in memory.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kFictionBookFileLimit)), 0);
    const std::string broken = "Cannot read the book " + path + ": broken XML at line 2: ";
    EXPECT_EQ(ErrorOf(path).substr(0, broken.size()), broken);
    // One byte more is enough to be refused. The size in the message is rounded up, so 256 MB and
    // one byte reads as 257 MB rather than "256 MB, past 256 MB".
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kFictionBookFileLimit + 1)), 0);
    EXPECT_EQ(ErrorOf(path),
              "Cannot read the book " + path + ": the file is 257 MB, past 256 MB for a whole book");
}

}  // namespace
