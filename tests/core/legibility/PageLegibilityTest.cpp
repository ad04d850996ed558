#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/gfx/FontFace.h"
#include "core/legibility/BookLegibility.h"
#include "core/legibility/PageInk.h"
#include "core/legibility/PageLegibility.h"
#include "core/pictures/GreyImage.h"
#include "core/pictures/SharedPicture.h"
#include "core/render/PageParams.h"
#include "tests/support/PagePicture.h"

namespace {

// A page drawn by hand: '.' is paper, every other character one glyph's ink. Lower-case glyphs
// make the first line and upper-case ones the second, each in alphabetical order; the glyphs
// named in wordStarts begin a word (the first of a line always does).
struct HandPage {
    std::vector<std::string> rows;
    std::string wordStarts = {};
};

class DrawnInk {
public:
    explicit DrawnInk(const HandPage& page) {
        std::map<char, GlyphImage> images;
        const int height = static_cast<int>(page.rows.size());
        const int width = static_cast<int>(page.rows.front().size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const char c = page.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                if (c == '.') continue;
                GlyphImage& image = images[c];
                if (image.mask.empty()) {
                    image.width = width;
                    image.height = height;
                    image.mask.assign(static_cast<std::size_t>(width * height), 0);
                }
                image.mask[static_cast<std::size_t>(y * width + x)] = 1;
            }
        // Lower case first: std::map orders upper case before it.
        for (const bool upper : {false, true}) {
            bool first = true;
            for (auto& [c, image] : images) {
                if ((std::isupper(static_cast<unsigned char>(c)) != 0) != upper) continue;
                images_.push_back(image);
                InkGlyph glyph;
                glyph.lineStart = first;
                glyph.wordStart = first || page.wordStarts.find(c) != std::string::npos;
                glyphs_.push_back(glyph);
                first = false;
            }
        }
        for (std::size_t k = 0; k < glyphs_.size(); ++k) {
            glyphs_[k].image = &images_[k];
            ink_.Add(glyphs_[k]);
        }
        width_ = width;
        height_ = height;
    }

    PageLegibility Measure() const { return PageLegibility::Measure(ink_, width_, height_); }

private:
    std::vector<GlyphImage> images_;
    std::vector<InkGlyph> glyphs_;
    PageInk ink_;
    int width_ = 0;
    int height_ = 0;
};

struct Case {
    const char* name;
    HandPage page;
    int lineCollisions;
    int touchingLetters;
};

TEST(PageLegibility, CountsInkThatTouchesOrComesWithinOnePixel) {
    const std::vector<Case> cases = {
        // Between lines: touching, one blank pixel between, two, corner to corner.
        {"lines touching", {{"aa..", "a...", "AA..", "...."}}, 1, 0},
        {"lines one pixel apart", {{"aa..", "....", "AA..", "...."}}, 1, 0},
        {"lines two pixels apart", {{"aa..", "....", "....", "AA.."}}, 0, 0},
        {"lines one pixel apart at a corner", {{"a...", "....", "..A.", "...."}}, 1, 0},
        {"lines two pixels apart at a corner", {{"a...", "....", "...A", "...."}}, 0, 0},
        // Every pair of glyphs counts: a descender between two ascenders.
        {"one glyph near two", {{"..a..", "..a..", ".B.C.", ".B.C."}}, 2, 0},
        // Within a word: side by side, corner to corner, one pixel apart; across a word's
        // start nothing touches.
        {"letters side by side", {{"ab..", "ab..", "...."}}, 0, 1},
        {"letters corner to corner", {{"a...", ".b..", "...."}}, 0, 1},
        {"letters one pixel apart", {{"a.b.", "a.b.", "...."}}, 0, 0},
        {"words side by side", {{"ab..", "ab..", "...."}, "b"}, 0, 0},
        {"the second line's letters", {{"a.b.", "....", "....", "AB.."}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageLegibility figures = DrawnInk(c.page).Measure();
        EXPECT_EQ(figures.lineCollisions, c.lineCollisions);
        EXPECT_EQ(figures.touchingLetters, c.touchingLetters);
    }
}

TEST(PageLegibility, LineFillIsHowFarEachLineReachesAveraged) {
    const PageLegibility figures =
        DrawnInk({{"a.b.......", "..........", "..........", "..........", "AAAAAAAAAA"}}).Measure();
    EXPECT_EQ(figures.lines, 2);
    EXPECT_EQ(figures.letters, 3);
    EXPECT_DOUBLE_EQ(figures.lineFill, (0.3 + 1.0) / 2);
}

// Ink off the page is no part of it: a glyph that reaches past the foot does not collide there.
TEST(PageLegibility, InkOffThePageIsNotCounted) {
    GlyphImage tall;
    tall.width = 1;
    tall.height = 6;
    tall.mask.assign(6, 1);
    GlyphImage below;
    below.width = 1;
    below.height = 2;
    below.mask.assign(2, 1);
    PageInk ink;
    ink.Add({0, 0, &tall, true, true});
    ink.Add({0, 5, &below, true, true});
    EXPECT_EQ(PageLegibility::Measure(ink, 4, 4).lineCollisions, 0);
    EXPECT_EQ(PageLegibility::Measure(ink, 4, 6).lineCollisions, 1);
}

// The test font's letters are 5 x 8 blocks in 6 x 10 cells: letter space -1 joins them, 0
// leaves a pixel between; line space -1 leaves one blank row between lines, 0 two.
TEST(PageLegibility, TestFontPagesThroughTheLayout) {
    struct Spacing {
        int letterSpace;
        int lineSpace;
        int lineCollisions;
        int touchingLetters;
    };
    // Two lines of one four-letter word each, one above the other: each letter of the second
    // line is near the one above it and, at letter space 0, the ones beside that (corners two
    // pixels apart).
    const std::vector<Spacing> spacings = {
        {0, 0, 0, 0},
        {0, -1, 4 + 3 + 3, 0},
        {-1, 0, 0, 3 + 3},
        {1, -1, 4, 0},
    };
    for (const Spacing& s : spacings) {
        SCOPED_TRACE(std::to_string(s.letterSpace) + " " + std::to_string(s.lineSpace));
        PageParams params;
        params.width = 27;
        params.height = 40;
        params.letterSpace = s.letterSpace;
        params.lineSpace = s.lineSpace;
        params.font.SetName(TestFontPath());
        params.font.SetHeight(-10);
        const BookLegibility book = BookLegibility::Measure(params, "abcd efgh");
        ASSERT_EQ(book.pages, 1);
        EXPECT_EQ(book.lines, 2);
        EXPECT_EQ(book.lineCollisions, s.lineCollisions);
        EXPECT_EQ(book.touchingLetters, s.touchingLetters);
        EXPECT_EQ(book.worstPage, 0);
        // A cover is page 0, so the text's first page is page 1, as its file and --show name it.
        params.cover = SharedPicture(GreyImage(4, 4, 0));
        EXPECT_EQ(BookLegibility::Measure(params, "abcd efgh").worstPage, 1);
    }
}

}  // namespace
