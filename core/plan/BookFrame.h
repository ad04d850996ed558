#pragma once

#include <string>

#include "core/books/BookLoader.h"
#include "core/render/PageParams.h"

class TStrings;

// The title a book's pages carry: the book's own, or for a text (or a book that names none) the
// file's name without its folder and extension; a name that is not UTF-8 is read in the code
// page its text is read in.
std::string BookTitle(const LoadedBook& loaded, const std::string& path, int codePage);

// Throws Exception, with the text to show, when the header and footer of params leave no room
// for text within the margins (which CheckTextArea has found sound). Loads the status font.
void CheckFrame(const PageParams& params);

// Gives params' frame what its lines show of the book (see StatusFacts): the room the lines
// take, and from a first pass over the lines with that room taken, where every page starts and
// which page each chapter starts on. Nothing to do without a header or footer. Throws as
// CheckFrame does.
void PlanFrame(PageParams& params, const TStrings& lines, const LoadedBook& loaded, const std::string& title);
