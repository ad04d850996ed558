#include "core/pages/XtcPage.h"

#include <array>
#include <cstring>

#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"

namespace {

void PutLe(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (value & (1 << bit)) reversed |= 0x80 >> bit;
        table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(reversed);
    }
    return table;
}();

// One XTH plane of a black and white page, a set bit where there is ink. The packer's bands
// (a byte a column of 8 rows, top pixel in the low bit) are the plane's bytes already, only
// stored band after band from the left instead of column after column from the right and with
// the bits the other way round.
void PackXthPlane(const TBitmap& page, std::uint8_t* plane) {
    const auto width = static_cast<std::size_t>(page.Width());
    const auto bands = static_cast<std::size_t>((page.Height() + 7) / 8);
    const std::vector<std::uint8_t> packed = PackPage(page, ByteOrder::vLsb, true);
    for (std::size_t band = 0; band < bands; ++band) {
        const std::uint8_t* row = packed.data() + band * width;
        for (std::size_t x = 0; x < width; ++x) plane[(width - 1 - x) * bands + band] = kReversedBits[row[x]];
    }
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
    if (depth == XtcDepth::oneBit) {
        PackPage(page, ByteOrder::hMsb, false, bitmap);
        return;
    }
    if (page.PixelFormat() == TPixelFormat::pfGrey) {
        PackLevels(page, 2, ByteOrder::xth, true, bitmap);
        return;
    }
    // Black is 3 in both planes.
    const std::size_t planeBytes = bitmapBytes / 2;
    PackXthPlane(page, bitmap);
    std::memcpy(bitmap + planeBytes, bitmap, planeBytes);
}

std::vector<std::uint8_t> EncodeXtcPage(const TBitmap& page, XtcDepth depth) {
    std::vector<std::uint8_t> bytes(kXtcPageHeaderSize + XtcBitmapBytes(page.Width(), page.Height(), depth));
    EncodeXtcPage(page, depth, bytes.data());
    return bytes;
}
