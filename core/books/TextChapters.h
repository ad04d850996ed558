#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/books/Book.h"

class ChapterRule;
class TStrings;

// The chapters of a text whose lines are UTF-8 (codePage 0) or in that code page, by the rule;
// titles in UTF-8, levels made to start at 0.
std::vector<TextChapter> FindTextChapters(const TStrings& lines, const ChapterRule& rule, int codePage);

// A title as a name is shown: never broken across lines, so its soft hyphens (U+00AD), which
// only mark where a word may break, would all be drawn as hyphens.
std::string WithoutSoftHyphens(std::string_view utf8);

// Lowers every level by the least, so that the outermost chapters found stand at level 0.
void LiftChaptersToTop(std::vector<TextChapter>& chapters);

// Puts a form feed at the start of every chapter's line that follows some text, so that the
// layout with chapter breaks starts each of those chapters on a new page.
void BreakBeforeChapters(TStrings& lines, const std::vector<TextChapter>& chapters);
