#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// One book of a run of many: its text file and the subfolder of the output folder its pages go to.
struct ShelfBook {
    std::string source;
    std::string folder;
};

// Something given or found that could not be converted, with the message the user sees.
struct BookFailure {
    std::string book;
    std::string message;
};

// The books of a run, in the order given: a file named on the command line is a book whatever
// its name; a folder gives its books in name order (with its subfolders when recursive). Every
// book gets a subfolder name of its own, made from its file name.
class BookShelf {
public:
    explicit BookShelf(bool recursive) : recursive_(recursive) {}

    // Adds the books of one BOOK argument. A name that is neither a file nor a folder is still
    // added, so that its conversion reports it like any other book that cannot be read.
    void Add(const std::string& argument);

    const std::vector<ShelfBook>& Books() const { return books_; }
    // Folders that could not be listed.
    const std::vector<BookFailure>& Failures() const { return failures_; }

    // Whether a file found in a folder is a book: a regular file (or a link to one) named
    // *.txt in any case, not hidden. The one place that decides it.
    static bool IsBookFile(const std::string& path);
    // The file name without its extension, made safe as a folder name: control characters and
    // "/" become "_", as do leading "-" and "."; never empty, at most 200 bytes.
    static std::string SafeFolderName(std::string_view fileName);

private:
    void AddFolder(const std::string& folder);
    void AddBook(const std::string& source);

    bool recursive_;
    std::vector<ShelfBook> books_;
    std::vector<BookFailure> failures_;
    // Folder names given so far, in lower case: books also land on file systems that ignore case.
    std::unordered_set<std::string> taken_;
};
