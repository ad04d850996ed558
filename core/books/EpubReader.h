#pragma once

#include <string>
#include <string_view>

#include "core/books/Book.h"

// An EPUB: META-INF/container.xml names the package document, whose metadata gives the title
// and the authors (the first paragraphs) and whose spine lists the documents read in order.
// In them p, h1-h6, div, li, blockquote, br and the other blocks end paragraphs; script,
// style and head are skipped; HTML entities are decoded. With chapterBreaks every spine
// document and every h1 or h2 is a chapter. book names the file in messages.
// Throws EBookError for a damaged archive, broken XML in the container or package document,
// a spine naming a document the archive lacks, a member past the size limits or a path that
// climbs out of the archive.
Book ReadEpub(std::string_view zip, const std::string& book, bool chapterBreaks);
