#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/books/Book.h"
#include "core/pages/BookContents.h"
#include "core/render/PageParams.h"

class TStrings;

// Where every page of a run over the text starts (positions from 1), found the way the run
// lays the pages out but without drawing them.
std::vector<std::int64_t> PageStarts(const PageParams& params, std::string_view text);

// The last page whose start (from PageStarts) is at or before the position; 0 when none is.
std::int64_t PageHolding(const std::vector<std::int64_t>& starts, std::int64_t position);

// The position (from 1) where a chapter begins in the lines' joined text: the first character
// of its line that is neither blank nor a form feed, so that a chapter after a page break is on
// the page the break starts. 0 for a line past the text.
std::int64_t ChapterPosition(const TStrings& lines, const TextChapter& chapter);

// The chapters with the page each begins on, by pageHolding (a position to its page); a
// chapter whose line is past the text is dropped.
std::vector<BookChapter> ChaptersOnPages(const TStrings& lines, const std::vector<TextChapter>& chapters,
                                         const std::function<std::int64_t(std::int64_t)>& pageHolding);
