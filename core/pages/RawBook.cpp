/*
 * Streams pages of one size to a file behind a header that the constructor writes with zero
 * counts, to hold its place, and Commit writes again at offset 0 with the real values. The first
 * AddPage fixes width, height, depth and stride, and page_ is the packing buffer reused from then
 * on. Commit comes last, since it ends by committing the file.
 */
#include "core/pages/RawBook.h"

#include <limits>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/i18n/Tr.h"
#include "core/pages/PagePacker.h"

RawBook::RawBook(std::string path, ByteOrder order, bool invert)
    : file_(std::move(path)), order_(order), invert_(invert) {
    file_.Write(Header(0, 0, 0, 0, order_, invert_).data(), kHeaderSize);
}

std::vector<std::uint8_t> RawBook::Header(int width, int height, std::uint32_t count, std::uint32_t pageBytes,
                                          ByteOrder order, bool invert, int depth) {
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    const std::uint8_t orderCode = static_cast<std::uint8_t>(order);
    // Shares the last header byte with order and invert: xth (3), inverted, at 2 bits gives 0x03 |
    // 0x10 | 0x20 = 0x33.
    const std::uint8_t depthCode = depth == 4 ? 0x40 : depth == 2 ? 0x20 : 0;
    return {'F',
            'L',
            'M',
            'R',
            static_cast<std::uint8_t>(w),
            static_cast<std::uint8_t>(w >> 8),
            static_cast<std::uint8_t>(h),
            static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(count),
            static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count >> 16),
            static_cast<std::uint8_t>(count >> 24),
            static_cast<std::uint8_t>(pageBytes),
            static_cast<std::uint8_t>(pageBytes >> 8),
            static_cast<std::uint8_t>(pageBytes >> 16),
            static_cast<std::uint8_t>(orderCode | (invert ? 0x10 : 0) | depthCode)};
}

void RawBook::AddPage(const TBitmap& page) {
    if (count_ == 0) {
        width_ = page.Width();
        height_ = page.Height();
        depth_ = page.InkDepth();
        const std::size_t bytes = PackedPageBytes(width_, height_, order_, depth_);
        // The header has 16 bits for each side and 24 for the stride, and its casts would silently
        // drop higher bits.
        if (width_ > 0xFFFF || height_ > 0xFFFF || bytes >= (1u << 24))
            throw EStreamError(BookWriteError(Path(), Tr("pages too large for the raw header")));
        page_.resize(bytes);
    } else {
        CheckPageSize(Path(), width_, height_, page);
    }
    // One more page would wrap count_ to 0, and the page after it would be taken for the first.
    if (count_ == std::numeric_limits<std::uint32_t>::max())
        throw EStreamError(BookWriteError(Path(), Tr("too many pages")));
    PackLevels(page, depth_, order_, !invert_, page_.data());
    file_.Write(page_.data(), page_.size());
    ++count_;
}

// The stride is the size of page_; with no page added, width, height, count and stride are all
// written as 0.
void RawBook::Commit() {
    const auto header =
        Header(width_, height_, count_, static_cast<std::uint32_t>(page_.size()), order_, invert_, depth_);
    file_.WriteAt(0, header.data(), header.size());
    file_.Commit();
}
