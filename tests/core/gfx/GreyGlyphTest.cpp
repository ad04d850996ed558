// Anti-aliased glyphs: every pixel against FreeType's own coverage of the same outline, the
// one-bit cut at a threshold, bitmap fonts at any depth, and grey glyphs drawn on a grey page.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/gfx/FontFace.h"
#include "support/PagePicture.h"

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kEm = 14;

// FreeType's coverage of a character, loaded with the given flags and rendered to 256 greys.
struct Coverage {
    // left counts from the pen and bitmapTop counts up from the baseline to the top row, whereas a
    // GlyphImage's top counts down from the top of the cell.
    int left = 0;
    int bitmapTop = 0;
    int width = 0;
    int rows = 0;
    std::vector<int> values;
};

// Opens a library and a face of its own, so the result owes nothing to FontFace. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value.
Coverage FreeTypeCoverage(char ch, FT_Int32 loadFlags) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Coverage coverage;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, kDejaVu.c_str(), 0, &face), 0);
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, kEm), 0);
    EXPECT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(ch), loadFlags), 0);
    EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    coverage.left = face->glyph->bitmap_left;
    coverage.bitmapTop = face->glyph->bitmap_top;
    coverage.width = static_cast<int>(bitmap.width);
    coverage.rows = static_cast<int>(bitmap.rows);
    // The pitch is the distance in bytes between rows and may exceed the width; stepping by it
    // skips the padding and leaves values with width * rows entries, indexed like a glyph's mask.
    // They are copied because the buffer goes with the face.
    for (int y = 0; y < coverage.rows; ++y)
        for (int x = 0; x < coverage.width; ++x)
            coverage.values.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return coverage;
}

std::shared_ptr<const FontFace> Face(const std::string& path, int height, const GlyphRendering& rendering) {
    return FontFace::Find(FontRequest{path, height, 0, DEFAULT_CHARSET, TFontPitch::fpDefault, rendering});
}

class GreyGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    }
};

TEST_F(GreyGlyphs, EveryPixelIsFreeTypesCoverageThroughTheGamma) {
    struct Case {
        int levels;
        double gamma;
        Hinting hinting;
        FT_Int32 loadFlags;
    };
    // Standard hinting is expected to give the same outline as light. A gamma above 1 darkens
    // partly covered pixels and one below 1 lightens them: 0.5 squares the coverage.
    const Case cases[] = {
        {4, 1.8, Hinting::standard, FT_LOAD_TARGET_LIGHT}, {4, 1.0, Hinting::light, FT_LOAD_TARGET_LIGHT},
        {16, 1.0, Hinting::none, FT_LOAD_NO_HINTING},      {16, 2.2, Hinting::full, FT_LOAD_TARGET_NORMAL},
        {16, 0.5, Hinting::light, FT_LOAD_TARGET_LIGHT},
    };
    for (const Case& c : cases) {
        const auto face = Face(kDejaVu, -kEm, GlyphRendering{c.levels, c.hinting, 0, c.gamma});
        for (const char ch : {'a', 'W', 'g', '/'}) {
            SCOPED_TRACE(std::to_string(c.levels) + " levels, gamma " + std::to_string(c.gamma) + ", " +
                         std::string(HintingName(c.hinting)) + ", '" + ch + "'");
            const Coverage coverage = FreeTypeCoverage(ch, c.loadFlags);
            const GlyphImage& glyph = face->Glyph(static_cast<std::uint8_t>(ch));
            ASSERT_EQ(glyph.width, coverage.width);
            ASSERT_EQ(glyph.height, coverage.rows);
            EXPECT_EQ(glyph.left, coverage.left);
            // Turns a height above the baseline into a distance from the cell's top: an ascent of
            // 13 and a bitmapTop of 8 would give 5.
            EXPECT_EQ(glyph.top, face->Ascent() - coverage.bitmapTop);
            EXPECT_EQ(glyph.fullInk, c.levels - 1);
            // Without a level strictly between none and full, a plain one-bit drawing could pass
            // as well.
            bool partly = false;
            for (std::size_t i = 0; i < coverage.values.size(); ++i) {
                const double ink = std::pow(coverage.values[i] / 255.0, 1.0 / c.gamma);
                const long expected = std::lround(ink * (c.levels - 1));
                ASSERT_EQ(glyph.mask[i], expected) << "pixel " << i << ", coverage " << coverage.values[i];
                partly = partly || (expected > 0 && expected < c.levels - 1);
            }
            EXPECT_TRUE(partly) << "no grey pixel: the case shows nothing";
        }
    }
}

