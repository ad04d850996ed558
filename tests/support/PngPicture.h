#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file read back with libpng, as rows of '#' (black) and '.' (white), a row a line; it
// also checks (as test expectations) that the file is one-bit grey. libpng's message comes
// back in place of the picture when it cannot read the file.
std::string PngPicture(const std::vector<std::uint8_t>& file);
