/*
 * Parses an XTC or XTCH file held in memory and turns its pages into text pictures, checking it
 * along the way. ReadXtc goes through header, page table, metadata, chapters and then the pages,
 * each step relying on the bounds checked before it. A failed EXPECT is recorded and reading goes
 * on; ADD_FAILURE is followed by a return with the book as filled so far, so pages can hold fewer
 * than pageCount.
 */
#include "support/XtcReader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Little-endian number of size bytes, built from the last byte down: 34 12 gives 0x1234. It does
// not check bounds, so the caller must know that at + size lies within the file.
std::uint64_t Le(const std::vector<std::uint8_t>& bytes, std::uint64_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::uint64_t>(i)];
    return value;
}

// A zero-ended string of at most maxBytes at a fixed place, as the readers copy it.
std::string FixedString(const std::vector<std::uint8_t>& bytes, std::uint64_t at, std::size_t maxBytes) {
    std::string text;
    for (std::size_t i = 0; i < maxBytes && at + i < bytes.size() && bytes[at + i] != 0; ++i)
        text += static_cast<char>(bytes[at + i]);
    return text;
}

// Tells whether each character has all its bytes, which a cut at a byte limit can break. The lead
// byte gives the length: C3 A9 passes as a pair, while a C3 at the very end fails because i + 2 is
// past the size. A stray continuation byte gets length 0 and fails too. An empty text passes.
bool WholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80       ? 1
                                   : lead >> 5 == 6  ? 2
                                   : lead >> 4 == 14 ? 3
                                   : lead >> 3 == 30 ? 4
                                                     : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// One bit a pixel, rows from the top, the leftmost pixel in the highest bit, each row padded to
// whole bytes. At width 10 a row takes 2 bytes, and x = 9 is bit 6 of the second.
std::string XtgPicture(const std::uint8_t* bitmap, int width, int height) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::string picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool white =
                (bitmap[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 8] >>
                 (7 - x % 8)) &
                1;
            picture += white ? '.' : '#';
        }
        picture += '\n';
    }
    return picture;
}

// Two planes of one bit a pixel, stored by columns from the right edge to the left, each column
// running down from the highest bit. The first plane gives the high bit of the value, the second
// the low bit. In a 4 by 16 page a column takes 2 bytes and a plane 8, so pixel (3, 9) is bit 6 of
// bytes 1 and 9.
std::string XthPicture(const std::uint8_t* bitmap, int width, int height) {
    const std::size_t columnBytes = (static_cast<std::size_t>(height) + 7) / 8;
    const std::size_t planeBytes = static_cast<std::size_t>(width) * columnBytes;
    std::string picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(width - 1 - x) * columnBytes + static_cast<std::size_t>(y) / 8;
            const int shift = 7 - y % 8;
            const int value = ((bitmap[at] >> shift) & 1) << 1 | ((bitmap[planeBytes + at] >> shift) & 1);
            // 0 white, 1 dark grey, 2 light grey, 3 black.
            picture += ".12#"[value];
        }
        picture += '\n';
    }
    return picture;
}

}  // namespace

