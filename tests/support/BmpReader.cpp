/*
 * Rebuilds header fields and a text picture from the bytes of a one-bit bitmap. ReadBmp takes its
 * numbers through Le32, whose checked at() calls throw std::out_of_range on a file cut short.
 */
#include "support/BmpReader.h"

#include <fstream>
#include <iterator>

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

BmpFile ReadBmp(const std::vector<std::uint8_t>& bytes) {
    BmpFile bmp;
    bmp.fileSize = Le32(bytes, 2);
    bmp.width = static_cast<std::int32_t>(Le32(bytes, 18));
    bmp.height = static_cast<std::int32_t>(Le32(bytes, 22));
    // Rows fill whole 32-bit words: width 60 gives 91 / 32 = 2 words, 8 bytes.
    bmp.stride = (static_cast<std::uint32_t>(bmp.width) + 31) / 32 * 4;
    for (std::int32_t y = 0; y < bmp.height; ++y) {
        // Rows lie bottom-up: with height 45 and stride 8, the top row starts at 62 + 44 * 8 =
        // 414.
        const std::size_t row = 62 + static_cast<std::size_t>(bmp.height - 1 - y) * bmp.stride;
        for (std::uint32_t x = 0; x < bmp.stride * 8; ++x) {
            const bool white = bytes.at(row + x / 8) & (0x80 >> (x % 8));
            if (x < static_cast<std::uint32_t>(bmp.width))
                bmp.picture += white ? '.' : '#';
            else if (white)
                bmp.paddingClear = false;
        }
        bmp.picture += '\n';
    }
    return bmp;
}
