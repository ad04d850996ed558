/*
 * Finds out from a file's first bytes whether it is a FictionBook, a zip or plain text, and hands
 * it to the reader that fits. LoadBook looks at the start of the file only, then either lets the
 * FictionBook reader work from the path or loads all the bytes for ReadBook, which detects the
 * kind again and looks inside a zip. A plain text gives no book here; its chapters are found
 * later, from its loaded lines.
 */
#include "core/books/BookLoader.h"

#include <cstdint>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/base/FileBytes.h"
#include "core/books/BookError.h"
#include "core/books/EpubReader.h"
#include "core/books/FictionBookReader.h"
#include "core/books/TextChapters.h"
#include "core/books/ZipArchive.h"
#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"

namespace {

// How far into a file its root element is looked for.
constexpr std::size_t kSniffSize = 64 * 1024;

// The ending is matched in any ASCII case, so BOOK.FB2 counts. The length test keeps size() - 4
// from wrapping round on a shorter name.
bool EndsWithFb2(const std::string& name) {
    if (name.size() < 4) return false;
    return LowerAscii(name.substr(name.size() - 4)) == ".fb2";
}

std::string Trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

// The width of a text's code units from its byte order mark or, as XML allows, from the first
// character "<" of a declaration: 2 for UTF-16, 4 for UTF-32, 1 for anything else.
int CodeUnitWidth(std::string_view bytes, bool& bigEndian) {
    const auto starts = [&](std::string_view with) { return bytes.substr(0, with.size()) == with; };
    using namespace std::string_view_literals;
    // The sv literals keep their zero bytes; as plain C strings these patterns would end at the
    // first one.
    bigEndian = starts("\0\0\xFE\xFF"sv) || starts("\0\0\0<"sv) || starts("\xFE\xFF"sv) || starts("\0<\0?"sv);
    // The four-byte patterns have to be tried first: the UTF-32 little-endian mark FF FE 00 00
    // begins with the UTF-16 mark FF FE and would otherwise pass for width 2.
    if (starts("\xFF\xFE\0\0"sv) || starts("\0\0\xFE\xFF"sv) || starts("<\0\0\0"sv) || starts("\0\0\0<"sv))
        return 4;
    if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv) || starts("<\0?\0"sv) || starts("\0<\0?"sv)) return 2;
    return 1;
}

// A UTF-16 or UTF-32 start made one byte a character, enough to find the root element: ASCII as
// it is, anything else 0x80. Empty for text of one byte a unit.
std::string AsciiOfWideText(std::string_view bytes) {
    bool bigEndian = false;
    const int width = CodeUnitWidth(bytes, bigEndian);
    if (width == 1) return {};
    std::string ascii;
    // An incomplete unit at the end, as a cut at the sniff size may leave, is dropped.
    for (std::size_t at = 0; at + width <= bytes.size(); at += width) {
        std::uint32_t unit = 0;
        for (int i = 0; i < width; ++i) {
            // Bytes are taken from the highest down: in little-endian UTF-16 "<" is 3C 00, so
            // index 1 is read first, then index 0, giving 0x3C.
            const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
            unit = unit << 8 | byte;
        }
        if (unit == 0xFEFF && at == 0) continue;
        ascii += unit < 0x80 ? static_cast<char>(unit) : '\x80';
    }
    return ascii;
}

// libxml2 takes UTF-32 only through iconv, and the books there are, none in it.
void RefuseUtf32(std::string_view firstBytes, const std::string& path) {
    bool bigEndian = false;
    if (CodeUnitWidth(firstBytes, bigEndian) == 4)
        throw EBookError(path, Tr("the file is in UTF-32, which is not read: save it as UTF-8 or UTF-16"));
}

bool IsEpub(ZipArchive& zip) {
    // The mimetype is trimmed, so a line break after it does no harm. An archive without a
    // matching one still counts when it has the container file.
    if (zip.Has("mimetype") && Trimmed(zip.Read("mimetype")) == "application/epub+zip") return true;
    return zip.Has("META-INF/container.xml");
}