TEST_F(GreyGlyphs, AThresholdCutsTheCoverageIntoOneBit) {
    // The cut is inclusive: 1 inks every pixel with any coverage, 128 turns 127 into 0 and 128
    // into 1, and 255 keeps only full coverage.
    for (const int threshold : {1, 128, 255}) {
        const auto face = Face(kDejaVu, -kEm, GlyphRendering{2, Hinting::light, threshold, 1.0});
        const Coverage coverage = FreeTypeCoverage('e', FT_LOAD_TARGET_LIGHT);
        const GlyphImage& glyph = face->Glyph('e');
        ASSERT_EQ(glyph.mask.size(), coverage.values.size());
        for (std::size_t i = 0; i < coverage.values.size(); ++i)
            ASSERT_EQ(glyph.mask[i], coverage.values[i] >= threshold ? 1 : 0) << threshold << " pixel " << i;
    }
}

// The default rendering serves as the one-bit reference. Its ink must become full ink, 3 with 4
// levels or 15 with 16, and its blanks 0, whatever the gamma of 1.8 does to outlines.
TEST(GreyBitmapFont, StaysCrispAtEveryDepth) {
    const auto mono = Face(TestFontPath(), -8, GlyphRendering{});
    for (const int levels : {4, 16}) {
        const auto grey = Face(TestFontPath(), -8, GlyphRendering{levels, Hinting::standard, 0, 1.8});
        for (const std::uint8_t ch : {'A', 'g', '#'}) {
            const GlyphImage& expected = mono->Glyph(ch);
            const GlyphImage& glyph = grey->Glyph(ch);
            ASSERT_EQ(glyph.mask.size(), expected.mask.size());
            for (std::size_t i = 0; i < glyph.mask.size(); ++i)
                ASSERT_EQ(glyph.mask[i], expected.mask[i] ? levels - 1 : 0) << levels << " levels, " << ch;
        }
    }
}

// Glyphs of 4 levels drawn on a page of 4 and of 16: the darker pixel wins where they overlap,
// the levels are scaled to the page's, and a glyph past the page's edge is cut there.
TEST(GreyCanvas, OverlappingGlyphsKeepTheDarkerAndAreClipped) {
    GlyphImage glyph;
    glyph.width = 4;
    glyph.height = 1;
    glyph.mask = {1, 2, 3, 0};
    glyph.fullInk = 3;
    glyph.FindInk();
    struct Case {
        int levels;
        std::vector<int> row;
    };
    // Rows hold page indices, 0 black and levels - 1 white, so ink is subtracted. The greater ink
    // per column is 2, 3, 2, 3, 0, which on 4 levels leaves 1, 0, 1, 0, 3. On 16 levels each step
    // of ink counts 5, so 2 becomes 15 - 10 = 5.
    const Case cases[] = {
        {4, {1, 0, 1, 0, 3}},
        {16, {5, 0, 5, 0, 15}},
    };
    for (const Case& c : cases) {
        TBitmap page;
        page.SetGreyLevels(c.levels);
        page.SetWidth(5);
        page.SetHeight(1);
        page.Canvas().Brush().Color = clWhite;
        page.Canvas().FillRect({0, 0, 5, 1});
        page.Canvas().DrawGlyph(-1, 0, glyph);  // 2, 3, 0 at columns 0 to 2
        page.Canvas().DrawGlyph(1, 0, glyph);   // 1, 2, 3 at columns 1 to 3
        std::vector<int> row;
        for (int x = 0; x < 5; ++x) row.push_back(page.IndexAt(x, 0));
        EXPECT_EQ(row, c.row) << c.levels << " levels";
        EXPECT_EQ(page.Pixel(4, 0), clWhite);
        EXPECT_EQ(page.Pixel(1, 0), clBlack);
    }
}

}  // namespace
