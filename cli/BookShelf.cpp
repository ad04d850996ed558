/*
 * Turns the names given on the command line into a list of books, each with a folder name that no
 * other book of the run has. Add sends a folder to AddFolder, which lists it and may go down into
 * subfolders, and anything else straight to AddBook, so IsBookFile filters only what a listing
 * finds.
 */
#include "cli/BookShelf.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"

namespace {

namespace fs = std::filesystem;

// Room for " (12345)" within the 255 bytes a file name may have.
constexpr std::size_t kMaxNameBytes = 200;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Cuts at most max bytes without splitting a UTF-8 sequence.
std::string CutUtf8(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    // If the byte at the cut continues a character, the cut moves back to that character's first
    // byte and drops it whole.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

bool BookShelf::IsBookFile(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (name.empty() || name.front() == '.') return false;
    // Texts, and the books the core reads: FictionBook (also zipped) and EPUB.
    const std::string lower = LowerAscii(name);
    bool book = false;
    for (const char* ending : {".txt", ".fb2", ".fb2.zip", ".epub"})
        book = book || (lower.size() > std::string_view(ending).size() && lower.ends_with(ending));
    if (!book) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string BookShelf::SafeFolderName(std::string_view fileName) {
    std::string name(fileName);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes, so "book.fb2.zip" gives "book.fb2"; a dot in first place does
    // not start an extension.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/') c = '_';
    }
    // A leading dot would hide the folder or name a parent, and a leading dash reads as an option:
    // "..a" becomes "__a".
    for (char& c : name) {
        if (c != '-' && c != '.') break;
        c = '_';
    }
    name = CutUtf8(std::move(name), kMaxNameBytes);
    return name.empty() ? "_" : name;
}

void BookShelf::Add(const std::string& argument) {
    if (IsFolder(argument))
        AddFolder(argument);
    else
        AddBook(argument);
}

void BookShelf::AddFolder(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        // Links to folders are not followed: a link back up would never end.
        std::error_code ignored;
        if (IsBookFile(path))
            files.push_back(path);
        else if (recursive_ && it->path().filename().string().front() != '.' && !it->is_symlink(ignored) &&
                 it->is_directory(ignored))
            folders.push_back(path);
    }
    // An error partway through also drops the files already found, and the folder counts as one
    // failure.
    if (error) {
        failures_.push_back({folder, Tr("Cannot open folder %1", {folder})});
        return;
    }
    // Directory order is unspecified; sorting keeps the run and the numbers AddBook hands out
    // repeatable.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& file : files) AddBook(file);
    for (const auto& sub : folders) AddFolder(sub);
}

void BookShelf::AddBook(const std::string& source) {
    const std::string base = SafeFolderName(fs::path(source).filename().string());
    std::string name = base;
    // insert reports whether the name was still free. After "Book.txt", "book.epub" gets "book
    // (2)", and a later "book (2).txt" gets "book (2) (2)".
    for (int n = 2; !taken_.insert(LowerAscii(name)).second; ++n)
        name = base + " (" + std::to_string(n) + ")";
    books_.push_back({source, name});
}
