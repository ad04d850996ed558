#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/pages/OutputOptions.h"

class TBitmap;

// Bytes one page of the size takes in the byte order at depth bits a pixel (1, 2 or 4).
std::size_t PackedPageBytes(int width, int height, ByteOrder order, int depth = 1);

// Packs a page into PackedPageBytes bytes at out. Ink is what is not paper: index 0 of a
// one-bit page (index 1 being the white background), any colour but the canvas brush colour
// of a four-bit one. setBitIsInk chooses what a set bit means; the bits that pad a row or the
// last band are always 0.
void PackPage(const TBitmap& page, ByteOrder order, bool setBitIsInk, std::uint8_t* out);
std::vector<std::uint8_t> PackPage(const TBitmap& page, ByteOrder order, bool setBitIsInk);

// Packs a page at depth bits a pixel into PackedPageBytes(..., depth) bytes at out: each pixel
// its ink level, 0 for paper up to 2^depth - 1 for full ink (or, with setBitIsInk false, its
// brightness the other way round). A grey page's levels are scaled to the depth; a one-bit
// page's ink is full ink. In the xth order at depth 2 a pixel's value is XTH's own: 0 white,
// 1 dark grey, 2 light grey, 3 black. At depth 1 this is PackPage. Throws EStreamError for
// the v-lsb order at 2 or 4 bits.
void PackLevels(const TBitmap& page, int depth, ByteOrder order, bool setBitIsInk, std::uint8_t* out);
// The ink level, 0 to 2^depth - 1, of each pixel value (palette index) of the page, as
// PackLevels takes it: a grey page's brightness levels scaled to the depth; any other page's
// paper 0 and everything else full ink.
std::array<std::uint8_t, 256> PageInkLevels(const TBitmap& page, int depth);
std::vector<std::uint8_t> PackLevels(const TBitmap& page, int depth, ByteOrder order, bool setBitIsInk);
