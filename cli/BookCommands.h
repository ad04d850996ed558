#pragma once

#include <cstdint>
#include <cstdio>

struct BookRequest;
struct ConvertOptions;

// The commands that look at a book without writing a page file, each reading it by the request
// (RequestOf the options) a conversion of it would take.

// --show N: page N on out in half blocks, two pixel rows a text line, ink as the block.
// Throws Exception when the file cannot be read or the book has no page N.
void ShowPage(const ConvertOptions& options, const BookRequest& request, std::int64_t page, std::FILE* out);

// --check: how the text reads, how legible its pages are, the characters the font cannot draw and the page
// count, on out. Returns true when every character can be drawn.
bool CheckBook(const ConvertOptions& options, const BookRequest& request, std::FILE* out);

// --fit: the settings that hold the most characters a page with at most --max-collisions a page,
// best first, one a line (characters a page, pages, the options that give it), on out; with
// --show the worst page of the best setting in half blocks. Throws Exception when no setting
// keeps within the limit.
bool FitBook(const ConvertOptions& options, const BookRequest& request, std::FILE* out);
