// Grey pages written out: packed in every byte order at 2 and 4 bits with golden bytes worked
// out by hand, and the PNG, PGM, raw and XTCH files read back by their real readers.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/pages/BookFile.h"
#include "core/pages/PagePacker.h"
#include "core/pages/PgmPage.h"
#include "core/pages/PngPage.h"
#include "core/pages/XtcBook.h"
#include "support/FileText.h"
#include "support/PngPicture.h"
#include "support/ScratchDir.h"
#include "support/XtcReader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A grey page as the layout leaves it: every digit a pixel's brightness, 0 black up to
// levels - 1 white (hex digits for 16 levels).
void Draw(TBitmap& page, int levels, const std::vector<std::string>& rows) {
    page.SetGreyLevels(levels);
    page.SetWidth(static_cast<int>(rows[0].size()));
    page.SetHeight(static_cast<int>(rows.size()));
    page.Canvas().Brush().Color = clWhite;
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            page.ScanLine(static_cast<int>(y))[x] =
                static_cast<std::uint8_t>(std::stoi(std::string(1, rows[y][x]), nullptr, 16));
}

// Paper, light grey, dark grey, black, and a second byte part used.
const std::vector<std::string> kRows = {"321033", "033331"};

class GreyPage : public ::testing::Test {
protected:
    void SetUp() override { Draw(page, 4, kRows); }
    TBitmap page;
};

TEST_F(GreyPage, PacksInEveryByteOrder) {
    struct Case {
        int depth;
        ByteOrder order;
        bool setBitIsInk;
        Bytes bytes;
    };
    const Case cases[] = {
        // Ink levels 0 1 2 3 0 0 / 3 0 0 0 0 2, four pixels a byte.
        {2, ByteOrder::hMsb, true, {0x1B, 0x00, 0xC0, 0x20}},
        {2, ByteOrder::hLsb, true, {0xE4, 0x00, 0x03, 0x08}},
        // Brightness instead: 3 2 1 0 3 3 / 0 3 3 3 3 1.
        {2, ByteOrder::hMsb, false, {0xE4, 0xF0, 0x3F, 0xD0}},
        // The four levels scaled to sixteen (0 5 10 15), two pixels a byte.
        {4, ByteOrder::hMsb, true, {0x05, 0xAF, 0x00, 0xF0, 0x00, 0x0A}},
        {4, ByteOrder::hLsb, true, {0x50, 0xFA, 0x00, 0x0F, 0x00, 0xA0}},
        // XTH's values 0 2 1 3 0 0 / 3 0 0 0 0 1: the top bits' plane, then the low bits',
        // each from the right-hand column, row 0 in the top bit.
        {2, ByteOrder::xth, true, {0x00, 0x00, 0x80, 0x00, 0x80, 0x40, 0x40, 0x00, 0x80, 0x80, 0x00, 0x40}},
        // One bit: everything not paper is ink.
        {1, ByteOrder::hMsb, true, {0x70, 0x84}},
        {1, ByteOrder::xth, true, {0x40, 0x00, 0x80, 0x80, 0x80, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits " + std::string(ByteOrderName(c.order)) +
                     (c.setBitIsInk ? " ink" : " paper"));
        EXPECT_EQ(PackedPageBytes(6, 2, c.order, c.depth), c.bytes.size());
        EXPECT_EQ(PackLevels(page, c.depth, c.order, c.setBitIsInk), c.bytes);
    }
    EXPECT_THROW(PackLevels(page, 2, ByteOrder::vLsb, true), EStreamError);
}

// A page wider than the packer takes at once and a band short: every pixel read back from the
// planes as a reader does, and the bits below the last row 0. A grey page of four levels gives
// XTH's values; a one-bit page the same ink in every plane, or its paper with setBitIsInk false.
TEST(GreyPacking, XthPlanesOfAWidePageHoldEveryPixel) {
    const int width = 75;
    const int height = 21;
    std::vector<std::string> rows(height, std::string(width, '3'));
    unsigned seed = 12345;
    for (std::string& row : rows)
        for (char& c : row) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>('0' + (seed >> 16) % 4);
        }
    // The one-bit page: ink where the grey one is black.
    TBitmap grey;
    Draw(grey, 4, rows);
    TBitmap oneBit;
    oneBit.SetPixelFormat(TPixelFormat::pf1bit);
    oneBit.SetWidth(width);
    oneBit.SetHeight(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            oneBit.ScanLine(y)[x] =
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '0' ? 0 : 1;

    struct Case {
        const TBitmap* page;
        int depth;
        bool setBitIsInk;
    };
    for (const Case& c : {Case{&grey, 2, true}, Case{&oneBit, 1, true}, Case{&oneBit, 1, false},
                          Case{&oneBit, 2, true}, Case{&oneBit, 2, false}, Case{&oneBit, 4, true}}) {
        SCOPED_TRACE(std::string(c.page == &grey ? "grey" : "one bit") + " at " + std::to_string(c.depth) +
                     (c.setBitIsInk ? " ink" : " paper"));
        const Bytes planes = PackLevels(*c.page, c.depth, ByteOrder::xth, c.setBitIsInk);
        const std::size_t bands = (height + 7) / 8;
        const std::size_t planeBytes = width * bands;
        ASSERT_EQ(planes.size(), static_cast<std::size_t>(c.depth) * planeBytes);
        constexpr int kXth[4] = {3, 1, 2, 0};  // of each brightness
        const int top = (1 << c.depth) - 1;
        for (int y = 0; y < static_cast<int>(bands) * 8; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at =
                    static_cast<std::size_t>(width - 1 - x) * bands + static_cast<std::size_t>(y / 8);
                const int bit = 7 - y % 8;
                int value = 0;
                for (int plane = 0; plane < c.depth; ++plane)
                    value =
                        value << 1 | ((planes[static_cast<std::size_t>(plane) * planeBytes + at] >> bit) & 1);
                int expected = 0;
                if (y < height) {
                    const int brightness =
                        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] - '0';
                    const bool ink = brightness == 0;
                    expected = c.page == &grey ? kXth[brightness] : ink == c.setBitIsInk ? top : 0;
                }
                ASSERT_EQ(value, expected) << x << ", " << y;
            }
        }
    }
}

