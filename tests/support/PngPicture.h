#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file read back with libpng, as rows of '#' (black) and '.' (white), a row a line; it
// also checks (as test expectations) that the file is one-bit grey. libpng's message comes
// back in place of the picture when it cannot read the file.
std::string PngPicture(const std::vector<std::uint8_t>& file);

// The same file read back with libpng as 8-bit grey, a value a pixel, row by row (a grey of 2
// bits reads as 0, 85, 170 and 255); width and height get its size.
std::vector<int> ReadPngGrey(const std::vector<std::uint8_t>& file, int& width, int& height);
