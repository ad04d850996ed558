#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/books/Book.h"

// A FictionBook in XML, in the encoding its declaration names. The paragraphs, in order: the
// title and the author from the description; then every body, the main one first: section
// titles and subtitles, paragraphs, verse lines, epigraphs, citations and their authors each
// a paragraph of its own, an empty line where the book has one and between stanzas. Inline
// markup keeps its text; images and binaries are skipped unless pictures are asked for (below). With
// chapterBreaks, every titled section of the main body, however deep, and every further body (the notes) is a
// chapter. With pictures, every image of a body is a picture line and its binary one of the book's pictures
// (one that cannot be had with why). book names the file in messages, member the file inside an archive (""
// for none). Throws EBookError for XML that is not well formed or a root that is not FictionBook.
Book ReadFictionBook(std::string_view xml, const std::string& book, const std::string& member,
                     bool chapterBreaks, bool pictures = false);

// What a FictionBook file may weigh, as much as the documents of an EPUB may expand to.
inline constexpr std::uint64_t kFictionBookFileLimit = 256ull << 20;

// The same from a file, read a piece at a time. Throws EFOpenError "Cannot open file <path>"
// when it cannot be read, and EBookError at once, before a byte is read, for a file past
// kFictionBookFileLimit.
Book ReadFictionBookFile(const std::string& path, bool chapterBreaks, bool pictures = false);
