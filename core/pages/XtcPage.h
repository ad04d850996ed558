#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap;

// The pages of the pocket e-readers' books: XTG, one bit a pixel, and XTH, two bits a pixel.
// Each is a 22-byte header, little-endian, then the bitmap:
//   0  4 bytes  magic "XTG\0" or "XTH\0"
//   4  u16      width
//   6  u16      height
//   8  u8       colour mode, 0
//   9  u8       compression, 0 (none)
//   10 u32      bitmap bytes
//   14 8 bytes  checksum, optional; 0
// XTG: rows top to bottom, 8 pixels a byte, the leftmost in the top bit, a set bit white.
// XTH: two bit planes of width * ((height + 7) / 8) bytes each; a plane's columns run from the
// right edge to the left, 8 vertical pixels a byte with the top one in the top bit. A pixel's
// value is (first plane's bit << 1) | second plane's bit: 0 white, 1 dark grey, 2 light grey,
// 3 black.
enum class XtcDepth { oneBit, twoBit };

constexpr std::size_t kXtcPageHeaderSize = 22;

// The low bytes of value at at, the lowest first, as the XTC family keeps its numbers.
inline void PutLittleEndian(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Bytes of a page's bitmap, without its header.
std::size_t XtcBitmapBytes(int width, int height, XtcDepth depth);

// The page with its header into kXtcPageHeaderSize + XtcBitmapBytes bytes at out. In an XTG
// page ink is what is not paper, as PackPage reads it; an XTH page takes a grey page's levels
// (16 levels brought down to 4) and a one-bit page's ink as black, value 3. Inverted, ink is
// white and paper black, and a grey level the one as far from white as it was from black.
void EncodeXtcPage(const TBitmap& page, XtcDepth depth, std::uint8_t* out, bool invert = false);
std::vector<std::uint8_t> EncodeXtcPage(const TBitmap& page, XtcDepth depth, bool invert = false);
