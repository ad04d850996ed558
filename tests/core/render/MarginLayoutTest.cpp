// Margins on the test font: every character 6 pixels wide in a 10-pixel cell, letter space 1,
// line space 2, so a letter every 7 pixels and a line every 12.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/render/Txt2Bmp.h"
#include "support/PagePicture.h"

namespace {

// A picture with rows and columns of background added at each edge.
std::string Padded(const std::string& picture, const PageMargins& m) {
    std::vector<std::string> rows;
    for (std::size_t from = 0; from < picture.size();) {
        const std::size_t end = picture.find('\n', from);
        rows.push_back(picture.substr(from, end - from));
        from = end + 1;
    }
    const std::size_t width = m.left + (rows.empty() ? 0 : rows[0].size()) + m.right;
    std::string padded;
    for (int r = 0; r < m.top; ++r) padded += std::string(width, '.') + '\n';
    for (const std::string& row : rows)
        padded += std::string(m.left, '.') + row + std::string(m.right, '.') + '\n';
    for (int r = 0; r < m.bottom; ++r) padded += std::string(width, '.') + '\n';
    return padded;
}

struct Laid {
    std::int64_t stop;
    std::string picture;
};

Laid Lay(const std::string& text, int width, int height, const PageMargins& margins,
         const std::function<void(TTxt2Bmp&)>& set) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    cnv.SetWhollyWords(false);
    if (set) set(cnv);
    PageParams params = cnv.Params();
    params.width = width;
    params.height = height;
    params.margins = margins;
    cnv.SetParams(params);
    TBitmap page;
    const std::int64_t stop = cnv.GeneratePage(text, 1, page);
    return {stop, PagePicture(page, clWhite)};
}

}  // namespace

TEST(MarginLayoutTest, TextStaysInsideTheMargins) {
    const Laid laid = Lay("aaa", 17, 15, {2, 1, 3, 2}, {});
    // The text area is 14 x 10: two letters across (the second ends at 13), one line down.
    EXPECT_EQ(laid.stop, 2);
    EXPECT_EQ(laid.picture,
              ".................\n"
              ".................\n"
              "..#####..#####...\n"
              "..#####..#####...\n"
              "..#####..#####...\n"
              "..#####..#####...\n"
              "..#####..#####...\n"
              "..#####..#####...\n"
              "..#####..#####...\n"
              "..#####..#####...\n"
              ".................\n"
              ".................\n"
              ".................\n"
              ".................\n"
              ".................\n");
}

// A letter wider and taller than the text area still takes the page, cut at the area's edges.
TEST(MarginLayoutTest, ALetterTooBigForTheTextAreaStopsAtItsEdges) {
    const Laid laid = Lay("ab", 9, 11, {1, 2, 3, 4}, {});
    EXPECT_EQ(laid.stop, 1);
    EXPECT_EQ(laid.picture,
              ".........\n"
              "....###..\n"
              "....###..\n"
              "....###..\n"
              "....###..\n"
              "....###..\n"
              "....###..\n"
              "....###..\n"
              ".........\n"
              ".........\n"
              ".........\n");
}

// Each margin narrows the text area by its pixels exactly: a line that just fits the area stays,
// one a pixel wider or taller than it does not.
TEST(MarginLayoutTest, TheTextAreaIsThePageLessTheMargins) {
    struct Case {
        const char* name;
        int width;
        int height;
        PageMargins margins;
        std::int64_t stop;
    };
    // "aaaa" ends at 27 pixels across; two lines end at 22 pixels down.
    const std::vector<Case> cases = {
        {"right: the line fits", 30, 10, {0, 3, 0, 0}, 4},
        {"right: a pixel short", 29, 10, {0, 3, 0, 0}, 3},
        {"left: the line fits", 31, 10, {0, 0, 0, 4}, 4},
        {"left: a pixel short", 30, 10, {0, 0, 0, 4}, 3},
        {"bottom: two lines fit", 14, 25, {0, 0, 3, 0}, 4},
        {"bottom: a pixel short", 14, 24, {0, 0, 3, 0}, 2},
        {"top: two lines fit", 14, 24, {2, 0, 0, 0}, 4},
        {"top: a pixel short", 14, 23, {2, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageMargins& m = c.margins;
        const Laid laid = Lay("aaaa", c.width, c.height, m, {});
        EXPECT_EQ(laid.stop, c.stop);
        // The same page as one of the text area's size with no margins, drawn inside them.
        const Laid bare = Lay("aaaa", c.width - m.left - m.right, c.height - m.top - m.bottom, {}, {});
        EXPECT_EQ(laid.picture, Padded(bare.picture, m));
    }
}

// The book layout and the Unicode layout lay out in the text area too, and a page turned on its
// side keeps the margins of the text as it reads.
TEST(MarginLayoutTest, EveryLayoutKeepsToTheTextArea) {
    struct Case {
        const char* name;
        std::function<void(TTxt2Bmp&)> set;
    };
    const std::vector<Case> cases = {
        {"plain", {}},
        {"book",
         [](TTxt2Bmp& cnv) {
             cnv.SetJustify(true);
             cnv.SetParagraphs(ParagraphMode::lines);
         }},
        {"unicode", [](TTxt2Bmp& cnv) { cnv.SetUnicode(true); }},
        {"whole words", [](TTxt2Bmp& cnv) { cnv.SetWhollyWords(true); }},
    };
    const std::string text = "aa a aaa aa\r\naaaa a aa a aaa";
    const PageMargins m{3, 4, 5, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int height : {34, 33}) {
            const Laid laid = Lay(text, 40, height + m.top + m.bottom, m, c.set);
            const Laid bare = Lay(text, 40 - m.left - m.right, height, {}, c.set);
            EXPECT_EQ(laid.stop, bare.stop);
            EXPECT_EQ(laid.picture, Padded(bare.picture, m));
        }
    }

    const auto landscape = [](TTxt2Bmp& cnv) { cnv.SetOrientation(TTextOrientation::toLandscape); };
    const Laid turned = Lay("a", 10, 12, {1, 0, 0, 2}, landscape);
    // The letter, 2 pixels in from the text's left and 1 down from its top, runs up the left edge.
    EXPECT_EQ(turned.picture,
              "............\n"
              "............\n"
              "............\n"
              ".########...\n"
              ".########...\n"
              ".########...\n"
              ".########...\n"
              ".########...\n"
              "............\n"
              "............\n");
}
