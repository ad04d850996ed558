// The packed bytes of one small page, worked out by hand for every byte order and polarity,
// and the per-page text and netpbm files made of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/pages/PagePacker.h"
#include "core/pages/PbmPage.h"
#include "core/pages/XbmPage.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// 10 x 9: a width that leaves a byte part used, a height that leaves a band part used.
const std::vector<std::string> kPage = {
    "##........",  //
    "........##",  //
    "#.#.#.#.#.",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "#........#",  //
};

class PackedPage : public ::testing::Test {
protected:
    void SetUp() override { DrawPicture(page, kPage); }
    TBitmap page;
};

TEST_F(PackedPage, EveryByteOrderAndPolarity) {
    struct Case {
        ByteOrder order;
        bool setBitIsInk;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        // Two bytes a row; the six bits past the tenth pixel are always 0.
        {ByteOrder::hMsb,
         true,
         {0xC0, 0x00, 0x00, 0xC0, 0xAA, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40}},
        {ByteOrder::hMsb,
         false,
         {0x3F, 0xC0, 0xFF, 0x00, 0x55, 0x40, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0,
          0x7F, 0x80}},
        {ByteOrder::hLsb,
         true,
         {0x03, 0x00, 0x00, 0x03, 0x55, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x02}},
        {ByteOrder::hLsb,
         false,
         {0xFC, 0x03, 0xFF, 0x00, 0xAA, 0x02, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03,
          0xFE, 0x01}},
        // A byte a column in two bands; the second band holds row 8 alone, in bit 0.
        {ByteOrder::vLsb, true, {0x05, 0x01, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00, 0x06, 0x02,  //
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {ByteOrder::vLsb, false, {0xFA, 0xFE, 0xFB, 0xFF, 0xFB, 0xFF, 0xFB, 0xFF, 0xF9, 0xFD,  //
                                  0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ByteOrderName(c.order)) + (c.setBitIsInk ? " ink" : " inverted"));
        EXPECT_EQ(PackedPageBytes(10, 9, c.order), c.bytes.size());
        EXPECT_EQ(PackPage(page, c.order, c.setBitIsInk), c.bytes);
    }
}

TEST_F(PackedPage, WholeBytesAndWholeBands) {
    // 16 x 8: no padding anywhere, so every bit is a pixel.
    TBitmap wide;
    const std::string paper(16, '.');
    DrawPicture(wide, {"#......#.......#", paper, paper, paper, paper, paper, paper, "...............#"});
    EXPECT_EQ(PackPage(wide, ByteOrder::hMsb, true),
              (Bytes{0x81, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}));
    EXPECT_EQ(PackPage(wide, ByteOrder::hLsb, true),
              (Bytes{0x81, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80}));
    const Bytes columns = PackPage(wide, ByteOrder::vLsb, true);
    ASSERT_EQ(columns.size(), 16u);
    EXPECT_EQ(columns[0], 0x01);
    EXPECT_EQ(columns[7], 0x01);
    EXPECT_EQ(columns[15], 0x81);
}

TEST_F(PackedPage, RowsPackedManyPixelsAtATime) {
    // 61 pixels: a block of 32, three of 8 and five left over, each half with ink at 0, 8,
    // 16, 17, 24 and 28 of it.
    TBitmap row;
    DrawPicture(row, {"#.......#.......##......#...#..."
                      "#.......#.......##......#...#"});
    EXPECT_EQ(PackPage(row, ByteOrder::hMsb, true), (Bytes{0x80, 0x80, 0xC0, 0x88, 0x80, 0x80, 0xC0, 0x88}));
    EXPECT_EQ(PackPage(row, ByteOrder::hLsb, true), (Bytes{0x01, 0x01, 0x03, 0x11, 0x01, 0x01, 0x03, 0x11}));
    EXPECT_EQ(PackPage(row, ByteOrder::hMsb, false), (Bytes{0x7F, 0x7F, 0x3F, 0x77, 0x7F, 0x7F, 0x3F, 0x70}));
}

// Every width takes its own mix of whole blocks of pixels and pixels left over, and a row's
// last pixels are read differently on the page's last row: each page size, in every order and
// polarity, from a one-bit page and from the four-bit page the layout draws, packs as the
// pixels say one by one.
TEST(PackedPageSizes, EveryWidthPacksPixelByPixel) {
    for (const int width : {1, 5, 8, 13, 31, 32, 33, 61, 64, 100, 131}) {
        for (const int height : {1, 3, 9}) {
            // Ink where a pattern that repeats neither every 8 nor every 32 pixels says.
            const auto ink = [width](int x, int y) {
                return (x * 7 + y * 3 + x / 5) % 11 < 4 || x == width - 1;
            };
            TBitmap oneBit;
            TBitmap fourBit;
            fourBit.SetWidth(width);
            fourBit.SetHeight(height);
            fourBit.Canvas().Brush().Color = clAqua;
            std::vector<std::string> rows;
            for (int y = 0; y < height; ++y) {
                rows.emplace_back();
                for (int x = 0; x < width; ++x) {
                    rows.back() += ink(x, y) ? '#' : '.';
                    fourBit.SetPixel(x, y, ink(x, y) ? clBlack : clAqua);
                }
            }
            DrawPicture(oneBit, rows);
            for (const ByteOrder order : {ByteOrder::hMsb, ByteOrder::hLsb, ByteOrder::vLsb}) {
                for (const bool setBitIsInk : {true, false}) {
                    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " " +
                                 std::string(ByteOrderName(order)) + (setBitIsInk ? "" : " inverted"));
                    Bytes expected(PackedPageBytes(width, height, order), 0);
                    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) {
                            if (ink(x, y) != setBitIsInk) continue;
                            if (order == ByteOrder::vLsb)
                                expected[static_cast<std::size_t>(y / 8 * width + x)] |= 1 << (y % 8);
                            else
                                expected[y * rowBytes + static_cast<std::size_t>(x / 8)] |=
                                    order == ByteOrder::hMsb ? 0x80 >> (x % 8) : 1 << (x % 8);
                        }
                    }
                    EXPECT_EQ(PackPage(oneBit, order, setBitIsInk), expected);
                    EXPECT_EQ(PackPage(fourBit, order, setBitIsInk), expected);
                }
            }
        }
    }
}

