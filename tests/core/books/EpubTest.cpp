// EPUB reading: container, package and spine to paragraphs, and the archives that must end in
// a message: damaged, empty, a missing spine document, a climbing path, a zip bomb.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/books/BookError.h"
#include "core/books/BookLoader.h"
#include "core/books/EpubReader.h"
#include "core/books/XmlDocument.h"
#include "core/books/ZipArchive.h"
#include "core/i18n/Language.h"
#include "core/text/Utf16.h"
#include "support/FileText.h"
#include "support/ZipWriter.h"

namespace {

const std::string kFixtures = FOLIMAR_TEST_FIXTURES "/books/";

// The manifest's one item: its href and its attributes after it.
std::string Package(const std::string& href, const std::string& attributes) {
    return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\"><metadata/><manifest>"
           "<item id=\"a\" href=\"" +
           href + "\"" + attributes +
           "/></manifest><spine><itemref "
           "idref=\"a\"/></spine></package>";
}

const std::string kXhtml = " media-type=\"application/xhtml+xml\"";

Members SmallEpub(const std::string& href, const std::string& document,
                  const std::string& attributes = kXhtml, const std::string& member = "OPS/a.xhtml") {
    Members members = EpubMembers(Package(href, attributes));
    members.emplace_back(member, document);
    return members;
}

// The zip with the named member's size understated in both its headers, where the local
// header (30 bytes before the name) and the central directory (46 bytes before it) keep it.
std::string Understated(std::string zip, const std::string& name, std::uint32_t size) {
    const auto patch = [&](const std::string& signature, std::size_t nameAt, std::size_t sizeAt) {
        std::size_t at = 0;
        while ((at = zip.find(signature, at)) != std::string::npos &&
               zip.compare(at + nameAt, name.size(), name) != 0)
            ++at;
        ASSERT_NE(at, std::string::npos) << name;
        for (std::size_t k = 0; k < 4; ++k) zip[at + sizeAt + k] = static_cast<char>(size >> (8 * k));
    };
    patch("PK\x03\x04", 30, 22);
    patch("PK\x01\x02", 46, 24);
    return zip;
}

// The archive comes from memory and the path only serves the message, so no such file has to
// exist. An exception other than EBookError is not caught and fails the test.
std::string ErrorOf(const std::string& zip) {
    try {
        ReadEpub(zip, "/books/bad.epub", false);
    } catch (const EBookError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(Epub, ReadsTheSpineInOrderAfterTitleAndAuthor) {
    const Book book = ReadEpub(ReadAll(kFixtures + "book.epub"), "book.epub", false);
    EXPECT_EQ(book.kind, BookKind::Epub);
    EXPECT_EQ(book.title, "Ночной поезд");
    EXPECT_EQ(book.author, "Пётр Лесов");
    EXPECT_EQ(book.text,
              "Ночной поезд\n"
              "Пётр Лесов\n"
              "Глава первая\n"
              "Поезд шёл\u00A0на север & дальше.\n"
              "Новая строка.\n"
              "Блок курсивом\n"
              "один\n"
              "два\n"
              "Вторая часть главы\n"
              "Цитата — тире — и…\n"
              "Глава вторая\n"
              "Утром поезд пришёл.\n");
}

// A spine document and the h1 at its top are one chapter; an h2 after text is another.
TEST(Epub, ChapterBreaksAtSpineDocumentsAndTopHeadings) {
    const Book book = ReadEpub(ReadAll(kFixtures + "book.epub"), "book.epub", true);
    // The same text as without breaks, plus two form feeds. The first chapter gets none, so it
    // stays with the title and author lines.
    EXPECT_EQ(book.text,
              "Ночной поезд\n"
              "Пётр Лесов\n"
              "Глава первая\n"
              "Поезд шёл\u00A0на север & дальше.\n"
              "Новая строка.\n"
              "Блок курсивом\n"
              "один\n"
              "два\n"
              "\fВторая часть главы\n"
              "Цитата — тире — и…\n"
              "\fГлава вторая\n"
              "Утром поезд пришёл.\n");
}

// Without a table of contents of its own, a book's chapters are its spine documents and their
// top headings.
TEST(Epub, ChaptersWithoutAContentsAreTheHeadings) {
    const Book book = ReadEpub(ReadAll(kFixtures + "book.epub"), "book.epub", false);
    EXPECT_EQ(book.chapters,
              (std::vector<TextChapter>{
                  {"Глава первая", 0, 2}, {"Вторая часть главы", 1, 8}, {"Глава вторая", 0, 10}}));
    // Headings one level down only are the top of the book's chapters; one that shows nothing
    // (a no-break space, as converted books have) names none.
    const std::string h2 = "<h2>Один</h2><p>a</p><h2>&#xA0;&#x200B;</h2><h2>Два</h2><p>b</p>";
    EXPECT_EQ(ReadEpub(MakeZip(SmallEpub("a.xhtml", h2)), "x.epub", false).chapters,
              (std::vector<TextChapter>{{"Один", 0, 0}, {"Два", 0, 3}}));
}

// A book of two documents whose table of contents is the navigation document (nav) or the NCX
// named by the spine (ncx): the titles it gives, as deep as it nests them, at the line its link
// leads to; an entry leading out of the spine or with no title is left out.
Members ContentsEpub(const std::string& manifest, const std::string& spine, const Members& extra) {
    Members members = EpubMembers(
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\"><metadata/>"
        "<manifest><item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"b\" href=\"t/b.xhtml\" media-type=\"application/xhtml+xml\"/>" +
        manifest + "</manifest><spine" + spine +
        "><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>");
    members.emplace_back("OPS/a.xhtml", "<html><body><p>Первая.</p></body></html>");
    members.emplace_back(
        "OPS/t/b.xhtml",
        "<html><body><p>Вторая.</p><p>Ещё.</p><div id=\"s2\"><p>Дальше.</p></div></body></html>");
    members.insert(members.end(), extra.begin(), extra.end());
    return members;
}

// The book of ContentsEpub with this navigation document, read.
Book ReadWithNav(const std::string& nav) {
    return ReadEpub(
        MakeZip(ContentsEpub(
            "<item id=\"n\" href=\"nav.xhtml\" properties=\"nav\" media-type=\"application/xhtml+xml\"/>", "",
            {{"OPS/nav.xhtml", nav}})),
        "x.epub", false);
}

TEST(Epub, ChaptersFollowTheBooksOwnContents) {
    const std::vector<TextChapter> expected = {{"Один", 0, 0}, {"Два", 0, 1}, {"Два и два", 1, 3}};
    const std::string nav =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><body>"
        "<nav epub:type=\"landmarks\"><ol><li><a href=\"a.xhtml\">Не это</a></li></ol></nav>"
        "<nav epub:type=\"toc\"><ol><li><a href=\"a.xhtml\">  Один </a></li>"
        "<li><a href=\"t/b.xhtml\">Два</a><ol><li><a href=\"t/b.xhtml#s2\">Два <b>и</b> два</a></li>"
        "<li><a href=\"gone.xhtml\">Нет</a></li><li><a href=\"a.xhtml\"> &#xA0;</a></li></ol></li></ol></nav>"
        "</body></html>";
    const Book fromNav = ReadWithNav(nav);
    EXPECT_EQ(fromNav.chapters, expected) << fromNav.text;

    const std::string ncx =
        "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
        "<navPoint><navLabel><text>Один</text></navLabel><content src=\"a.xhtml\"/></navPoint>"
        "<navPoint><navLabel><text>Два</text></navLabel><content src=\"t/b.xhtml\"/>"
        "<navPoint><navLabel><text>Два и два</text></navLabel><content src=\"t/b.xhtml#s2\"/></navPoint>"
        "</navPoint></navMap></ncx>";
    const Book fromNcx = ReadEpub(
        MakeZip(ContentsEpub("<item id=\"toc\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
                             " toc=\"toc\"", {{"OPS/toc.ncx", ncx}})),
        "x.epub", false);
    EXPECT_EQ(fromNcx.chapters, expected) << fromNcx.text;

    // Links that spell a document's name in another letter case than the manifest lead to it.
    const std::string loose =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><nav><ol><li><a href=\"A.xhtml\">Один</a></li>"
        "<li><a href=\"T/b.xhtml\">Два</a><ol><li><a href=\"t/B.XHTML#s2\">Два и два</a></li></ol></li></ol>"
        "</nav></body></html>";
    const Book fromLoose = ReadWithNav(loose);
    EXPECT_EQ(fromLoose.chapters, expected) << fromLoose.text;

    // A navigation document that is broken XML (its items left open) is read as HTML.
    const std::string open =
        "<html><body><nav epub:type=\"toc\"><ol><li><a href=\"a.xhtml\">Один</a><li><a "
        "href=\"t/b.xhtml\">Два</a>"
        "<ol><li><a href=\"t/b.xhtml#s2\">Два и два</a></ol></ol></nav><br></body></html>";
    const Book fromOpen = ReadWithNav(open);
    EXPECT_EQ(fromOpen.chapters, expected) << fromOpen.text;

    // A contents listing documents out of the spine's order gives the chapters in reading order.
    const std::string backwards =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><nav><ol><li><a href=\"t/b.xhtml#s2\">Два и "
        "два</a></li><li><a href=\"t/b.xhtml\">Два</a></li><li><a href=\"a.xhtml\">Один</a></li></ol></nav>"
        "</body></html>";
    const Book fromBackwards = ReadWithNav(backwards);
    EXPECT_EQ(fromBackwards.chapters,
              (std::vector<TextChapter>{{"Один", 0, 0}, {"Два", 0, 1}, {"Два и два", 0, 3}}));

    // A contents that cannot be read leaves the book readable, its chapters from its headings.
    const Book broken = ReadEpub(
        MakeZip(ContentsEpub("<item id=\"toc\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
                             " toc=\"toc\"", {{"OPS/toc.ncx", "<ncx><navMap>"}})),
        "x.epub", false);
    EXPECT_EQ(broken.text, "Первая.\nВторая.\nЕщё.\nДальше.\n");
    EXPECT_TRUE(broken.chapters.empty());
}

TEST(Epub, BadArchivesNameTheFileAndWhatIsWrong) {
    const std::string prefix = "Cannot read the book /books/bad.epub: ";
    EXPECT_EQ(ErrorOf(ReadAll(kFixtures + "missing.epub")),
              prefix + "the spine names OEBPS/Text/ch3.xhtml, which the archive lacks");
    EXPECT_EQ(ErrorOf("plain text"), prefix + "not a zip archive");
    EXPECT_EQ(ErrorOf(MakeZip({{"mimetype", "application/epub+zip"}})),
              prefix + "the archive lacks META-INF/container.xml");
    EXPECT_EQ(ErrorOf(MakeZip({{"META-INF/container.xml", "<container><rootfiles/></container>"}})),
              prefix + "META-INF/container.xml names no package document");
    EXPECT_EQ(
        ErrorOf(MakeZip({{"META-INF/container.xml", "<container><rootfiles>"}})),
        prefix +
            "broken XML in META-INF/container.xml at line 1: Premature end of data in tag rootfiles line 1");
    // From OPS, one ".." would reach the archive's root and the second goes above it. The message
    // quotes the href as the package wrote it, without the folder.
    EXPECT_EQ(ErrorOf(MakeZip(SmallEpub("../../etc/passwd", ""))),
              prefix + "the path ../../etc/passwd climbs out of the archive");
    EXPECT_EQ(ErrorOf(MakeZip(SmallEpub("/etc/passwd", ""))),
              prefix + "the path /etc/passwd climbs out of the archive");

    // An entity bomb in the container is never expanded.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE container [\n<!ENTITY a0 \"ha\">\n";
    for (int i = 1; i <= 30; ++i)
        bomb += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" +
                std::to_string(i - 1) + ";\">\n";
    bomb += "]>\n<container><rootfiles><rootfile full-path=\"&a30;\"/></rootfiles></container>";
    EXPECT_EQ(ErrorOf(MakeZip({{"META-INF/container.xml", bomb}})),
              prefix + "broken XML in META-INF/container.xml at line 35: Detected an entity reference loop");

    // The archive cut short, and a member whose bytes were changed under its checksum.
    const std::string whole = ReadAll(kFixtures + "book.epub");
    // A zip's directory stands at its end, so the first half has lost it. The 26 is the length of
    // "the zip archive is damaged"; whatever detail follows is not compared.
    EXPECT_EQ(ErrorOf(whole.substr(0, whole.size() / 2)).substr(0, prefix.size() + 26),
              prefix + "the zip archive is damaged");
    std::string flipped = MakeZip(SmallEpub("a.xhtml", std::string(5000, 'x')));
    // The name first occurs uncompressed in the member's local header, ahead of the directory's
    // copy, and is 11 characters long, so data is the offset just past it.
    const std::size_t data = flipped.find("OPS/a.xhtml") + 11;
    // XOR with a nonzero value is sure to change the byte, whatever it was.
    flipped[data + 10] = static_cast<char>(flipped[data + 10] ^ 0x55);
    EXPECT_EQ(ErrorOf(flipped).substr(0, prefix.size() + 26), prefix + "the zip archive is damaged");
}

// The zip with the two bytes at `at` of the header with this signature set to value.
std::string Patched(std::string zip, const std::string& signature, std::size_t at, std::uint16_t value) {
    const std::size_t header = zip.find(signature);
    EXPECT_NE(header, std::string::npos);
    zip[header + at] = static_cast<char>(value & 0xff);
    zip[header + at + 1] = static_cast<char>(value >> 8);
    return zip;
}

// What libzip says of a damaged archive reaches the reader in the reader's language.
TEST(Epub, TheArchivesComplaintsAreWordedInTheUsersLanguage) {
    // Small members are deflated.
    const std::string zip = MakeZip({{"a.xhtml", std::string(5000, 'x')}});
    const std::size_t data = zip.find("a.xhtml") + 7;
    std::string flipped = zip;
    flipped[data + 10] = static_cast<char>(flipped[data + 10] ^ 0x55);
    // A first deflate block of the reserved type: zlib refuses it at once.
    std::string reserved = zip;
    reserved[data] = static_cast<char>(0xff);
    const struct {
        const char* what;
        std::string zip;
        std::string english;
        std::string russian;
    } cases[] = {
        {"checksum", flipped, "a.xhtml: the checksum does not match the bytes",
         "a.xhtml: контрольная сумма не сходится с данными"},
        {"deflate", reserved, "a.xhtml: the compressed data is broken", "a.xhtml: сжатые данные повреждены"},
        {"cut short", zip.substr(0, zip.size() / 2), "the directory at its end is missing",
         "нет каталога в его конце"},
        // The local header says stored, the directory deflated.
        {"headers disagree", Patched(zip, "PK\x03\x04", 8, 0), "its directory and its members disagree",
         "его каталог не сходится с содержимым"},
        {"many volumes", Patched(zip, std::string("PK\x05\x06", 4), 4, 1), "it is split over several volumes",
         "он разбит на несколько томов"},
        {"method", Patched(Patched(zip, "PK\x03\x04", 8, 14), "PK\x01\x02", 10, 14),
         "a.xhtml: compressed by a method that cannot be read", "a.xhtml: сжат методом, который не читается"},
        {"encrypted", Patched(Patched(zip, "PK\x03\x04", 6, 1), "PK\x01\x02", 8, 1), "a.xhtml: encrypted",
         "a.xhtml: зашифрован"},
    };
    const auto complaint = [](const std::string& bytes, Language language) {
        SetLanguage(language);
        std::string message = "no error";
        try {
            ZipArchive archive(bytes, "book.epub");
            archive.Read("a.xhtml");
        } catch (const EBookError& e) {
            message = e.Message();
        }
        SetLanguage(Language::English);
        return message;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(complaint(c.zip, Language::English),
                  "Cannot read the book book.epub: the zip archive is damaged: " + c.english);
        EXPECT_EQ(complaint(c.zip, Language::Russian),
                  "Не удаётся прочитать книгу book.epub: архив zip повреждён: " + c.russian);
    }
}

// A member that is no XML at all (a stray text, blanks) draws the parser's commonest complaint,
// worded in the reader's language.
TEST(Epub, AMemberThatIsNoXmlIsSaidSoInTheUsersLanguage) {
    const std::string zip = MakeZip({{"META-INF/container.xml", "  \nrootfile"}});
    EXPECT_EQ(ErrorOf(zip),
              "Cannot read the book /books/bad.epub: broken XML in META-INF/container.xml at line "
              "2: Start tag expected, '<' not found");
    SetLanguage(Language::Russian);
    const std::string russian = ErrorOf(zip);
    SetLanguage(Language::English);
    EXPECT_EQ(russian,
              "Не удаётся прочитать книгу /books/bad.epub: ошибка XML в META-INF/container.xml, строка 2: "
              "ожидался открывающий тег, символ «<» не найден");
}

TEST(Epub, AMemberPastTheLimitIsRefused) {
    const std::string big(ZipArchive::kMemberLimit + 1, ' ');
    EXPECT_EQ(ErrorOf(MakeZip(SmallEpub("a.xhtml", big))),
              "Cannot read the book /books/bad.epub: OPS/a.xhtml expands past 64 MB for one member or 256 MB "
              "for the "
              "whole book");
    // Exactly at the limit is still read.
    const std::string atLimit(ZipArchive::kMemberLimit, ' ');
    const std::string zip = MakeZip({{"a", atLimit}});
    ZipArchive archive(zip, "big.zip");
    EXPECT_EQ(archive.Read("a").size(), ZipArchive::kMemberLimit);
    // A directory that says 1000 bytes does not let the member expand past the limit.
    EXPECT_EQ(ErrorOf(Understated(MakeZip(SmallEpub("a.xhtml", big), true), "OPS/a.xhtml", 1000)),
              "Cannot read the book /books/bad.epub: OPS/a.xhtml expands past 64 MB for one member or 256 MB "
              "for the whole book");
}

// Manifests as books made by hand have them.
TEST(Epub, SpineDocumentsAreFoundAsTheManifestNamesThem) {
    const struct {
        const char* name;
        std::string href;
        std::string attributes;
        std::string member;
    } cases[] = {
        {"an item without a media type", "a.xhtml", "", "OPS/a.xhtml"},
        {"an escape in the last three characters", "a.xhtm%6C", kXhtml, "OPS/a.xhtml"},
        {"a name in other letter case", "a.xhtml", kXhtml, "OPS/A.XHTML"},
        {"a folder written with a backslash", "a.xhtml", kXhtml, "OPS\\a.xhtml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(
                ReadEpub(MakeZip(SmallEpub(c.href, "<p>found</p>", c.attributes, c.member)), "x.epub", false)
                    .text,
                "found\n");
        } catch (const EBookError& e) {
            ADD_FAILURE() << e.Message();
        }
    }
    // Every folder so written, the container's too: the file is still told to be an EPUB.
    Members windows = SmallEpub("a.xhtml", "<p>found</p>");
    for (auto& [name, bytes] : windows) std::replace(name.begin(), name.end(), '/', '\\');
    EXPECT_EQ(ReadBook(MakeZip(windows), "x.epub", InputKind::Auto, false).text, "found\n");
    // A container that names another rendition first: the package is the one of its type.
    Members renditions = SmallEpub("a.xhtml", "<p>found</p>");
    renditions[1].second =
        "<container><rootfiles><rootfile full-path=\"book.pdf\" media-type=\"application/pdf\"/>"
        "<rootfile full-path=\"OPS/book.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
        "</container>";
    renditions.emplace_back("book.pdf", "%PDF-1.4");
    EXPECT_EQ(ReadEpub(MakeZip(renditions), "x.epub", false).text, "found\n");
}

TEST(Epub, HtmlIsReadLeniently) {
    // None of this is well-formed XML: p, tr and td are left open, b is closed by its parent, and
    // &copy; is an HTML entity. Each p still becomes a line, and the cells of a table row share
    // one line with a space between them.
    const std::string html = "<p>one<p>two &copy; <b>bold</p><table><tr><td>a<td>b</table>";
    EXPECT_EQ(ReadEpub(MakeZip(SmallEpub("a.xhtml", html)), "x.epub", false).text, "one\ntwo © bold\na b\n");
}

TEST(ZipArchive, NamesThatClimbOutAreUnsafe) {
    // "a/.." is refused although it only leads back to the root, and a backslash separates folders
    // just as a slash does.
    for (const char* name : {"../a", "a/../../b", "/etc/passwd", "a/..", "..\\a"})
        EXPECT_FALSE(ZipArchive::IsSafeName(name)) << name;
    // Two dots count only as a whole path component; within a longer name such as "a..b" or "..a"
    // they are ordinary characters.
    for (const char* name : {"a", "a/b.xhtml", "a..b/c", "..a"})
        EXPECT_TRUE(ZipArchive::IsSafeName(name)) << name;
}

// A package of the metadata, manifest items and spine given, and the files beside it.
std::string MakeEpub(const std::string& metadata, const std::string& items, const std::string& spine,
                     const Members& files) {
    Members members = EpubMembers(
        "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:opf=\"http://www.idpf.org/2007/opf\"><metadata>" +
        metadata + "</metadata><manifest>" + items + "</manifest><spine>" + spine + "</spine></package>");
    members.insert(members.end(), files.begin(), files.end());
    return MakeZip(members);
}

std::string Item(const std::string& id, const std::string& href, const std::string& type,
                 const std::string& more = "") {
    return "<item id=\"" + id + "\" href=\"" + href + "\" media-type=\"" + type + "\" " + more + "/>";
}

std::string Xhtml(const std::string& body, const std::string& doctype = "<!DOCTYPE html>") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + doctype +
           "\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><body>" +
           body + "</body></html>";
}

std::string TextOf(const std::string& document, bool chapterBreaks = false) {
    return ReadEpub(MakeZip(SmallEpub("a.xhtml", document)), "x.epub", chapterBreaks).text;
}

// The entities a document declares itself are expanded to their text, within bounds; the
// ones HTML names are known; the ones outside it leave nothing, not their names.
TEST(Epub, EntitiesExpandToTheirText) {
    std::string deep = "<!DOCTYPE html [<!ENTITY e0 \"bottom\">";
    for (int i = 1; i <= XmlDocument::kEntityDepth + 1; ++i)
        deep += "<!ENTITY e" + std::to_string(i) + " \"" + std::to_string(i) + "&e" + std::to_string(i - 1) +
                ";\">";
    deep += "]>";
    const struct {
        std::string doctype;
        std::string body;
        std::string text;
    } cases[] = {
        {"<!DOCTYPE html [<!ENTITY O \"&#x201C;\"><!ENTITY C \"&#x201D;\">]>", "<p>&O;Hi,&C; he said.</p>",
         "\u201CHi,\u201D he said.\n"},
        {"<!DOCTYPE html [<!ENTITY a \"x&b;z\"><!ENTITY b \"<i>y</i>\">]>", "<p>&a;</p>", "xyz\n"},
        {"<!DOCTYPE html [<!ENTITY secret SYSTEM \"" FOLIMAR_TEST_FIXTURES "/books/book.fb2\">]>",
         "<p>before &secret;after</p>", "before after\n"},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">",
         "<p>a&nbsp;b&mdash;c&hellip; &amp;&#x44F;</p>", "a\u00A0b\u2014c\u2026 &\u044F\n"},
        {"<!DOCTYPE html>", "<p title=\"&laquo;\">&laquo;x&raquo;</p>", "\u00ABx\u00BB\n"},
        // Nine levels down: the last two are past the limit.
        {deep, "<p>&e9;</p>", "98765432\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Book book = ReadEpub(MakeZip(SmallEpub("a.xhtml", Xhtml(c.body, c.doctype))), "x.epub", false);
        EXPECT_EQ(book.text, c.text);
        EXPECT_TRUE(book.notes.empty()) << book.notes.front();
    }
}

TEST(Epub, AnEntityBombIsNeverExpanded) {
    std::string bomb = "<!DOCTYPE html [<!ENTITY a0 \"ha\">";
    for (int i = 1; i <= 30; ++i)
        bomb += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" +
                std::to_string(i - 1) + ";\">";
    bomb += "]>";
    const Book book = ReadEpub(MakeZip(SmallEpub("a.xhtml", Xhtml("<p>x&a30;y</p>", bomb))), "x.epub", false);
    EXPECT_LT(book.text.size(), 1000u) << book.text.substr(0, 200);
}

// A document that is not well-formed XML is read as HTML, and the book says so in one line.
TEST(Epub, BrokenXhtmlIsReadAsHtmlAndSaidSo) {
    const std::string zip = MakeEpub("",
                                     Item("a", "a.xhtml", "application/xhtml+xml") +
                                         Item("b", "b.xhtml", "application/xhtml+xml") +
                                         Item("c", "c.xhtml", "application/xhtml+xml"),
                                     "<itemref idref=\"a\"/><itemref idref=\"b\"/><itemref idref=\"c\"/>",
                                     {{"OPS/a.xhtml", Xhtml("<p>fine</p>")},
                                      {"OPS/b.xhtml", "<html><body>\n<p>one<p>two<br>three</body></html>"},
                                      {"OPS/c.xhtml", "<html><body><p>four</i></p></body></html>"}});
    const Book book = ReadEpub(zip, "/books/x.epub", false);
    EXPECT_EQ(book.text, "fine\none\ntwo\nthree\nfour\n");
    ASSERT_EQ(book.notes.size(), 1u);
    EXPECT_EQ(
        book.notes[0],
        "The book /books/x.epub: broken XML in OPS/b.xhtml at line 2: Opening and ending tag mismatch: br "
        "line 2 and body; read as HTML, as a browser would (and 1 more document)");
    // Documents declared HTML are read as such, without a word.
    const std::string html = MakeEpub("", Item("a", "a.html", "text/html"), "<itemref idref=\"a\"/>",
                                      {{"OPS/a.html", "<p>one<p>two &copy;"}});
    EXPECT_EQ(ReadEpub(html, "x.epub", false).notes.size(), 0u);
    EXPECT_EQ(ReadEpub(html, "x.epub", false).text, "one\ntwo \u00A9\n");
}

// A poem or a letter set as preformatted text keeps its lines and the blank line between its
// stanzas, in XHTML as in HTML.
TEST(Epub, PreformattedTextKeepsItsLines) {
    const std::string pre =
        "<p>Before</p><pre>\nRoses are <b>red,</b>\n  violets\tblue.\n\n\nSugar &amp; "
        "sweet.\n\n</pre><p>After</p>";
    const std::string text = "Before\nRoses are red,\nviolets blue.\n\n\nSugar & sweet.\nAfter\n";
    EXPECT_EQ(TextOf(Xhtml(pre)), text);
    EXPECT_EQ(ReadEpub(MakeZip(SmallEpub("a.html", "<html><body>" + pre, " media-type=\"text/html\"",
                                         "OPS/a.html")),
                       "x.epub", false)
                  .text,
              text);
}

// Tags left open a paragraph (as old HTML leaves <font> and <span>) nest deeper than the
// parsers' limit of 256 levels: the text past it is read all the same, in HTML as in XHTML
// so deep, which is read as HTML and said so.
TEST(Epub, TextNestedPastTheParsersDepthLimitIsRead) {
    std::string unclosed;
    std::string expected;
    for (int i = 0; i < 400; ++i) {
        unclosed += "<p><font size=\"2\">line " + std::to_string(i);
        expected += "line " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(ReadEpub(MakeEpub("", Item("a", "a.html", "text/html"), "<itemref idref=\"a\"/>",
                                {{"OPS/a.html", "<html><body>" + unclosed}}),
                       "x.epub", false)
                  .text,
              expected);
    std::string nested = "<p>top</p>";
    for (int i = 0; i < 300; ++i) nested = "<div>" + nested + "</div>";
    const Book deep = ReadEpub(MakeZip(SmallEpub("a.xhtml", Xhtml(nested + "<p>end</p>"))), "x.epub", false);
    EXPECT_EQ(deep.text, "top\nend\n");
    EXPECT_EQ(deep.notes.size(), 1u);
}

// A line break after one that ended a line leaves an empty line, as between a poem's stanzas;
// one that ends a paragraph, a picture's line or nothing leaves none.
TEST(Epub, TwoLineBreaksLeaveAnEmptyLine) {
    EXPECT_EQ(TextOf(Xhtml("<p>one<br/>two<br/>\n<br/>three<br/><br/><br/>four<br/></p><p><br/>five<br/>"
                           "<img src=\"p.png\"/><br/>six</p>")),
              "one\ntwo\n\nthree\n\n\nfour\nfive\nsix\n");
}

// Older books keep HTML in the code page its meta element names, as browsers read it; a name
// no converter knows, a two-byte encoding named inside a document of bytes, or a text that is
// UTF-8 whatever its meta says, leaves UTF-8.
TEST(Epub, HtmlIsReadInTheEncodingItsMetaElementNames) {
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";  // Привет
    const struct {
        const char* what;
        std::string head;
        std::string word;
    } cases[] = {
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
         cp1251},
        {"charset", "<META CHARSET='koi8-r'>", "\xF0\xD2\xC9\xD7\xC5\xD4"},
        {"unknown", "<meta charset=\"x-no-such-code\">", "Привет"},
        {"two bytes", "<meta charset=\"utf-16\">", "Привет"},
        {"kept from before the text was UTF-8", "<meta charset=\"windows-1251\">", "Привет"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string document =
            "<html><head>" + c.head + "</head><body><p>" + c.word + "</p></body></html>";
        EXPECT_EQ(ReadEpub(MakeEpub("", Item("a", "a.html", "text/html"), "<itemref idref=\"a\"/>",
                                    {{"OPS/a.html", document}}),
                           "x.epub", false)
                      .text,
                  "Привет\n");
        // An XHTML document without its declaration is broken XML in any code page but UTF-8.
        EXPECT_EQ(TextOf(document), "Привет\n");
    }
    // UTF-16 without its byte order mark, in either byte order, as HTML and as broken XHTML.
    const std::string little = *Utf16::FromUtf8("<html><body><p>Привет</p></body></html>");
    std::string big = little;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    for (const std::string& document : {little, big}) {
        EXPECT_EQ(ReadEpub(MakeEpub("", Item("a", "a.html", "text/html"), "<itemref idref=\"a\"/>",
                                    {{"OPS/a.html", document}}),
                           "x.epub", false)
                      .text,
                  "Привет\n");
        EXPECT_EQ(TextOf(document), "Привет\n");
    }
}

// The spine's items are read through their fallbacks; SVG documents give their text; items
// marked linear="no" come last.
TEST(Epub, TheSpineFollowsFallbacksAndPutsNonLinearItemsLast) {
    const std::string items = Item("foreign", "a.dtb", "application/x-dtbook+xml", "fallback=\"second\"") +
                              Item("second", "b.bin", "application/octet-stream", "fallback=\"text\"") +
                              Item("text", "text.xhtml", "application/xhtml+xml") +
                              Item("svg", "page.svg", "image/svg+xml") +
                              Item("loop1", "l1.bin", "application/x-loop", "fallback=\"loop2\"") +
                              Item("loop2", "l2.bin", "application/x-loop", "fallback=\"loop1\"") +
                              Item("extra", "extra.xhtml", "application/xhtml+xml") +
                              Item("last", "last.xhtml", "application/xhtml+xml");
    const std::string spine =
        "<itemref idref=\"extra\" linear=\"no\"/><itemref idref=\"foreign\"/><itemref idref=\"loop1\"/>"
        "<itemref idref=\"svg\"/><itemref idref=\"last\" linear=\"yes\"/>";
    const std::string zip =
        MakeEpub("", items, spine,
                 {{"OPS/text.xhtml", Xhtml("<p>through the fallbacks</p>")},
                  {"OPS/page.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>not this</title><text x=\"1\">A "
                   "<tspan>picture</tspan></text><g><text>says</text></g><desc>nor this</desc></svg>"},
                  {"OPS/extra.xhtml", Xhtml("<p>aside</p>")},
                  {"OPS/last.xhtml", Xhtml("<p>last</p>")}});
    EXPECT_EQ(ReadEpub(zip, "x.epub", false).text, "through the fallbacks\nA picture\nsays\nlast\naside\n");
}

// Where untidy books keep their cover: a meta naming the cover's page rather than its picture
// (the page's first picture is the cover, though the first document shows another), and an SVG
// picture in a document read as HTML, which keeps xlink:href as it is spelled.
TEST(Epub, TheCoverAndPicturesAreFoundWhereUntidyBooksKeepThem) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
        "<image xlink:href=\"../img/c.png\"/></svg>";
    const Members pictures = {{"OPS/img/c.png", "cover"}, {"OPS/img/p.png", "picture"}};
    const std::string named = MakeEpub("<meta name=\"cover\" content=\"page\"/>",
                                       Item("first", "t/first.xhtml", "application/xhtml+xml") +
                                           Item("page", "t/cover.xhtml", "application/xhtml+xml") +
                                           Item("c", "img/c.png", "image/png"),
                                       "<itemref idref=\"first\"/><itemref idref=\"page\"/>",
                                       {{"OPS/t/first.xhtml", Xhtml("<p><img src=\"../img/p.png\"/></p>")},
                                        {"OPS/t/cover.xhtml", Xhtml(svg)},
                                        pictures[0],
                                        pictures[1]});
    const std::string html =
        MakeEpub("", Item("page", "t/cover.html", "text/html"), "<itemref idref=\"page\"/>",
                 {{"OPS/t/cover.html", "<html><body>" + svg + "<p>text</p>"}, pictures[0]});
    const std::string broken =
        MakeEpub("", Item("page", "t/cover.xhtml", "application/xhtml+xml"), "<itemref idref=\"page\"/>",
                 {{"OPS/t/cover.xhtml", "<html><body>" + svg + "<p>text<br></p>"}, pictures[0]});
    for (const std::string* zip : {&named, &html, &broken}) {
        const Book book = ReadEpub(*zip, "x.epub", false, true);
        EXPECT_EQ(book.coverName, "OPS/img/c.png");
        EXPECT_EQ(book.cover, "cover");
        ASSERT_FALSE(book.pictures.empty());
        EXPECT_EQ(book.pictures.back().name, "OPS/img/c.png");
        EXPECT_EQ(book.pictures.back().bytes, "cover");
    }
    // A meta giving the picture's href rather than its id, though the text shows another.
    const std::string hrefed = MakeEpub(
        "<meta name=\"cover\" content=\"img/c.png\"/>",
        Item("first", "t/first.xhtml", "application/xhtml+xml") + Item("c", "img/c.png", "image/png"),
        "<itemref idref=\"first\"/>",
        {{"OPS/t/first.xhtml", Xhtml("<p><img src=\"../img/p.png\"/></p>")}, pictures[0], pictures[1]});
    EXPECT_EQ(ReadEpub(hrefed, "x.epub", false).coverName, "OPS/img/c.png");
}

TEST(Epub, ASpineOfPicturesSaysSo) {
    const std::string zip = MakeEpub("", Item("p1", "1.jpg", "image/jpeg") + Item("p2", "2.png", "image/png"),
                                     "<itemref idref=\"p1\"/><itemref idref=\"p2\"/>",
                                     {{"OPS/1.jpg", "jpeg"}, {"OPS/2.png", "png"}});
    EXPECT_EQ(ErrorOf(zip),
              "Cannot read the book /books/bad.epub: its spine holds only pictures (2), no text to read");
}

// A document encrypted for DRM is refused by name; fonts obfuscated to go with the book are not
// read and do not matter.
TEST(Epub, EncryptedDocumentsAreRefusedByName) {
    const auto encryption = [](const std::string& algorithm, const std::string& uri) {
        return "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
               "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
               "Algorithm=\"" +
               algorithm + "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri +
               "\"/></enc:CipherData></enc:EncryptedData></encryption>";
    };
    Members drm = SmallEpub("a.xhtml", "\x8F\x12garbage");
    drm.push_back({"META-INF/encryption.xml",
                   encryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc", "OPS/a.xhtml")});
    EXPECT_EQ(ErrorOf(MakeZip(drm)), "Cannot read the book /books/bad.epub: OPS/a.xhtml is encrypted (DRM)");

    Members fonts = SmallEpub("a.xhtml", Xhtml("<p>readable</p>"));
    fonts.push_back(
        {"META-INF/encryption.xml", encryption("http://www.idpf.org/2008/embedding", "OPS/a.xhtml")});
    EXPECT_EQ(ReadEpub(MakeZip(fonts), "x.epub", false).text, "readable\n");
}

// Only the creators who are authors, each once, in order: EPUB 2 gives the role in an attribute,
// EPUB 3 in a meta refining the creator.
TEST(Epub, TheAuthorsAreTheCreatorsWhoAreAuthors) {
    const std::string metadata =
        "<dc:title>T</dc:title><dc:creator opf:role=\"aut\">Anna</dc:creator>"
        "<dc:creator opf:role=\"ill\">Illustrator Two</dc:creator><dc:creator id=\"c3\">Editor "
        "Three</dc:creator>"
        "<meta refines=\"#c3\" property=\"role\" scheme=\"marc:relators\">edt</meta>"
        "<dc:creator id=\"c4\">Boris</dc:creator><meta refines=\"#c4\" property=\"role\">aut</meta>"
        "<dc:creator>Anna</dc:creator><dc:creator>Clara</dc:creator>";
    const std::string zip = MakeEpub(metadata, Item("a", "a.xhtml", "application/xhtml+xml"),
                                     "<itemref idref=\"a\"/>", {{"OPS/a.xhtml", Xhtml("<p>x</p>")}});
    const Book book = ReadEpub(zip, "x.epub", false);
    EXPECT_EQ(book.author, "Anna, Boris, Clara");
    EXPECT_EQ(book.text, "T\nAnna, Boris, Clara\nx\n");
}

// A note reference stays apart from the word before it; the footnotes themselves go to the end
// of their chapter.
TEST(Epub, NotesReferencesKeepApartAndFootnotesGoToTheChapterEnd) {
    const std::string body =
        "<h1>One</h1><p>currency.<a epub:type=\"noteref\" href=\"#n1\">1</a> Then<a "
        "href=\"#n2\"><sup>2</sup></a>, "
        "and<sup><a href=\"notes.xhtml#n3\">3</a></sup> so<a role=\"doc-noteref\" href=\"#n4\">[4]</a>; "
        "x<sup>2</sup> and <a href=\"#top\">a link</a>.</p>"
        "<aside epub:type=\"footnote\" id=\"n1\"><p>First note.</p></aside><p>After.</p>"
        "<div role=\"doc-endnote\"><p>Second note.</p></div>"
        "<h2>Two</h2><p>More.</p><aside epub:type=\"footnote\"><p>Third note.</p></aside>";
    EXPECT_EQ(TextOf(Xhtml(body)),
              "One\ncurrency.[1] Then[2], and[3] so[4]; x2 and a link.\nAfter.\nFirst note.\nSecond note.\n"
              "Two\nMore.\nThird note.\n");
    EXPECT_NE(TextOf(Xhtml(body), true).find("After.\nFirst note.\nSecond note.\n\fTwo\n"),
              std::string::npos);

    // A reference in a heading stays in the text but names no chapter; a note's link back to it
    // is left out.
    const std::string titled =
        "<h1>Один<a epub:type=\"noteref\" href=\"#n1\">1</a></h1><p>a</p><aside epub:type=\"footnote\" "
        "id=\"n1\"><p>Note.<a href=\"#r1\" role=\"doc-backlink\">\u21A9\uFE0E</a></p></aside>";
    const Book book = ReadEpub(MakeZip(SmallEpub("a.xhtml", Xhtml(titled))), "x.epub", false);
    EXPECT_EQ(book.text, "Один[1]\na\nNote.\n");
    EXPECT_EQ(book.chapters, (std::vector<TextChapter>{{"Один", 0, 0}}));
}

// What the book hides stays hidden, its pictures too, but a footnote hidden until its
// reference is tapped is read at the chapter's end; a heading hidden names no chapter.
TEST(Epub, HiddenTextIsNotRead) {
    const std::string body =
        "<h1 style=\"display:none\">Hidden</h1><p>Shown<span style=\"color: red; DISPLAY : None "
        "!important\"> not this</span>.<a epub:type=\"noteref\" href=\"#n1\">1</a></p>"
        "<div hidden=\"\"><p>Nor this.</p><img src=\"p.png\"/></div><p style=\"display:block\">Also "
        "shown.</p>"
        "<aside epub:type=\"footnote\" id=\"n1\" hidden=\"hidden\"><p>The note.</p></aside>";
    const Book book = ReadEpub(MakeZip(SmallEpub("a.xhtml", Xhtml(body))), "x.epub", false, true);
    EXPECT_EQ(book.text, "Shown.[1]\nAlso shown.\nThe note.\n");
    EXPECT_TRUE(book.pictures.empty());
    EXPECT_TRUE(book.chapters.empty());
}

// The zip's directory tells how far the documents expand: past the limit, the book is refused
// before any of them is read.
TEST(Epub, DeclaredSizesPastTheLimitAreRefusedFirst) {
    Members members;
    std::string spine;
    std::string items;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "d" + std::to_string(i) + ".xhtml";
        members.push_back({"OPS/" + name, std::string(1000, ' ')});
        items += Item("d" + std::to_string(i), name, "application/xhtml+xml");
        spine += "<itemref idref=\"d" + std::to_string(i) + "\"/>";
    }
    std::string zip = MakeEpub("", items, spine, members);
    // Each document declared 55 MB, in its local header and in the directory.
    for (int i = 0; i < 5; ++i) zip = Understated(zip, "OPS/d" + std::to_string(i) + ".xhtml", 55u << 20);
    EXPECT_EQ(ErrorOf(zip),
              "Cannot read the book /books/bad.epub: its documents expand to 275 MB, past 256 MB for "
              "the whole book");
}

}  // namespace
