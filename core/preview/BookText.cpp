#include "core/preview/BookText.h"

#include <sys/stat.h>

#include <utility>

#include "core/base/Exceptions.h"
#include "core/base/FileBytes.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"

void CheckBookFile(const std::string& path) {
    if (path.empty()) throw Exception("Текстовый файл не указан");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw Exception("Файл не найден: " + path);
    if (S_ISDIR(info.st_mode)) throw Exception("Это папка, а не текстовый файл: " + path);
    if (!S_ISREG(info.st_mode)) throw Exception("Это не обычный файл: " + path);
}

std::string ReadBookStart(const std::string& path, std::size_t bytes) {
    CheckBookFile(path);
    try {
        return ReadFileBytes(path, bytes);
    } catch (const EFOpenError&) {
        throw Exception("Файл не читается: " + path);
    }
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
