#include "core/preview/BookText.h"

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/preview/PageIndex.h"
#include "core/preview/UnicodeTextCheck.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"

namespace {

void CheckBookFile(const std::string& path) {
    if (path.empty()) throw Exception("Текстовый файл не указан");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw Exception("Файл не найден: " + path);
    if (S_ISDIR(info.st_mode)) throw Exception("Это папка, а не текстовый файл: " + path);
    if (!S_ISREG(info.st_mode)) throw Exception("Это не обычный файл: " + path);
}

}  // namespace

std::string ReadBookStart(const std::string& path, std::size_t bytes) {
    CheckBookFile(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("Файл не читается: " + path);
    std::string start(bytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(bytes));
    start.resize(static_cast<std::size_t>(in.gcount()));
    return start;
}

std::string ReadBookFile(const std::string& path) {
    CheckBookFile(path);
    try {
        return ReadTextFile(path);
    } catch (const EFOpenError&) {
        throw Exception("Файл не читается: " + path);
    }
}

std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage) {
    auto lines = std::make_shared<TStringList>();
    lines->TakeText(DecodeText(std::move(bytes), encoding, codePage));
    return lines;
}

std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage,
                                        bool unicode) {
    if (!unicode) return DecodeBook(std::move(bytes), encoding, codePage);
    auto lines = std::make_shared<TStringList>();
    lines->TakeText(DecodeTextToUtf8(std::move(bytes), encoding, codePage));
    return lines;
}

std::vector<std::string> ViewedBook::Report(const PageIndex& index) const {
    std::vector<std::string> report = ReportLines(check, index);
    if (loaded.kind == BookKind::Text) return report;
    // A book's text is UTF-8 whatever its file held: how it "reads" says nothing to a reader.
    report.erase(report.begin());
    const std::vector<std::string> head = {std::string(BookKindName(loaded.kind)) + " book",
                                           "Title: " + (loaded.title.empty() ? "(none)" : loaded.title),
                                           "Author: " + (loaded.author.empty() ? "(none)" : loaded.author)};
    report.insert(report.begin(), head.begin(), head.end());
    report.insert(report.begin() + static_cast<std::ptrdiff_t>(head.size()), loaded.notes.begin(),
                  loaded.notes.end());
    return report;
}

ViewedBook LoadViewedBook(const std::string& path, const std::string& encoding, int codePage,
                          const FontFace& face, const BookOptions& options) {
    CheckBookFile(path);
    std::optional<Book> book;
    try {
        book = LoadBook(path, options);
    } catch (const EFOpenError&) {
        throw Exception("Файл не читается: " + path);
    }
    ViewedBook viewed;
    if (!book) {
        std::string bytes = ReadBookFile(path);
        viewed.loaded.unicode = ReadsAsUnicode(bytes, encoding, codePage, options.mode);
        const TextReading reading = ReadingOf(bytes, encoding);
        if (!viewed.loaded.unicode) viewed.check = CheckText(bytes, encoding, codePage, face);
        viewed.lines = DecodeBook(std::move(bytes), encoding, codePage, viewed.loaded.unicode);
        // The Unicode layout draws every character it can find a font for: the check says which
        // font, over the text as laid out.
        if (viewed.loaded.unicode) viewed.check = CheckUnicodeText(viewed.lines->Text(), reading, face, true);
        return viewed;
    }
    viewed.loaded = LoadedOf(*book);
    viewed.loaded.unicode = ReadsAsUnicode(book->text, "auto", codePage, options.mode);
    if (!viewed.loaded.unicode) viewed.check = CheckText(book->text, "utf-8", codePage, face);
    viewed.lines = DecodeBook(std::move(book->text), "utf-8", codePage, viewed.loaded.unicode);
    if (viewed.loaded.unicode)
        viewed.check = CheckUnicodeText(viewed.lines->Text(), TextReading::Utf8, face, true);
    return viewed;
}
