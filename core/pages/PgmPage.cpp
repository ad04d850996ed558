/*
 * Builds a P5 file in memory: the text header, then a byte for each pixel, row after row, looked
 * up in a 256-entry table that is worked out once for the page.
 */
#include "core/pages/PgmPage.h"

#include <string>

#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"

std::vector<std::uint8_t> EncodePgmPage(const TBitmap& page, bool invert) {
    const int depth = page.InkDepth();
    const int top = (1 << depth) - 1;
    const std::string header = "P5\n" + std::to_string(page.Width()) + " " + std::to_string(page.Height()) +
                               "\n" + std::to_string(top) + "\n";
    std::array<std::uint8_t, 256> values = PageInkLevels(page, depth);
    // PageInkLevels counts ink while P5 counts brightness, so the plain page is the one flipped:
    // at depth 2, full ink 3 becomes 0, black.
    if (!invert)
        for (std::uint8_t& value : values) value = static_cast<std::uint8_t>(top - value);
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.reserve(header.size() +
                static_cast<std::size_t>(page.Width()) * static_cast<std::size_t>(page.Height()));
    for (int y = 0; y < page.Height(); ++y) {
        const std::uint8_t* row = page.ScanLine(y);
        for (int x = 0; x < page.Width(); ++x) out.push_back(values[row[x]]);
    }
    return out;
}
