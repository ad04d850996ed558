/*
 * Builds the file in memory: the text header is copied in first, and the page is then packed
 * straight into the space behind it, with no second buffer.
 */
#include "core/pages/PbmPage.h"

#include <string>

#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"

std::vector<std::uint8_t> EncodePbmPage(const TBitmap& page, bool invert) {
    const std::string header =
        "P4\n" + std::to_string(page.Width()) + " " + std::to_string(page.Height()) + "\n";
    std::vector<std::uint8_t> out(header.size() +
                                  PackedPageBytes(page.Width(), page.Height(), ByteOrder::hMsb));
    std::copy(header.begin(), header.end(), out.begin());
    PackPage(page, ByteOrder::hMsb, !invert, out.data() + header.size());
    return out;
}