TEST(GreyPacking, AOneBitPagesInkIsFullInk) {
    TBitmap page;
    page.SetPixelFormat(TPixelFormat::pf1bit);
    page.SetWidth(4);
    page.SetHeight(1);
    const std::uint8_t pixels[] = {0, 1, 1, 0};
    std::copy(std::begin(pixels), std::end(pixels), page.ScanLine(0));
    EXPECT_EQ(PackLevels(page, 2, ByteOrder::hMsb, true), (Bytes{0xC3}));
    EXPECT_EQ(PackLevels(page, 4, ByteOrder::hLsb, true), (Bytes{0x0F, 0xF0}));
    EXPECT_EQ(PackLevels(page, 1, ByteOrder::hMsb, true), PackPage(page, ByteOrder::hMsb, true));
}

TEST(GreyPng, KeepsTheLevelsInTwoAndFourBitGrey) {
    struct Case {
        int levels;
        std::vector<std::string> rows;
        int bitDepth;
        std::vector<int> grey;
    };
    const Case cases[] = {
        {4, kRows, 2, {255, 170, 85, 0, 255, 255, 0, 255, 255, 255, 255, 85}},
        {16,
         {"0123456789ABCDEF"},
         4,
         {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
    };
    for (const Case& c : cases) {
        TBitmap page;
        Draw(page, c.levels, c.rows);
        for (const bool invert : {false, true}) {
            SCOPED_TRACE(std::to_string(c.levels) + (invert ? " levels, inverted" : " levels"));
            const Bytes file = EncodePngPage(page, invert);
            // The header's bit depth and colour type: grey.
            ASSERT_GT(file.size(), 26u);
            EXPECT_EQ(file[24], c.bitDepth);
            EXPECT_EQ(file[25], PNG_COLOR_TYPE_GRAY);
            int width = 0;
            int height = 0;
            std::vector<int> expected = c.grey;
            if (invert)
                for (int& value : expected) value = 255 - value;
            EXPECT_EQ(ReadPngGrey(file, width, height), expected);
            EXPECT_EQ(width, page.Width());
            EXPECT_EQ(height, page.Height());
        }
    }
}

// netpbm's plain form of a file: "P2", the size, the largest value, then the values.
std::string PlainPnm(const std::filesystem::path& path) {
    std::FILE* pipe = ::popen(("pnmtoplainpnm " + path.string() + " 2>&1").c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) return {};
    std::string plain;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) plain += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << plain;
    // The values alone, a space between them.
    std::string words;
    for (std::size_t at = 0; at < plain.size();) {
        const std::size_t start = plain.find_first_not_of(" \n", at);
        if (start == std::string::npos) break;
        const std::size_t end = plain.find_first_of(" \n", start);
        words += (words.empty() ? "" : " ") + plain.substr(start, end - start);
        at = end;
    }
    return words;
}

TEST_F(GreyPage, PgmHoldsTheLevelsAndNetpbmReadsThem) {
    ScratchDir dir;
    struct Case {
        bool invert;
        std::string plain;
    };
    const Case cases[] = {
        {false, "P2 6 2 3 3 2 1 0 3 3 0 3 3 3 3 1"},
        {true, "P2 6 2 3 0 1 2 3 0 0 3 0 0 0 0 2"},
    };
    for (const Case& c : cases) {
        const auto path = dir / (c.invert ? "inverted.pgm" : "page.pgm");
        WriteBytes(path, EncodePgmPage(page, c.invert));
        EXPECT_EQ(PlainPnm(path), c.plain);
    }
    TBitmap oneBit;
    oneBit.SetPixelFormat(TPixelFormat::pf1bit);
    oneBit.SetWidth(2);
    oneBit.SetHeight(1);
    oneBit.ScanLine(0)[1] = 1;
    WriteBytes(dir / "one.pgm", EncodePgmPage(oneBit, false));
    // netpbm reads a grey map of two levels as a bitmap: 1 is black.
    EXPECT_EQ(PlainPnm(dir / "one.pgm"), "P1 2 1 10");
}

TEST(GreyBooks, RawHeaderNamesTheDepthAndXtchShowsTheGreys) {
    ScratchDir dir;
    TBitmap page;
    Draw(page, 4, {"321033", "033331", "333333", "333333", "333333", "333333", "333333", "333333"});
    struct Case {
        ByteOrder order;
        std::uint8_t flags;
        std::size_t pageBytes;
    };
    for (const Case& c : {Case{ByteOrder::hMsb, 0x20, 16}, Case{ByteOrder::xth, 0x23, 12}}) {
        OutputOptions options;
        options.format = PageFormat::raw;
        options.byteOrder = c.order;
        const std::string path = (dir / "Txt.bin").string();
        {
            auto book = MakeBookFile(options, path, "Txt");
            book->AddPage(page);
            book->Commit();
        }
        const Bytes raw = ReadBytes(path);
        ASSERT_EQ(raw.size(), 16 + c.pageBytes);
        EXPECT_EQ(raw[15], c.flags);
        EXPECT_EQ(raw[12], c.pageBytes);
        EXPECT_EQ(Bytes(raw.begin() + 16, raw.end()), PackLevels(page, 2, c.order, true));
    }

    const std::string path = (dir / "Txt.xtch").string();
    {
        XtcBook book(path, XtcDepth::twoBit);
        book.AddPage(page);
        book.Commit();
    }
    const XtcFile read = ReadXtc(ReadBytes(path));
    ASSERT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(read.pages[0],
              ".21#..\n"
              "#....1\n"
              "......\n"
              "......\n"
              "......\n"
              "......\n"
              "......\n"
              "......\n");
}

}  // namespace
