#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pages/AtomicFile.h"
#include "core/pages/BookFile.h"

// The raw book: a 16-byte header, then every page packed at a fixed stride, so that a
// microcontroller finds page k at 16 + k * stride. The header, little-endian:
//   0  4 bytes  magic "FLMR"
//   4  u16      page width in pixels
//   6  u16      page height in pixels
//   8  u32      page count
//   12 u24      bytes a page (the stride)
//   15 u8       bits 0-3 the byte order (0 h-msb, 1 h-lsb, 2 v-lsb, 3 xth), bit 4 set when a
//               set bit is paper (inverted), bits 5-6 the bits a pixel (0: 1, 1: 2, 2: 4), bit 7 0
// The pages' depth is the first page's.
class RawBook : public BookFile {
public:
    static constexpr std::size_t kHeaderSize = 16;

    RawBook(std::string path, ByteOrder order, bool invert);
    void AddPage(const TBitmap& page) override;
    void Commit() override;
    const std::string& Path() const override { return file_.Path(); }

    // The header for a book of these pages.
    static std::vector<std::uint8_t> Header(int width, int height, std::uint32_t count,
                                            std::uint32_t pageBytes, ByteOrder order, bool invert,
                                            int depth = 1);

private:
    AtomicFile file_;
    ByteOrder order_;
    bool invert_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 1;
    std::uint32_t count_ = 0;
    std::vector<std::uint8_t> page_;
};
