#pragma once

#include <string>
#include <string_view>

#include "core/books/Book.h"

// An EPUB: the title and the authors of its package (see EpubPackage) as the first paragraphs,
// then the spine's documents in order (see ReadContentDocument). With chapterBreaks every
// spine document and every h1 or h2 is a chapter. book names the file in messages; documents
// read as HTML for broken XML are told in one note. With pictures, the pictures the text shows
// are read into the book's pictures, one that cannot be had with why: never an error.
// Throws EBookError for a damaged archive, what ReadEpubPackage refuses, a spine naming a
// document the archive lacks, documents past the size limits (from the sizes the archive
// declares, before any is read, and as they expand) or a path that climbs out of the archive.
Book ReadEpub(std::string_view zip, const std::string& book, bool chapterBreaks, bool pictures = false);
