/*
 * Writes one page as a fixed header followed by its packed bitmap, with the packing itself left to
 * PagePacker. The vector overload allocates the space and hands it to the pointer overload, which
 * does the writing. Both take the bitmap's length from XtcBitmapBytes, so the allocation and the
 * length in the header agree.
 */
#include "core/pages/XtcPage.h"

#include <cstring>

#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"

std::size_t XtcBitmapBytes(int width, int height, XtcDepth depth) {
    return depth == XtcDepth::twoBit ? PackedPageBytes(width, height, ByteOrder::xth, 2)
                                     : PackedPageBytes(width, height, ByteOrder::hMsb);
}

void EncodeXtcPage(const TBitmap& page, XtcDepth depth, std::uint8_t* out, bool invert) {
    const std::size_t bitmapBytes = XtcBitmapBytes(page.Width(), page.Height(), depth);
    // Copying four bytes takes the literal's terminating zero along as the last byte of the magic.
    std::memcpy(out, depth == XtcDepth::twoBit ? "XTH" : "XTG", 4);
    PutLittleEndian(out + 4, static_cast<std::uint16_t>(page.Width()), 2);
    PutLittleEndian(out + 6, static_cast<std::uint16_t>(page.Height()), 2);
    out[8] = 0;
    out[9] = 0;
    PutLittleEndian(out + 10, bitmapBytes, 4);
    PutLittleEndian(out + 14, 0, 8);
    std::uint8_t* bitmap = out + kXtcPageHeaderSize;
    // A set bit is white in XTG, but in XTH 0 is white and 3 black, so the flag reaches PackLevels
    // negated.
    if (depth == XtcDepth::oneBit)
        PackPage(page, ByteOrder::hMsb, invert, bitmap);
    else
        PackLevels(page, 2, ByteOrder::xth, !invert, bitmap);
}

std::vector<std::uint8_t> EncodeXtcPage(const TBitmap& page, XtcDepth depth, bool invert) {
    std::vector<std::uint8_t> bytes(kXtcPageHeaderSize + XtcBitmapBytes(page.Width(), page.Height(), depth));
    EncodeXtcPage(page, depth, bytes.data(), invert);
    return bytes;
}