Book ReadZippedFictionBook(ZipArchive& zip, const std::string& path, InputKind input, bool chapterBreaks,
                           bool pictures) {
    std::string member;
    int count = 0;
    // Member ends up as the last .fb2 name found, which is used only when the count is exactly
    // one.
    for (const std::string& name : zip.Names()) {
        if (!EndsWithFb2(name)) continue;
        member = name;
        ++count;
    }
    // Only an explicit request for a FictionBook needs this test: under Auto, ReadBook has already
    // sent an EPUB to its own reader.
    if (count == 0 && input == InputKind::FictionBook && IsEpub(zip))
        throw EBookError(path, Tr("a FictionBook was asked for, but the file is an EPUB"));
    if (count == 0)
        throw EBookError(path, Tr("the zip archive holds no book: no EPUB mimetype and no .fb2 file"));
    if (count > 1)
        throw EBookError(path,
                         Tr("the zip archive holds %1 .fb2 files, not one book", {std::to_string(count)}));
    const std::string xml = zip.Read(member);
    RefuseUtf32(xml, path);
    return ReadFictionBook(xml, path, member, chapterBreaks, pictures);
}

}  // namespace

std::optional<InputKind> ParseInputKind(const std::string& name) {
    if (name == "auto") return InputKind::Auto;
    if (name == "text") return InputKind::Text;
    if (name == "fb2") return InputKind::FictionBook;
    if (name == "epub") return InputKind::Epub;
    return std::nullopt;
}

const char* BookKindName(BookKind kind) {
    switch (kind) {
        case BookKind::FictionBook:
            return "FictionBook";
        case BookKind::Epub:
            return "EPUB";
        case BookKind::Text:
            break;
    }
    return "text";
}

ContentKind DetectContent(std::string_view firstBytes) {
    // The second signature is the end record, which comes first in a zip with no members.
    if (firstBytes.substr(0, 4) == "PK\x03\x04" || firstBytes.substr(0, 4) == "PK\x05\x06")
        return ContentKind::Zip;
    const std::string wide = AsciiOfWideText(firstBytes);
    // The view may point into wide, so wide has to live as long as bytes is used.
    std::string_view bytes = wide.empty() ? firstBytes : std::string_view(wide);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Past the declaration, comments, instructions and the document type to the root element.
    std::size_t at = 0;
    // Without the closing mark the position goes to the end of the bytes, which ends the loop
    // below with Text.
    const auto skipTo = [&](std::string_view end) {
        const std::size_t found = bytes.find(end, at);
        at = found == std::string_view::npos ? bytes.size() : found + end.size();
    };
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (bytes.substr(at, 2) == "<?") {
            skipTo("?>");
        } else if (bytes.substr(at, 4) == "<!--") {
            skipTo("-->");
        } else if (bytes.substr(at, 9) == "<!DOCTYPE") {
            // An internal subset has ">" inside its own declarations, as in <!DOCTYPE FictionBook
            // [<!ENTITY a "b">]>, so the search passes "]" before it looks for the closing ">".
            // With neither "[" nor ">" found, the position is npos and skipTo turns it into the
            // end.
            const std::size_t subset = bytes.find_first_of("[>", at);
            at = subset;
            if (subset != std::string_view::npos && bytes[subset] == '[') skipTo("]");
            skipTo(">");
        } else if (c == '<') {
            const std::size_t start = at + 1;
            std::size_t end = start;
            while (end < bytes.size() &&
                   std::string_view(" \t\r\n/>").find(bytes[end]) == std::string_view::npos)
                ++end;
            std::string_view name = bytes.substr(start, end - start);
            // A namespace prefix is dropped: fb:FictionBook is compared as FictionBook. The
            // comparison is case-sensitive.
            if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            return name == "FictionBook" ? ContentKind::FictionBook : ContentKind::Text;
        } else {
            // Any other character before the root element, including the 0x80 that stands for a
            // non-ASCII wide one, means the bytes are no XML document.
            return ContentKind::Text;
        }
    }
    return ContentKind::Text;
}

