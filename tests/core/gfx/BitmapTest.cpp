/*
 * Checks how a bitmap stores colours, changes size, reduces to one bit and masks, and how its
 * canvas fills areas and draws text. Tests on the shared image start with a white page, 6 wide and
 * 4 high, change it through the canvas or SetPixel, then compare single pixels or a picture with
 * '.' for white paper and '#' for ink. Order matters in the one-bit tests: font and brush colours
 * are set before SetPixelFormat, which builds the two-colour palette from them, and Mask comes
 * after that.
 */
#include "core/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gfx/Canvas.h"
#include "support/PagePicture.h"

namespace {

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        bmp.SetHeight(4);
        bmp.SetWidth(6);
        // The brush stays white after the fill, so a test that leaves it alone reduces the page
        // with white as its background.
        bmp.Canvas().Brush().Color = clWhite;
        bmp.Canvas().FillRect({0, 0, 6, 4});
    }
    TBitmap bmp;
};

TEST_F(BitmapTest, FillRectLeavesTheRightAndBottomEdgesOut) {
    bmp.Canvas().Brush().Color = clBlack;
    bmp.Canvas().FillRect({1, 1, 3, 3});
    // Of columns 5 to 8 and rows 3 to 8, only pixel (5, 3) lies inside the image.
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
    // Red is the low byte: 0x0000F0 is 0x0F short of clRed but 0x70 from maroon, 0x000080.
    // 0xC8C8C8 is 8 from 0xC0C0C0 in each channel and 0x37 from white.
    for (const Case c : {Case{clAqua, clAqua}, Case{clRed, clRed}, Case{0x0000F0, clRed},
                         Case{clWindowText, clBlack}, Case{0xC8C8C8, 0xC0C0C0}}) {
        bmp.SetPixel(0, 0, c.given);
        EXPECT_EQ(bmp.Pixel(0, 0), c.shown) << std::hex << c.given;
    }
    // Column 6 is one past the last; reading there gives -1, not a colour.
    EXPECT_EQ(bmp.Pixel(6, 0), -1);
}

TEST_F(BitmapTest, OneBitKeepsBackgroundAndInkThenMaskMakesThemWhiteAndBlack) {
    bmp.Canvas().Font().SetColor(clRed);
    bmp.SetPixel(1, 1, clRed);
    bmp.SetPixel(2, 2, clAqua);  // neither ink nor background: shown as ink
    bmp.SetPixelFormat(TPixelFormat::pf1bit);
    // Entry 0 is the ink and entry 1 the background, an order that the ScanLine check in the next
    // test also relies on.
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

// A packer may read a four-bit page as it is only where reducing it to one bit and masking it
// would leave the brush's pixels, and only those, as paper.
TEST_F(BitmapTest, MaskKeepsBrushAsPaperOnlyWhereTheMaskDoes) {
    struct Case {
        const char* name;
        TColor brush;
        TColor ink;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"black on white", clWhite, clBlack, true},
        {"red on aqua", clAqua, clRed, true},
        {"ink of the paper's colour: all paper", clWhite, clWhite, false},
        {"ink of a colour that shows as the paper's", clWhite, 0xFEFEFE, false},
        // Half way between black (the paper's nearest colour) and maroon (the ink): the mask
        // takes the ink for the transparent colour and swaps the two.
        {"a brush as near the ink as the paper", 0x000040, 0x000080, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap page;
        page.SetWidth(2);
        page.SetHeight(1);
        page.Canvas().Brush().Color = c.brush;
        page.Canvas().Font().SetColor(c.ink);
        page.SetPixel(0, 0, c.brush);
        // With ink and paper alike, a black pixel stands in for the text; the reduction shows it
        // in the ink colour, so it turns into paper.
        page.SetPixel(1, 0, c.ink == c.brush ? clBlack : c.ink);
        // Ask before SetPixelFormat: for a one-bit image the answer is false whatever the colours.
        EXPECT_EQ(page.MaskKeepsBrushAsPaper(c.brush), c.keeps);

        page.SetPixelFormat(TPixelFormat::pf1bit);
        page.Mask(c.brush);
        const bool kept = page.ScanLine(0)[0] == 1 && page.ScanLine(0)[1] == 0;
        EXPECT_EQ(kept, c.keeps) << "the mask itself";
        EXPECT_FALSE(page.MaskKeepsBrushAsPaper(c.brush)) << "a one-bit image";
    }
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
    // Size and transparency come from the other bitmap, while the aqua brush set just before
    // survives.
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
    // The letter's ink is 5 columns by 8 rows. From y = -5 its last three rows land on rows 0 to
    // 2, and from x = 3 its last two columns fall off the right edge.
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