TEST_F(PackedPage, FourBitPageTakesTheBrushColourAsPaper) {
    TBitmap coloured;
    coloured.SetWidth(10);
    coloured.SetHeight(9);
    coloured.Canvas().Brush().Color = clWhite;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) coloured.SetPixel(x, y, kPage[y][x] == '#' ? clRed : clWhite);
    EXPECT_EQ(PackPage(coloured, ByteOrder::hMsb, true), PackPage(page, ByteOrder::hMsb, true));
}

TEST_F(PackedPage, PbmIsP4WithInkSetAndNetpbmReadsIt) {
    const Bytes pbm = EncodePbmPage(page, false);
    const std::string header = "P4\n10 9\n";
    ASSERT_EQ(std::string(pbm.begin(), pbm.begin() + header.size()), header);
    EXPECT_EQ(Bytes(pbm.begin() + header.size(), pbm.end()), PackPage(page, ByteOrder::hMsb, true));

    ScratchDir dir;
    for (const bool invert : {false, true}) {
        const auto path = dir / (invert ? "inverted.pbm" : "page.pbm");
        const Bytes file = EncodePbmPage(page, invert);
        WriteAll(path, std::string(file.begin(), file.end()));
        // netpbm's plain form: "P1", the size, then 1 for every black pixel.
        std::FILE* pipe = ::popen(("pnmtoplainpnm " + path.string() + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string plain;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) plain += buffer;
        ASSERT_EQ(::pclose(pipe), 0) << plain;
        ASSERT_EQ(plain.rfind("P1\n10 9\n", 0), 0u) << plain;
        std::string picture;
        for (const char c : plain.substr(8))
            if (c == '0' || c == '1') picture += (c == '1') != invert ? '#' : '.';
        std::string expected;
        for (const auto& row : kPage) expected += row;
        EXPECT_EQ(picture, expected) << (invert ? "inverted" : "plain");
    }
}

TEST_F(PackedPage, XbmIsCTextInTheXOrder) {
    const Bytes xbm = EncodeXbmPage(page, "Book 1-00002", false);
    EXPECT_EQ(std::string(xbm.begin(), xbm.end()),
              "#define Book_1_00002_width 10\n"
              "#define Book_1_00002_height 9\n"
              "static unsigned char Book_1_00002_bits[] = {\n"
              "   0x03, 0x00, 0x00, 0x03, 0x55, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
              "   0x00, 0x00, 0x00, 0x00, 0x01, 0x02,\n"
              "};\n");
    const Bytes inverted = EncodeXbmPage(page, "x", true);
    EXPECT_NE(std::string(inverted.begin(), inverted.end()).find("   0xfc, 0x03, 0xff, 0x00, 0xaa, 0x02,"),
              std::string::npos);
}

TEST(CIdentifier, AnyNameBecomesOne) {
    EXPECT_EQ(CIdentifier("Txt"), "Txt");
    EXPECT_EQ(CIdentifier("my book-1.v2"), "my_book_1_v2");
    EXPECT_EQ(CIdentifier("1st"), "p1st");
    EXPECT_EQ(CIdentifier(""), "p");
    EXPECT_EQ(CIdentifier("Книга"), std::string(10, '_'));
    // The first and last of each range, and the characters just outside them.
    EXPECT_EQ(CIdentifier("azAZ09_"), "azAZ09_");
    EXPECT_EQ(CIdentifier("x`{@[/:"), "x______");
}

}  // namespace
