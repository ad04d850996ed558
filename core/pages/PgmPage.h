#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

// A page as a binary grey map (P5): a byte a pixel, its brightness from 0 (black) to the
// largest value 2^depth - 1 (white), the depth being the page's (1, 2 or 4 bits); invert swaps
// them.
std::vector<std::uint8_t> EncodePgmPage(const TBitmap& page, bool invert);
