#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

// A page as a netpbm P4 (raw PBM) file: a set bit is black, so ink is 1 unless inverted.
std::vector<std::uint8_t> EncodePbmPage(const TBitmap& page, bool invert);
