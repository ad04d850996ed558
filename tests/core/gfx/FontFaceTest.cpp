#include "core/gfx/FontFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <thread>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/gfx/Font.h"
#include "core/text/CodePage.h"
#include "support/PagePicture.h"

namespace {

const std::string kWineSansSerif = "/usr/share/wine/fonts/ms_sans_serif.ttf";

std::shared_ptr<const FontFace> Find(const std::string& name, int height, TFontStyles style = 0,
                                     TFontCharset charset = DEFAULT_CHARSET) {
    return FontFace::Find(FontRequest{name, height, style, charset, TFontPitch::fpDefault, {}});
}

long InkCount(const GlyphImage& glyph) {
    return std::count(glyph.mask.begin(), glyph.mask.end(), 1);
}
bool HasInk(const GlyphImage& glyph) {
    return InkCount(glyph) > 0;
}

// The glyph drawn in its cell, `columns` wide, as rows of '#' and '.'.
std::string CellPicture(const FontFace& face, std::uint8_t ch, int columns) {
    const GlyphImage& glyph = face.Glyph(ch);
    std::string picture;
    for (int y = 0; y < face.CellHeight(); ++y) {
        for (int x = 0; x < columns; ++x) {
            const int gx = x - glyph.left;
            const int gy = y - glyph.top;
            const bool ink = gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height &&
                             glyph.mask[static_cast<std::size_t>(gy) * glyph.width + gx] != 0;
            picture += ink ? '#' : '.';
        }
        picture += '\n';
    }
    return picture;
}

void RequireSansSerifFile() {
    if (!std::filesystem::exists(kWineSansSerif)) GTEST_SKIP() << kWineSansSerif << " is not installed";
}

// Text is drawn from the glyphs' runs of ink, not from their masks: every character, plain and
// in every style, must come out exactly as its mask says.
TEST(FontFaceTest, DrawnCharactersAreExactlyTheirMasks) {
    for (const std::string& name : {TestFontPath(), kWineSansSerif}) {
        if (!std::filesystem::exists(name)) continue;
        for (const TFontStyles style : {TFontStyles{0}, TFontStyles{fsBold}, TFontStyles{fsItalic},
                                        TFontStyles{fsBold | fsItalic | fsUnderline | fsStrikeOut}}) {
            const auto face = Find(name, -13, style);
            for (int ch = 0; ch < 256; ++ch) {
                SCOPED_TRACE(name + " style " + std::to_string(style) + " character " + std::to_string(ch));
                const auto byte = static_cast<std::uint8_t>(ch);
                const int columns = face->Glyph(byte).left + face->Glyph(byte).width + 2;
                TBitmap bmp;
                bmp.SetHeight(face->CellHeight());
                bmp.SetWidth(std::max(columns, 1));
                TCanvas& canvas = bmp.Canvas();
                canvas.Brush().Color = clWhite;
                canvas.FillRect({0, 0, bmp.Width(), bmp.Height()});
                canvas.Brush().Style = TBrushStyle::bsClear;
                canvas.Font().SetName(name);
                canvas.Font().SetHeight(-13);
                canvas.Font().SetStyle(style);
                canvas.Font().SetColor(clBlack);
                canvas.TextOut(0, 0, std::string(1, static_cast<char>(byte)));
                ASSERT_EQ(PagePicture(bmp, clWhite), CellPicture(*face, byte, bmp.Width()));
            }
        }
    }
}

// A glyph wholly on the page is drawn eight pixels at a time, reaching past the page's right
// edge into the next row; one cut by an edge is drawn run by run. Either way its ink lands
// where its mask says and no other pixel changes, over a page of two colours.
TEST(FontFaceTest, DrawnGlyphsChangeNoPixelButTheirInk) {
    const auto face = Find(TestFontPath(), -10, fsUnderline);
    const GlyphImage& glyph = face->Glyph('W');
    constexpr int kWidth = 13;
    constexpr int kHeight = 12;
    const auto picture = [](const TBitmap& bmp) {
        std::string rows;
        for (int y = 0; y < bmp.Height(); ++y, rows += '\n')
            for (int x = 0; x < bmp.Width(); ++x)
                rows += bmp.Pixel(x, y) == clBlack ? '#' : bmp.Pixel(x, y) == clRed ? 'r' : '.';
        return rows;
    };
    struct Place {
        int x;
        int y;
    };
    // Inside; at the right edge (words into the next row); the bottom-right corner (words past
    // the last pixel); cut by each edge; wholly off the page.
    for (const Place place :
         {Place{0, 0}, Place{3, 1}, Place{kWidth - 6, 0}, Place{kWidth - 6, kHeight - 10}, Place{-2, 1},
          Place{1, -3}, Place{kWidth - 4, 1}, Place{2, kHeight - 4}, Place{kWidth, 0}, Place{0, -20}}) {
        SCOPED_TRACE(std::to_string(place.x) + ", " + std::to_string(place.y));
        TBitmap bmp;
        bmp.SetWidth(kWidth);
        bmp.SetHeight(kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) bmp.SetPixel(x, y, (x + 2 * y) % 3 == 0 ? clRed : clWhite);
        TBitmap expected;
        expected.Assign(bmp);
        for (int gy = 0; gy < glyph.height; ++gy)
            for (int gx = 0; gx < glyph.width; ++gx)
                if (glyph.mask[static_cast<std::size_t>(gy * glyph.width + gx)])
                    expected.SetPixel(place.x + glyph.left + gx, place.y + glyph.top + gy, clBlack);
        bmp.Canvas().Font().SetColor(clBlack);
        bmp.Canvas().DrawGlyph(place.x, place.y, glyph);
        EXPECT_EQ(picture(bmp), picture(expected));
    }
}

TEST(FontFaceTest, BitmapFontAlwaysGivesItsOneStrike) {
    for (int height : {-10, 10, -20, 0, 1, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(height);
        TFont font;
        font.SetName(TestFontPath());
        font.SetHeight(height);
        const FontFace& face = font.Face();
        EXPECT_EQ(face.FilePath(), TestFontPath());
        EXPECT_EQ(face.Ascent(), 8);
        EXPECT_EQ(face.Descent(), 2);
        EXPECT_EQ(face.CellHeight(), 10);
        EXPECT_EQ(face.Advance('a'), 6);
        EXPECT_EQ(face.Advance(' '), 6);
    }
}

TEST(FontFaceTest, BitmapGlyphsSitInTheirCell) {
    const auto face = Find(TestFontPath(), -10);
    EXPECT_EQ(CellPicture(*face, 'a', 6),
              "#####.\n#####.\n#####.\n#####.\n#####.\n#####.\n#####.\n#####.\n......\n......\n");
    EXPECT_EQ(CellPicture(*face, '.', 6),
              "......\n......\n......\n......\n......\n......\n##....\n##....\n......\n......\n");
    EXPECT_FALSE(HasInk(face->Glyph(' ')));
    // Drawn once and kept.
    EXPECT_EQ(&face->Glyph('a'), &face->Glyph('a'));
}

// Books are laid out on several threads at once: a face renders glyphs lazily, so no face may be
// shared between threads, and one found on a thread that has ended stays usable.
TEST(FontFaceTest, EveryThreadFindsFacesOfItsOwn) {
    const auto here = Find("DejaVu Sans", -11);
    EXPECT_EQ(Find("DejaVu Sans", -11), here);
    std::shared_ptr<const FontFace> there;
    std::shared_ptr<const FontFace> thereAgain;
    std::thread([&] {
        there = Find("DejaVu Sans", -11);
        thereAgain = Find("DejaVu Sans", -11);
        there->Glyph('W');
    }).join();
    ASSERT_NE(there, nullptr);
    EXPECT_NE(there, here);
    EXPECT_EQ(thereAgain, there);
    EXPECT_EQ(there->FilePath(), here->FilePath());
    EXPECT_EQ(CellPicture(*there, 'W', 12), CellPicture(*here, 'W', 12));
}

TEST(FontFaceTest, BytesAreCharactersOfTheCharsetsCodePage) {
    // 0xC0 is Cyrillic A in code page 1251, which the test font has, and A with grave in 1252,
    // which it lacks; 0x98 is undefined in 1251. A byte without a glyph advances like the
    // font's default glyph and draws nothing.
    const struct {
        TFontCharset charset;
        std::uint8_t byte;
        bool ink;
    } cases[] = {
        {RUSSIAN_CHARSET, 0xC0, true}, {RUSSIAN_CHARSET, 0xFF, true},  {RUSSIAN_CHARSET, 0xA8, true},
        {ANSI_CHARSET, 0xC0, false},   {RUSSIAN_CHARSET, 0x98, false}, {DEFAULT_CHARSET, 0xE0, true},
        {OEM_CHARSET, 0x80, true},     {RUSSIAN_CHARSET, '\t', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "charset " << int(c.charset) << " byte " << int(c.byte));
        const auto face = Find(TestFontPath(), -10, 0, c.charset);
        EXPECT_EQ(face->Advance(c.byte), 6);
        EXPECT_EQ(HasInk(face->Glyph(c.byte)), c.ink);
    }
}

TEST(FontFaceTest, SansSerifStrikesFollowTheHeight) {
    RequireSansSerifFile();
    // Negative heights are compared with each strike's ascent (11, 13, 16), positive ones with
    // its cell (13, 16, 20); ties go to the smaller strike.
    const struct {
        int height;
        int ascent;
        int descent;
    } cases[] = {
        {-11, 11, 2}, {-13, 13, 3}, {-16, 16, 4}, {-12, 11, 2}, {-1, 11, 2}, {-500, 16, 4},
        {13, 11, 2},  {16, 13, 3},  {20, 16, 4},  {18, 13, 3},  {14, 11, 2}, {0, 11, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto face = Find("MS Sans Serif", c.height);
        EXPECT_EQ(face->FilePath(), kWineSansSerif);
        EXPECT_EQ(face->Ascent(), c.ascent);
        EXPECT_EQ(face->Descent(), c.descent);
        EXPECT_GT(face->Advance('a'), 0);
        EXPECT_TRUE(HasInk(face->Glyph('a')));
        EXPECT_TRUE(HasInk(face->Glyph(0xC6)));  // Cyrillic Zhe
    }
}

TEST(FontFaceTest, SansSerifNameIgnoresCase) {
    RequireSansSerifFile();
    EXPECT_EQ(Find("ms sans serif", -11)->FilePath(), kWineSansSerif);
    EXPECT_EQ(Find(TFont::kDefaultName, -11)->FilePath(), kWineSansSerif);
}

TEST(FontFaceTest, OutlineFontUsesWindowsMetrics) {
    // DejaVu Sans: usWinAscent 1901, usWinDescent 483 in 2048 units an em.
    const struct {
        int height;
        int ascent;
        int descent;
    } cases[] = {{-11, 10, 3}, {13, 10, 3}, {-20, 19, 5}, {24, 19, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto face = Find("DejaVu Sans", c.height);
        EXPECT_NE(face->FilePath().find("DejaVuSans.ttf"), std::string::npos) << face->FilePath();
        EXPECT_EQ(face->Ascent(), c.ascent);
        EXPECT_EQ(face->Descent(), c.descent);
    }
}

TEST(FontFaceTest, UnusableNamesFallBackToDejaVuSans) {
    const std::string fixtures = FOLIMAR_TEST_FIXTURES;
    for (const std::string& name : std::vector<std::string>{"No Such Family Anywhere", "/no/such/font.ttf",
                                                            fixtures + "/make_test_font.py", fixtures}) {
        SCOPED_TRACE(name);
        const auto face = Find(name, -11);
        EXPECT_NE(face->FilePath().find("DejaVuSans"), std::string::npos) << face->FilePath();
        EXPECT_EQ(face->CellHeight(), 13);
        EXPECT_TRUE(HasInk(face->Glyph('W')));
    }
}

TEST(FontFaceTest, OutlineFontDrawsCyrillicAndSkipsUndefinedBytes) {
    for (int height : {-11, -40}) {
        SCOPED_TRACE(height);
        const auto face = Find("DejaVu Sans", height, 0, RUSSIAN_CHARSET);
        for (int byte = 0xC0; byte <= 0xFF; ++byte) {
            SCOPED_TRACE(byte);
            EXPECT_GT(face->Advance(byte), 0);
            EXPECT_TRUE(HasInk(face->Glyph(byte)));
        }
        EXPECT_GT(face->Advance(0x98), 0);
        EXPECT_FALSE(HasInk(face->Glyph(0x98)));
        const GlyphImage& a = face->Glyph('a');
        EXPECT_GE(a.top, 0);
        // Round bottoms may overshoot the baseline by a pixel.
        EXPECT_LE(a.top + a.height, face->Ascent() + 1);
    }
}

TEST(FontFaceTest, BoldComesFromABoldFaceOrIsMadeUp) {
    const auto dejaVuBold = Find("DejaVu Sans", -11, fsBold);
    EXPECT_NE(dejaVuBold->FilePath().find("Bold"), std::string::npos) << dejaVuBold->FilePath();

    // The bitmap font has no bold: every glyph is drawn twice a pixel apart and advances one more.
    const auto regular = Find(TestFontPath(), -10);
    const auto bold = Find(TestFontPath(), -10, fsBold);
    for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(bold->Advance(byte), regular->Advance(byte) + 1) << byte;
    EXPECT_EQ(CellPicture(*bold, 'a', 7),
              "######.\n######.\n######.\n######.\n######.\n######.\n######.\n######.\n.......\n.......\n");
    EXPECT_EQ(CellPicture(*bold, '.', 7),
              ".......\n.......\n.......\n.......\n.......\n.......\n###....\n###....\n.......\n.......\n");

    // A font file named by its path has no bold sibling: its outlines are made heavier.
    const std::string dejaVu = Find("DejaVu Sans", -20)->FilePath();
    const auto plainOutline = Find(dejaVu, -20);
    const auto boldOutline = Find(dejaVu, -20, fsBold);
    EXPECT_EQ(boldOutline->FilePath(), dejaVu);
    EXPECT_GT(boldOutline->Advance('m'), plainOutline->Advance('m'));
    EXPECT_GT(InkCount(boldOutline->Glyph('m')), InkCount(plainOutline->Glyph('m')));
}

TEST(FontFaceTest, ItalicIsMadeUpWhenTheFontHasNone) {
    const auto face = Find(TestFontPath(), -10, fsItalic);
    EXPECT_EQ(face->Advance('a'), 6);
    EXPECT_EQ(CellPicture(*face, 'a', 7),
              ".#####.\n.#####.\n.#####.\n.#####.\n#####..\n#####..\n#####..\n#####..\n.......\n.......\n");

    // An upright outline leans right: the top of the "l" stands right of its foot.
    const std::string dejaVu = Find("DejaVu Sans", -20)->FilePath();
    const auto upright = Find(dejaVu, -20);
    const auto slanted = Find(dejaVu, -20, fsItalic);
    EXPECT_EQ(slanted->Advance('l'), upright->Advance('l'));
    EXPECT_EQ(upright->Glyph('l').width, 2);
    EXPECT_GT(slanted->Glyph('l').width, 3);
}

TEST(FontFaceTest, UnderlineAndStrikeOutCrossTheWholeAdvance) {
    const auto face = Find(TestFontPath(), -10, fsUnderline | fsStrikeOut);
    EXPECT_EQ(CellPicture(*face, '.', 6),
              "......\n......\n......\n......\n......\n######\n##....\n##....\n......\n######\n");
    EXPECT_EQ(CellPicture(*face, ' ', 6),
              "......\n......\n......\n......\n......\n######\n......\n......\n......\n######\n");
    // A byte without a glyph is still underlined across its advance.
    EXPECT_EQ(CellPicture(*face, 0x98, 6), CellPicture(*face, ' ', 6));

    for (int height : {-11, -100}) {
        SCOPED_TRACE(height);
        const auto outline = Find("DejaVu Sans", height, fsUnderline);
        const GlyphImage& glyph = outline->Glyph('o');
        EXPECT_EQ(glyph.left, 0);
        EXPECT_EQ(glyph.width, outline->Advance('o'));
        EXPECT_LE(glyph.top + glyph.height, outline->CellHeight());
        // Some row below the baseline is inked from end to end.
        bool fullRow = false;
        for (int y = std::max(0, outline->Ascent() - glyph.top); y < glyph.height; ++y) {
            const auto row = glyph.mask.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width;
            fullRow = fullRow || std::all_of(row, row + glyph.width, [](std::uint8_t m) { return m != 0; });
        }
        EXPECT_TRUE(fullRow);
    }
}

TEST(FontFaceTest, EqualRequestsShareOneFace) {
    const auto first = Find("DejaVu Sans", -11);
    EXPECT_EQ(first.get(), Find("DejaVu Sans", -11).get());
    EXPECT_NE(first.get(), Find("DejaVu Sans", -12).get());
    EXPECT_NE(first.get(), Find("DejaVu Sans", -11, fsBold).get());

    TFont a;
    TFont b;
    a.SetName(TestFontPath());
    b.SetName(TestFontPath());
    EXPECT_EQ(&a.Face(), &b.Face());
}

TEST(FontFaceTest, HugeSizesAreCapped) {
    for (int height : {-100000, 100000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(height);
        const auto face = Find("DejaVu Sans", height);
        EXPECT_GT(face->CellHeight(), 1000);
        EXPECT_LT(face->CellHeight(), 1300);
        const GlyphImage& glyph = face->Glyph('W');
        EXPECT_TRUE(HasInk(glyph));
        EXPECT_LT(glyph.width, 2048);
    }
}

TEST(FontFaceTest, DefaultCharsetFollowsTheSystemCodePage) {
    // 0xC0 is a Cyrillic letter the test font has in 1251, a Latin one it lacks in 1252.
    EXPECT_TRUE(HasInk(Find(TestFontPath(), -10)->Glyph(0xC0)));
    SetSystemCodePage(1252);
    EXPECT_FALSE(HasInk(Find(TestFontPath(), -10)->Glyph(0xC0)));
    SetSystemCodePage(99999);
    EXPECT_THROW(Find(TestFontPath(), -10), Exception);
    SetSystemCodePage(1251);
    EXPECT_TRUE(HasInk(Find(TestFontPath(), -10)->Glyph(0xC0)));
}

}  // namespace
