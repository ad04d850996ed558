#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

// A page as a one-bit greyscale PNG file (through libpng): ink black on white, or white on
// black when inverted.
std::vector<std::uint8_t> EncodePngPage(const TBitmap& page, bool invert);
