#pragma once

#include <cstdint>
#include <cstdio>

struct ConvertOptions;

// The two commands that look at a book without writing a page file.

// --show N: page N on out in half blocks, two pixel rows a text line, ink as the block.
// Throws Exception when the file cannot be read or the book has no page N.
void ShowPage(const ConvertOptions& options, std::int64_t page, std::FILE* out);

// --check: how the text reads, the characters the font cannot draw and the page count, on out.
// Returns true when every character can be drawn.
bool CheckBook(const ConvertOptions& options, std::FILE* out);
