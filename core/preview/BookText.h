#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/books/BookLoader.h"
#include "core/preview/TextCheck.h"

class FontFace;
class PageIndex;
class TStringList;

// A book as the book view and the command line's checks read it.

// The bytes of the text file. Throws Exception with the message a reader sees when the name is
// empty, names nothing, a folder, something other than a plain file (a pipe would never end),
// or a file that cannot be read.
std::string ReadBookFile(const std::string& path);

// At most the first bytes of the text file, with the same checks and messages.
std::string ReadBookStart(const std::string& path, std::size_t bytes);

// The lines of the book, exactly as a conversion reads them (LoadTextFile), from its bytes.
std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage);
// The same, kept UTF-8 for the Unicode layout when unicode is true.
std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage,
                                        bool unicode);

// A file of any kind as the book view shows it: the lines a conversion lays out, the check of
// them, and what was loaded (the kind, title and author of a book).
struct ViewedBook {
    std::shared_ptr<TStringList> lines;
    TextCheck check;
    LoadedBook loaded;

    // The check's report; for a book its kind, title and author in place of how the text reads.
    std::vector<std::string> Report(const PageIndex& index) const;
};

// Reads the file as LoadBookFile does (UTF-8 for the Unicode layout where options.mode calls for
// it: loaded.unicode says), with the messages of ReadBookFile. Throws Exception with
// the text to show; EBookError for a broken book.
ViewedBook LoadViewedBook(const std::string& path, const std::string& encoding, int codePage,
                          const FontFace& face, const BookOptions& options);
