#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/pages/OutputOptions.h"

struct BookContents;
class TBitmap;

// A book written as one file (raw, c, cbz, xtc, xtch): pages go in one by one, Commit puts the finished
// file in place under its name. Destroyed without a Commit (a stop, an error), it leaves no
// file behind and an earlier book of that name untouched.
class BookFile {
public:
    virtual ~BookFile() = default;
    // Every page of a book has the size of the first one. A four-bit page's paper is its
    // canvas brush colour, as PackPage reads it.
    virtual void AddPage(const TBitmap& page) = 0;
    // The title, author and chapters, for the formats that carry them; any time before Commit.
    virtual void SetContents(const BookContents&) {}
    virtual void Commit() = 0;
    virtual const std::string& Path() const = 0;
};

// The file name of a whole book: the prefix and the format's extension; "pages" stands in for
// an empty prefix, so that the book is not a hidden file.
std::string BookFileName(const std::string& prefix, PageFormat format);

// The book for a one-file format, writing to path; the prefix names the C arrays and macros.
// With options.split, volumes of that many pages beside path.
std::unique_ptr<BookFile> MakeBookFile(const OutputOptions& options, const std::string& path,
                                       const std::string& prefix);

// Throws when a page's size differs from the book's first page.
void CheckPageSize(const std::string& path, int width, int height, const TBitmap& page);

// "Stream write error: PATH: why", the message of a book that cannot take what it is given.
std::string BookWriteError(const std::string& path, const std::string& why);