XtcFile ReadXtc(const std::vector<std::uint8_t>& bytes) {
    XtcFile book;
    const std::uint64_t size = bytes.size();
    // Everything read at a fixed place up to 0x37, including the chapter offset at 0x30, relies on
    // this check.
    if (size < 56) {
        ADD_FAILURE() << "shorter than the 56-byte header";
        return book;
    }
    const bool xtc = std::memcmp(bytes.data(), "XTC\0", 4) == 0;
    book.twoBit = std::memcmp(bytes.data(), "XTCH", 4) == 0;
    if (!xtc && !book.twoBit) {
        ADD_FAILURE() << "bad magic";
        return book;
    }
    EXPECT_EQ(bytes[4], 1) << "version major";
    EXPECT_EQ(bytes[5], 0) << "version minor";
    book.pageCount = static_cast<int>(Le(bytes, 0x06, 2));
    EXPECT_GE(book.pageCount, 1) << "page count";
    EXPECT_LE(bytes[0x08], 2) << "read direction";
    const bool hasMetadata = bytes[0x09] != 0;
    const std::uint64_t pageTable = Le(bytes, 0x18, 8);
    const std::uint64_t dataOffset = Le(bytes, 0x20, 8);
    const std::uint64_t tableBytes = static_cast<std::uint64_t>(book.pageCount) * 16;
    // pageTable > size is tested before the subtraction, which would otherwise wrap round as
    // unsigned. Ten pages need 160 bytes of table, and passing here makes all the entry reads in
    // the page loop valid.
    if (pageTable < 0x30 || pageTable > size || tableBytes > size - pageTable) {
        ADD_FAILURE() << "page table outside the file";
        return book;
    }
    if (hasMetadata) {
        // The title's field runs from 0x38 to 0xB8, 128 bytes, so 127 leaves room for the ending
        // zero. FixedString stops at the file's end, so a short file needs no check here.
        book.title = FixedString(bytes, 0x38, 127);
        book.author = FixedString(bytes, 0xB8, 63);
        EXPECT_TRUE(WholeUtf8(book.title)) << "title cut inside a character";
        EXPECT_TRUE(WholeUtf8(book.author)) << "author cut inside a character";
    }

    // The chapter flag counts only as exactly 1, and only where the header has room for the
    // chapter offset before the page table.
    if (bytes[0x0B] == 1 && pageTable >= 56) {
        const std::uint64_t chapters = Le(bytes, 0x30, 8);
        EXPECT_GE(chapters, 56u) << "chapter table inside the header";
        EXPECT_LE(chapters + 96, size) << "chapter table past the end";
        // The table stores no count, so it is bounded by what follows it: the page table if that
        // comes later, else the page data, else the file's end. With chapters at 312 and the page
        // table at 600, three entries of 96 bytes fit.
        std::uint64_t end = size;
        if (pageTable > chapters)
            end = pageTable;
        else if (dataOffset > chapters)
            end = dataOffset;
        // The loop tests chapters >= 56 again because the EXPECT above does not stop a bad offset
        // from getting here.
        for (std::uint64_t at = chapters; at + 96 <= end && chapters >= 56; at += 96) {
            XtcChapterEntry entry;
            entry.name = FixedString(bytes, at, 80);
            entry.firstPage = static_cast<int>(Le(bytes, at + 0x50, 2));
            entry.lastPage = static_cast<int>(Le(bytes, at + 0x52, 2));
            // An entry with no name and both pages 0 ends the list early.
            if (entry.name.empty() && entry.firstPage == 0 && entry.lastPage == 0) break;
            // One reader shows only the name's first 63 bytes.
            EXPECT_LE(entry.name.size(), 63u) << entry.name;
            EXPECT_TRUE(WholeUtf8(entry.name)) << "chapter name cut inside a character";
            EXPECT_GE(entry.firstPage, 1) << entry.name;
            EXPECT_LE(entry.firstPage, entry.lastPage) << entry.name;
            EXPECT_LE(entry.lastPage, book.pageCount) << entry.name;
            book.chapters.push_back(entry);
        }
        EXPECT_LE(book.chapters.size(), 128u) << "one reader keeps 128 chapters";
    }

    for (int page = 0; page < book.pageCount; ++page) {
        // An entry is 16 bytes: offset (8), stored size (4), width (2) and height (2).
        const std::uint64_t entry = pageTable + static_cast<std::uint64_t>(page) * 16;
        const std::uint64_t offset = Le(bytes, entry, 8);
        const std::uint64_t stored = Le(bytes, entry + 8, 4);
        const int width = static_cast<int>(Le(bytes, entry + 12, 2));
        const int height = static_cast<int>(Le(bytes, entry + 14, 2));
        if (page == 0) {
            book.width = width;
            book.height = height;
        }
        // The readers draw every page at the first page's size.
        EXPECT_EQ(width, book.width) << "page " << page;
        EXPECT_EQ(height, book.height) << "page " << page;
        // Stops before anything is read at offset: the 22-byte page header must fit, and offset >
        // size is tested first so that size - offset cannot wrap.
        if (width == 0 || height == 0 || width > 2048 || height > 2048 || offset > size ||
            size - offset < 22) {
            ADD_FAILURE() << "page " << page << " has a bad table entry";
            return book;
        }
        EXPECT_EQ(std::memcmp(&bytes[offset], book.twoBit ? "XTH\0" : "XTG\0", 4), 0) << "page " << page;
        EXPECT_EQ(Le(bytes, offset + 4, 2), static_cast<std::uint64_t>(width)) << "page " << page;
        EXPECT_EQ(Le(bytes, offset + 6, 2), static_cast<std::uint64_t>(height)) << "page " << page;
        EXPECT_EQ(bytes[offset + 8], 0) << "colour mode";
        EXPECT_EQ(bytes[offset + 9], 0) << "compression";
        if (book.twoBit) {
            EXPECT_EQ(height % 8, 0) << "XTH page height";
        }
        // A 480 by 800 page takes 60 * 800 = 48000 bytes in one bit, and 480 * 100 * 2 = 96000 in
        // two planes of columns.
        const std::uint64_t bitmapBytes = book.twoBit
                                              ? static_cast<std::uint64_t>(width) * ((height + 7) / 8) * 2
                                              : (static_cast<std::uint64_t>(width) + 7) / 8 * height;
        EXPECT_EQ(Le(bytes, offset + 10, 4), bitmapBytes) << "page " << page;
        EXPECT_GE(stored, 22 + bitmapBytes) << "page " << page;
        // The header's 22 bytes are known to fit, so the subtraction cannot go below zero; past
        // this test the picture functions can read the bitmap without checks of their own.
        if (bitmapBytes > size - offset - 22) {
            ADD_FAILURE() << "page " << page << " past the end";
            return book;
        }
        const std::uint8_t* bitmap = &bytes[offset + 22];
        book.pages.push_back(book.twoBit ? XthPicture(bitmap, width, height)
                                         : XtgPicture(bitmap, width, height));
    }
    return book;
}
