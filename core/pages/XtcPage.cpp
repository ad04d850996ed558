#include "core/pages/XtcPage.h"

#include <cstring>

#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"

namespace {

void PutLe(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::size_t XtcBitmapBytes(int width, int height, XtcDepth depth) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (depth == XtcDepth::twoBit) return w * ((h + 7) / 8) * 2;
    return (w + 7) / 8 * h;
}

void EncodeXtcPage(const TBitmap& page, XtcDepth depth, std::uint8_t* out) {
    const std::size_t bitmapBytes = XtcBitmapBytes(page.Width(), page.Height(), depth);
    std::memcpy(out, depth == XtcDepth::twoBit ? "XTH" : "XTG", 4);
    PutLe(out + 4, static_cast<std::uint16_t>(page.Width()), 2);
    PutLe(out + 6, static_cast<std::uint16_t>(page.Height()), 2);
    out[8] = 0;
    out[9] = 0;
    PutLe(out + 10, bitmapBytes, 4);
    PutLe(out + 14, 0, 8);
    std::uint8_t* bitmap = out + kXtcPageHeaderSize;
    if (depth == XtcDepth::oneBit)
        PackPage(page, ByteOrder::hMsb, false, bitmap);
    else
        PackLevels(page, 2, ByteOrder::xth, true, bitmap);
}

std::vector<std::uint8_t> EncodeXtcPage(const TBitmap& page, XtcDepth depth) {
    std::vector<std::uint8_t> bytes(kXtcPageHeaderSize + XtcBitmapBytes(page.Width(), page.Height(), depth));
    EncodeXtcPage(page, depth, bytes.data());
    return bytes;
}
