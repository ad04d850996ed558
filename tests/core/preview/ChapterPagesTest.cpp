// Chapters to pages: the page holding a position, where a chapter's line begins, and the
// measuring pass agreeing with the pages a run writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Font.h"
#include "core/preview/ChapterPages.h"
#include "core/render/PageLayout.h"
#include "core/text/StringList.h"
#include "support/PagePicture.h"

namespace {

// A position on a page's first character is on that page, one before it on the page before.
TEST(ChapterPages, ThePageHoldingAPosition) {
    const std::vector<std::int64_t> starts = {1, 10, 20};
    const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 0},  {9, 0},  {10, 1},
                                                           {19, 1}, {20, 2}, {1000, 2}};
    for (const auto& [position, page] : cases) EXPECT_EQ(PageHolding(starts, position), page) << position;
    EXPECT_EQ(PageHolding({}, 5), 0);
}

// A chapter begins at its line's first character past blanks and a form feed; a blank line
// begins at its start, and a line past the text is no chapter.
TEST(ChapterPages, WhereAChaptersLineBegins) {
    TStringList lines;
    lines.SetText("one\n\f  Two\n\n");
    EXPECT_EQ(ChapterPosition(lines, {"", 0, 0}), 1);
    EXPECT_EQ(ChapterPosition(lines, {"", 0, 1}), 9);
    EXPECT_EQ(ChapterPosition(lines, {"", 0, 2}), 14);
    EXPECT_EQ(ChapterPosition(lines, {"", 0, 3}), 0);
    const std::vector<BookChapter> chapters = ChaptersOnPages(
        lines, {{"Two", 1, 1}, {"gone", 0, 7}}, [](std::int64_t position) { return position * 10; });
    EXPECT_EQ(chapters, (std::vector<BookChapter>{{"Two", 1, 90}}));
}

// The measuring pass finds the very starts a run's pages have.
TEST(ChapterPages, PageStartsAreTheRunsPages) {
    PageParams params;
    params.font.SetName(TestFontPath());
    params.font.SetHeight(-10);
    params.width = 60;
    params.height = 33;
    params.chapterBreaks = true;
    std::string text;
    for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + (i % 7 == 6 ? "\r\n\f" : " ");
    const PageLayout layout(params);
    std::vector<std::int64_t> run;
    PageLayout::PageRunState state;
    TBitmap bmp;
    for (std::int64_t j = 1; j <= static_cast<std::int64_t>(text.size());) {
        run.push_back(j);
        j = layout.RunPage(text, j, bmp, &state);
    }
    EXPECT_GT(run.size(), 4u);
    EXPECT_EQ(PageStarts(params, text), run);
}

}  // namespace
