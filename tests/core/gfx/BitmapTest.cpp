#include "core/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include "core/gfx/Canvas.h"
#include "support/PagePicture.h"

namespace {

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        bmp.SetHeight(4);
        bmp.SetWidth(6);
        bmp.Canvas().Brush().Color = clWhite;
        bmp.Canvas().FillRect({0, 0, 6, 4});
    }
    TBitmap bmp;
};

TEST_F(BitmapTest, FillRectLeavesTheRightAndBottomEdgesOut) {
    bmp.Canvas().Brush().Color = clBlack;
    bmp.Canvas().FillRect({1, 1, 3, 3});
    bmp.Canvas().FillRect({5, 3, 9, 9});  // clipped at the image's edges
    EXPECT_EQ(PagePicture(bmp, clWhite),
              "......\n"
              ".##...\n"
              ".##...\n"
              ".....#\n");
}

TEST_F(BitmapTest, PaletteColoursAreKeptAndOthersTakeTheNearestEntry) {
    struct Case {
        TColor given;
        TColor shown;
    };
    for (const Case c : {Case{clAqua, clAqua}, Case{clRed, clRed}, Case{0x0000F0, clRed},
                         Case{clWindowText, clBlack}, Case{0xC8C8C8, 0xC0C0C0}}) {
        bmp.SetPixel(0, 0, c.given);
        EXPECT_EQ(bmp.Pixel(0, 0), c.shown) << std::hex << c.given;
    }
    EXPECT_EQ(bmp.Pixel(6, 0), -1);
}

TEST_F(BitmapTest, OneBitKeepsBackgroundAndInkThenMaskMakesThemWhiteAndBlack) {
    bmp.Canvas().Font().SetColor(clRed);
    bmp.SetPixel(1, 1, clRed);
    bmp.SetPixel(2, 2, clAqua);  // neither ink nor background: shown as ink
    bmp.SetPixelFormat(TPixelFormat::pf1bit);
    EXPECT_EQ(bmp.Palette(), (std::vector<TColor>{clRed, clWhite}));
    EXPECT_EQ(bmp.Pixel(1, 1), clRed);
    EXPECT_EQ(bmp.Pixel(2, 2), clRed);
    EXPECT_EQ(bmp.Pixel(0, 0), clWhite);

    bmp.Mask(bmp.Canvas().Brush().Color);
    EXPECT_EQ(bmp.Palette(), (std::vector<TColor>{clBlack, clWhite}));
    EXPECT_EQ(PagePicture(bmp, clWhite),
              "......\n"
              ".#....\n"
              "..#...\n"
              "......\n");
}

TEST_F(BitmapTest, ResizingKeepsTheSharedPixelsAndAssignKeepsTheCanvas) {
    bmp.SetPixel(1, 1, clBlack);
    bmp.SetWidth(3);
    EXPECT_EQ(bmp.Pixel(1, 1), clBlack);
    bmp.SetWidth(-4);
    EXPECT_TRUE(bmp.Empty());

    TBitmap other;
    other.SetWidth(2);
    other.SetHeight(2);
    other.SetTransparent(true);
    bmp.Canvas().Brush().Color = clAqua;
    bmp.Assign(other);
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_TRUE(bmp.Transparent());
    EXPECT_EQ(bmp.Canvas().Brush().Color, clAqua);
}

TEST_F(BitmapTest, TextIsDrawnInTheFontColourAndClippedAtTheEdges) {
    TCanvas& canvas = bmp.Canvas();
    canvas.Font().SetName(TestFontPath());
    canvas.Font().SetColor(clBlack);
    canvas.Brush().Style = TBrushStyle::bsClear;
    EXPECT_EQ(canvas.TextWidth("ab"), 12);
    EXPECT_EQ(canvas.TextHeight("a"), 10);
    canvas.TextOut(3, -5, "a");
    EXPECT_EQ(PagePicture(bmp, clWhite),
              "...###\n"
              "...###\n"
              "...###\n"
              "......\n");
}

// Found by fuzzing: drawing onto an image with no columns, or from left of its edge, made
// pointers outside the pixels.
TEST_F(BitmapTest, TextLeftOfTheImageOrOnAnImageWithoutColumnsTouchesOnlyVisiblePixels) {
    TCanvas& canvas = bmp.Canvas();
    canvas.Font().SetName(TestFontPath());
    canvas.Font().SetColor(clBlack);
    canvas.Brush().Style = TBrushStyle::bsClear;
    canvas.TextOut(-3, -5, "a");
    EXPECT_EQ(PagePicture(bmp, clWhite),
              "##....\n"
              "##....\n"
              "##....\n"
              "......\n");

    bmp.SetWidth(0);
    canvas.TextOut(0, 0, "a");
    canvas.TextOut(-3, 1, "a");
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_EQ(bmp.Height(), 4);
}

}  // namespace
