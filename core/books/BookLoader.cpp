#include "core/books/BookLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/base/FileDescriptor.h"
#include "core/books/BookError.h"
#include "core/books/EpubReader.h"
#include "core/books/FictionBookReader.h"
#include "core/books/ZipArchive.h"
#include "core/text/AsciiCase.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"

namespace {

// How far into a file its root element is looked for.
constexpr std::size_t kSniffSize = 64 * 1024;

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

bool IsEpub(ZipArchive& zip) {
    if (zip.Has("mimetype") && Trimmed(zip.Read("mimetype")) == "application/epub+zip") return true;
    return zip.Has("META-INF/container.xml");
}

Book ReadZippedFictionBook(ZipArchive& zip, const std::string& path, bool chapterBreaks) {
    std::string member;
    int count = 0;
    for (const std::string& name : zip.Names()) {
        if (!EndsWithFb2(name)) continue;
        member = name;
        ++count;
    }
    if (count == 0)
        throw EBookError(path, "the zip archive holds no book: no EPUB mimetype and no .fb2 file");
    if (count > 1)
        throw EBookError(path,
                         "the zip archive holds " + std::to_string(count) + " .fb2 files, not one book");
    const std::string xml = zip.Read(member);
    return ReadFictionBook(xml, path, member, chapterBreaks);
}

std::size_t ReadSome(int fd, char* buffer, std::size_t size, const std::string& path) {
    std::size_t used = 0;
    while (used < size) {
        const ssize_t n = ::read(fd, buffer + used, size - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EFOpenError(path);
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    return used;
}

// The file's first bytes, or the whole of it, read straight into one buffer.
std::string ReadFile(const std::string& path, std::size_t limit) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) throw EFOpenError(path);
    std::string bytes;
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.resize(std::min(limit, static_cast<std::size_t>(info.st_size)));
    bytes.resize(ReadSome(file.Get(), bytes.data(), bytes.size(), path));
    // Whatever the size did not tell: a growing file, a pipe, a file of /proc.
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
        const std::size_t n = ReadSome(file.Get(), chunk, std::min(sizeof chunk, limit - bytes.size()), path);
        if (n == 0) break;
        bytes.append(chunk, n);
    }
    return bytes;
}

}  // namespace

bool ParseInputKind(const std::string& name, InputKind& kind) {
    if (name == "auto") {
        kind = InputKind::Auto;
    } else if (name == "text") {
        kind = InputKind::Text;
    } else if (name == "fb2") {
        kind = InputKind::FictionBook;
    } else if (name == "epub") {
        kind = InputKind::Epub;
    } else {
        return false;
    }
    return true;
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

ContentKind DetectContent(std::string_view bytes) {
    if (bytes.substr(0, 4) == "PK\x03\x04" || bytes.substr(0, 4) == "PK\x05\x06") return ContentKind::Zip;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Past the declaration, comments, instructions and the document type to the root element.
    std::size_t at = 0;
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
            if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            return name == "FictionBook" ? ContentKind::FictionBook : ContentKind::Text;
        } else {
            return ContentKind::Text;
        }
    }
    return ContentKind::Text;
}

Book ReadBook(std::string_view bytes, const std::string& path, InputKind input, bool chapterBreaks) {
    if (input == InputKind::Text) return {};
    if (input == InputKind::Epub) return ReadEpub(bytes, path, chapterBreaks);
    const ContentKind content = DetectContent(bytes.substr(0, kSniffSize));
    if (content != ContentKind::Zip) {
        if (input == InputKind::Auto && content == ContentKind::Text) return {};
        return ReadFictionBook(bytes, path, "", chapterBreaks);
    }
    ZipArchive zip(bytes, path);
    if (input == InputKind::Auto && IsEpub(zip)) return ReadEpub(bytes, path, chapterBreaks);
    return ReadZippedFictionBook(zip, path, chapterBreaks);
}

LoadedBook LoadBookFile(TStrings& into, const std::string& path, const std::string& encoding, int codePage,
                        const BookOptions& options) {
    LoadedBook loaded;
    ContentKind content = ContentKind::Text;
    if (options.input != InputKind::Text) content = DetectContent(ReadFile(path, kSniffSize));
    const bool book = options.input == InputKind::FictionBook || options.input == InputKind::Epub ||
                      (options.input == InputKind::Auto && content != ContentKind::Text);
    if (!book) {
        loaded.unicode = LoadTextFile(into, path, encoding, codePage, options.mode);
        return loaded;
    }
    Book read;
    if (content != ContentKind::Zip && options.input != InputKind::Epub) {
        // A FictionBook's XML is parsed as it is read, never held whole.
        read = ReadFictionBookFile(path, options.chapterBreaks);
    } else {
        const std::string bytes = ReadFile(path, static_cast<std::size_t>(-1));
        read = ReadBook(bytes, path, options.input, options.chapterBreaks);
    }
    loaded.kind = read.kind;
    loaded.title = std::move(read.title);
    loaded.author = std::move(read.author);
    loaded.paragraphMode = "lines";
    loaded.unicode = ReadsAsUnicode(read.text, "auto", codePage, options.mode);
    into.TakeText(loaded.unicode ? std::move(read.text)
                                 : DecodeText(std::move(read.text), "utf-8", codePage));
    return loaded;
}
