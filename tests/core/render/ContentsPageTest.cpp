// Contents pages on the test font: every character 6 pixels wide in a 10-pixel cell, letter
// space 1, line space 2, so a letter every 7 pixels and a line every 12. A letter is a 5 x 8
// block, a full stop a 2 x 2 dot on the baseline: the row 6 pixels down a line shows both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/render/PageLayout.h"
#include "core/render/Txt2Bmp.h"
#include "support/PagePicture.h"

namespace {

PageParams TestPage(int width, int height) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    PageParams params = cnv.Params();
    params.width = width;
    params.height = height;
    return params;
}

std::u32string Chars(const std::string& ascii) {
    return std::u32string(ascii.begin(), ascii.end());
}

// Row 6 of every line of a contents page, a line of the picture each.
std::string LineRows(const PageParams& params, int page, int lines) {
    const PageLayout layout(params);
    TBitmap bmp;
    EXPECT_EQ(layout.RunPage("", layout.FirstStart() + page, bmp, nullptr), layout.FirstStart() + page + 1);
    std::string rows;
    for (int line = 0; line < lines; ++line)
        rows += PagePicture(bmp, clWhite, 0, params.margins.top + line * 12 + 6, params.width, 1);
    return rows;
}

}  // namespace

// The title stands at the left, indented two blanks a level, and the number at the right, a
// blank between them at the least: a title that ends there exactly is whole, one a pixel longer
// is cut to what leaves room for "..." after it.
TEST(ContentsPageTest, ATitleFitsBesideItsNumberOrIsCut) {
    struct Case {
        int width;
        std::string title;
        int level;
        int page;
        std::string row;
    } const cases[] = {
        // Five letters end at 34, where the blank before the number at 41 begins.
        {47, "abcde", 0, 7, "#####..#####..#####..#####..#####........#####.\n"},
        {46, "abcde", 0, 7, "#####..##.....##.....##.................#####.\n"},
        {47, "abcdef", 0, 7, "#####..#####..##.....##.....##...........#####.\n"},
        {60, "abc", 1, 12, "..............#####..#####..#####..............#####..#####.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " " + std::to_string(c.width));
        PageParams params = TestPage(c.width, 10);
        params.contents = SharedContents(ContentsPages({{Chars(c.title), c.level, c.page}}, 1));
        EXPECT_EQ(LineRows(params, 0, 1), c.row);
    }
}

// A page takes the lines whose cell ends inside the text area; the rest run on over the next
// pages, inside the margins.
TEST(ContentsPageTest, ALongListRunsOnOverPagesInsideTheMargins) {
    const std::pair<int, int> heights[] = {{9, 1}, {10, 1}, {21, 1}, {22, 2}, {33, 2}, {34, 3}};
    for (const auto& [height, lines] : heights) {
        ContentsPages::Area area;
        area.height = height;
        area.cellHeight = 10;
        area.lineSpace = 2;
        EXPECT_EQ(ContentsPages::LinesPerPage(area), lines) << height;
    }

    PageParams params = TestPage(30, 26);
    params.margins = {4, 1, 0, 2};
    const std::vector<ContentsLine> lines = {{U"a", 0, 1}, {U"b", 0, 2}, {U"c", 0, 3}};
    params.contents = SharedContents(ContentsPages(lines, 2));
    EXPECT_EQ(params.contents.PageCount(), 2);
    EXPECT_EQ(PageLayout(params).FirstStart(), -1);
    const std::string line = "..#####................#####..\n";
    EXPECT_EQ(LineRows(params, 0, 2), line + line);
    EXPECT_EQ(LineRows(params, 1, 2), line + std::string(30, '.') + "\n");
}
