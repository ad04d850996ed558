#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/gfx/Font.h"
#include "core/gfx/FontFace.h"
#include "core/legibility/LetterShapes.h"
#include "core/render/PageParams.h"
#include "tests/support/PagePicture.h"

namespace {

// A glyph drawn by hand: '#' ink, '.' paper, its cell's top-left corner at (left, top).
GlyphImage Glyph(const std::vector<std::string>& rows, int left = 0, int top = 0) {
    GlyphImage image;
    image.left = left;
    image.top = top;
    image.height = static_cast<int>(rows.size());
    image.width = static_cast<int>(rows.front().size());
    for (const std::string& row : rows)
        for (const char c : row) image.mask.push_back(c == '#' ? 1 : 0);
    return image;
}

// A block of ink with its first `cleared` pixels left blank: two of them differ in as many
// pixels as their counts of blanks do.
GlyphImage Block(int side, int cleared) {
    GlyphImage image;
    image.width = side;
    image.height = side;
    image.mask.assign(static_cast<std::size_t>(side * side), 1);
    for (int k = 0; k < cleared; ++k) image.mask[static_cast<std::size_t>(k)] = 0;
    return image;
}

TEST(LetterShapes, DifferenceCountsInkOfOneGlyphOnlyWherePagesPlaceThem) {
    const GlyphImage square = Glyph({"##", "##"});
    EXPECT_EQ(LetterShapes::Difference(square, square), 0);
    EXPECT_EQ(LetterShapes::Difference(square, Glyph({"##", "#."})), 1);
    // The same shape a column to the right, or a row lower, is a different glyph.
    EXPECT_EQ(LetterShapes::Difference(square, Glyph({"##", "##"}, 1, 0)), 4);
    EXPECT_EQ(LetterShapes::Difference(square, Glyph({"##", "##"}, 0, 1)), 4);
    // A grey glyph's pixel is ink from half its full ink up.
    GlyphImage grey = Glyph({"##", "##"});
    grey.fullInk = 3;
    grey.mask = {3, 2, 1, 0};
    EXPECT_EQ(LetterShapes::Difference(square, grey), 2);
}

TEST(LetterShapes, LettersAreAlikeWhenTheSizeLosesWhatTheFontDrawsApart) {
    // At 4 times the size the font promises 16 times the pixels: two lower-case letters that
    // differ in 48 there should differ in 3 on the page.
    struct Case {
        const char* name;
        char32_t first;
        char32_t second;
        int smallDifference;
        int largeDifference;
        bool alike;
    };
    const std::vector<Case> cases = {
        {"capitals one pixel apart", U'A', U'B', 1, 2, true},
        {"capitals two pixels apart", U'A', U'B', 2, 500, false},
        {"capitals alike at any size", U'A', U'B', 0, 1, false},
        {"digits one pixel apart", U'3', U'8', 1, 2, true},
        {"lower case two pixels apart", U'c', U'o', 2, 48, true},
        {"lower case three pixels apart", U'c', U'o', 3, 500, false},
        {"lower case two apart, close when large", U'i', U'l', 2, 47, false},
        {"lower case one apart, close when large", U'i', U'l', 1, 2, true},
        {"Cyrillic lower case", U'ш', U'щ', 2, 48, true},
        // Only letters a reader tells apart from each other are compared.
        {"lower and upper case", U'o', U'O', 0, 500, false},
        {"Latin and Cyrillic", U'o', U'о', 0, 500, false},
        {"a digit and a letter", U'0', U'O', 0, 500, false},
        {"punctuation", U'.', U',', 0, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GlyphImage smallFirst = Block(4, 0);
        const GlyphImage smallSecond = Block(4, c.smallDifference);
        const GlyphImage largeFirst = Block(32, 0);
        const GlyphImage largeSecond = Block(32, c.largeDifference);
        const std::vector<LetterShapes::Drawn> letters = {{c.first, &smallFirst, &largeFirst},
                                                          {c.second, &smallSecond, &largeSecond}};
        const std::vector<LetterPair> pair = {{c.first, c.second}};
        EXPECT_EQ(LetterShapes::Alike(letters), c.alike ? pair : std::vector<LetterPair>{});
    }
}

// Ink heights of lower-case letters: the commonest is the x-height, ascenders, descenders,
// capitals and digits aside.
TEST(LetterShapes, XHeightIsTheCommonestInkHeightOfTheLowerCaseLetters) {
    const GlyphImage five = Glyph({"....", "####", "#..#", "#..#", "#..#", "####", "...."});
    const GlyphImage four = Glyph({"####", "#..#", "#..#", "####"}, 0, 2);
    const GlyphImage tall = Block(8, 0);
    const auto xHeight = [](const std::vector<std::pair<char32_t, const GlyphImage*>>& glyphs) {
        std::vector<LetterShapes::Drawn> letters;
        for (const auto& [letter, image] : glyphs) letters.push_back({letter, image, image});
        return LetterShapes::XHeight(letters);
    };
    EXPECT_EQ(xHeight({{U'o', &five}, {U'x', &five}, {U'b', &tall}, {U'u', &four}}), 5);
    EXPECT_EQ(xHeight({{U'о', &four}, {U'x', &five}, {U'B', &four}, {U'3', &four}}), 4);
    // As common: the lower.
    EXPECT_EQ(xHeight({{U'o', &five}, {U'x', &four}}), 4);
    EXPECT_EQ(xHeight({{U'O', &five}, {U'1', &five}}), 0);
}

TEST(LetterShapes, LettersOfATextAreItsCasedLettersAndDigitsOnce) {
    PageParams params;
    params.font.SetCharset(RUSSIAN_CHARSET);
    // "Ёж, 3 ёжа!" in cp1251.
    EXPECT_EQ(LetterShapes::LettersOf("\xA8\xE6, 3 \xB8\xE6\xE0!", params),
              (std::vector<char32_t>{U'3', U'Ё', U'а', U'ж', U'ё'}));
    params.unicode = true;
    EXPECT_EQ(LetterShapes::LettersOf("Ёж, 3 ёжа! 中", params),
              (std::vector<char32_t>{U'3', U'Ё', U'а', U'ж', U'ё'}));
}

// Through FreeType: the test font draws every letter as one block, its design at any size, so
// none is lost to the size; an outline font at 8 pixels loses some that it keeps at 9.
TEST(LetterShapes, FontsThroughFreeType) {
    PageParams params;
    params.font.SetName(TestFontPath());
    params.font.SetHeight(-10);
    EXPECT_TRUE(LetterShapes::Alike(params, "the quick brown fox jumps over a lazy dog").empty());

    params.font.SetName("DejaVu Sans");
    params.font.SetHeight(-8);
    EXPECT_EQ(LetterShapes::Alike(params, "once a year"),
              (std::vector<LetterPair>{{U'a', U'e'}, {U'c', U'o'}}));
    params.font.SetHeight(-9);
    EXPECT_TRUE(LetterShapes::Alike(params, "the quick brown fox jumps over a lazy dog").empty());
}

// DejaVu Sans's lower-case letters are 4 pixels high at 8 pixels, 5 at 9 and 10, 6 at 11: the
// least legible x-height and the one below it.
TEST(LetterShapes, ALegibleFontDrawsItsLettersApartAndHighEnough) {
    const std::vector<char32_t> unix = {U'i', U'n', U'u', U'x'};
    TFont font;
    font.SetName("DejaVu Sans");
    for (const auto& [height, xHeight] : std::vector<std::pair<int, int>>{{-8, 4}, {-9, 5}, {-11, 6}}) {
        SCOPED_TRACE(height);
        font.SetHeight(height);
        EXPECT_EQ(LetterShapes::XHeight(font, unix), xHeight);
        EXPECT_TRUE(LetterShapes::Alike(font, unix).empty());
        EXPECT_EQ(LetterShapes::Legible(font, unix), xHeight >= LetterShapes::kLeastXHeight);
    }
    // Capitals alone have no x-height to keep to.
    font.SetHeight(-8);
    EXPECT_EQ(LetterShapes::XHeight(font, {U'I', U'N'}), 0);
    EXPECT_TRUE(LetterShapes::Legible(font, {U'I', U'N'}));
}

}  // namespace
