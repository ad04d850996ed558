#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/pages/OutputOptions.h"

class TBitmap;

// Bytes one page of the size takes in the byte order.
std::size_t PackedPageBytes(int width, int height, ByteOrder order);

// Packs a page into PackedPageBytes bytes at out. Ink is what is not paper: index 0 of a
// one-bit page (index 1 being the white background), any colour but the canvas brush colour
// of a four-bit one. setBitIsInk chooses what a set bit means; the bits that pad a row or the
// last band are always 0.
void PackPage(const TBitmap& page, ByteOrder order, bool setBitIsInk, std::uint8_t* out);
std::vector<std::uint8_t> PackPage(const TBitmap& page, ByteOrder order, bool setBitIsInk);