Book ReadBook(std::string_view bytes, const std::string& path, InputKind input, bool chapterBreaks,
              bool pictures) {
    if (input == InputKind::Text) return {};
    const ContentKind content = DetectContent(bytes.substr(0, kSniffSize));
    if (input == InputKind::Epub && content == ContentKind::FictionBook)
        throw EBookError(path, Tr("an EPUB was asked for, but the file is a FictionBook"));
    // An EPUB asked for goes to its reader even when the bytes are no zip.
    if (input == InputKind::Epub) return ReadEpub(bytes, path, chapterBreaks, pictures);
    if (content != ContentKind::Zip) {
        // Only Auto takes text content for a plain text. When a FictionBook was asked for, the
        // bytes go on to the XML reader although no FictionBook root was found.
        if (input == InputKind::Auto && content == ContentKind::Text) return {};
        RefuseUtf32(bytes, path);
        return ReadFictionBook(bytes, path, "", chapterBreaks, pictures);
    }
    ZipArchive zip(bytes, path);
    // Under Auto an archive with the EPUB marks is read as an EPUB even if it also holds an .fb2
    // file. With FictionBook asked for, the .fb2 member is taken.
    if (input == InputKind::Auto && IsEpub(zip)) return ReadEpub(bytes, path, chapterBreaks, pictures);
    return ReadZippedFictionBook(zip, path, input, chapterBreaks, pictures);
}

std::optional<Book> LoadBook(const std::string& path, const BookOptions& options) {
    ContentKind content = ContentKind::Text;
    std::string start;
    if (options.input != InputKind::Text) {
        // When the user says the input is text, the file is not opened here at all.
        start = ReadFileBytes(path, kSniffSize);
        content = DetectContent(start);
    }
    // A kind the user names counts as a book whatever the content; only Auto depends on what was
    // detected.
    const bool book = options.input == InputKind::FictionBook || options.input == InputKind::Epub ||
                      (options.input == InputKind::Auto && content != ContentKind::Text);
    if (!book) return std::nullopt;
    if (options.input == InputKind::Epub && content == ContentKind::FictionBook)
        throw EBookError(path, Tr("an EPUB was asked for, but the file is a FictionBook"));
    // A FictionBook's XML is parsed as it is read, never held whole.
    if (content != ContentKind::Zip && options.input != InputKind::Epub) {
        // The start is enough for this test, which looks at no more than the first four bytes.
        RefuseUtf32(start, path);
        return ReadFictionBookFile(path, options.chapterBreaks, options.pictures);
    }
    // What is left is a zip or an EPUB asked for, and the archive is read from memory, so the
    // whole file is loaded.
    const std::string bytes = ReadFileBytes(path);
    return ReadBook(bytes, path, options.input, options.chapterBreaks, options.pictures);
}

// The cover is passed on as undecoded bytes. The text and the pictures are not copied and stay in
// the book.
LoadedBook LoadedOf(const Book& book) {
    LoadedBook loaded;
    loaded.kind = book.kind;
    loaded.title = book.title;
    loaded.author = book.author;
    loaded.notes = book.notes;
    loaded.coverBytes = book.cover;
    loaded.coverName = book.coverName;
    loaded.coverProblem = book.coverProblem;
    loaded.paragraphs = ParagraphMode::lines;
    loaded.chapters = book.chapters;
    return loaded;
}

ParagraphMode ParagraphModeFor(const LoadedBook& loaded, ParagraphMode chosen) {
    // LoadedOf sets a mode for every book, so the user's choice counts only where none was set.
    return loaded.paragraphs.value_or(chosen);
}

void FindChaptersOfText(LoadedBook& loaded, TStrings& lines, int codePage, const BookOptions& options) {
    // Code page 0 stands for lines that are already UTF-8.
    loaded.chapters = FindTextChapters(lines, options.textChapters, loaded.unicode ? 0 : codePage);
    // The breaks go in at the chapters just found, so the search has to come first.
    if (options.chapterBreaks && options.breakTextChapters) BreakBeforeChapters(lines, loaded.chapters);
}
