/*
 * Checks that a path names a regular file, reads its bytes whole or up to a given count, and
 * decodes them into lines, turning a failure to open into a message for the reader.
 */
#include "core/preview/BookText.h"

#include <sys/stat.h>

#include <utility>

#include "core/base/Exceptions.h"
#include "core/base/FileBytes.h"
#include "core/i18n/Tr.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"

void CheckBookFile(const std::string& path) {
    if (path.empty()) throw Exception(Tr("No text file given"));
    struct stat info {};
    // Any failure of stat reads as not found, even a folder on the way that may not be searched; a
    // link is followed to its target.
    if (::stat(path.c_str(), &info) != 0) throw Exception(Tr("File not found: %1", {path}));
    if (S_ISDIR(info.st_mode)) throw Exception(Tr("This is a folder, not a text file: %1", {path}));
    if (!S_ISREG(info.st_mode)) throw Exception(Tr("This is not a regular file: %1", {path}));
}

std::string ReadBookStart(const std::string& path, std::size_t bytes) {
    CheckBookFile(path);
    try {
        return ReadFileBytes(path, bytes);
    } catch (const EFOpenError&) {
        // The check does not test read permission, so a file that passed it can still fail to
        // open.
        throw Exception(Tr("The file cannot be read: %1", {path}));
    }
}

std::string ReadBookFile(const std::string& path) {
    CheckBookFile(path);
    try {
        return ReadTextFile(path);
    } catch (const EFOpenError&) {
        throw Exception(Tr("The file cannot be read: %1", {path}));
    }
}

std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage) {
    auto lines = std::make_shared<TStringList>();
    lines->TakeText(DecodeText(std::move(bytes), encoding, codePage));
    return lines;
}

std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage,
                                        bool unicode) {
    // Lines hold code page bytes here but UTF-8 below, so the flag must agree with the layout's.
    if (!unicode) return DecodeBook(std::move(bytes), encoding, codePage);
    auto lines = std::make_shared<TStringList>();
    lines->TakeText(DecodeTextToUtf8(std::move(bytes), encoding, codePage));
    return lines;
}
