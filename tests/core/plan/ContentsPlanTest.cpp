// Contents pages planned for a text on the test font: pages of three lines of ten letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/plan/BookFrame.h"
#include "core/plan/BookPlan.h"
#include "core/preview/ChapterPages.h"
#include "core/render/PageLayout.h"
#include "core/text/StringList.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

namespace {

PageParams ThreeLinePages() {
    PageParams params;
    params.font.SetName(TestFontPath());
    params.font.SetHeight(-10);
    params.font.SetColor(clBlack);
    params.color = clWhite;
    params.width = 70;
    params.height = 36;
    return params;
}

// Five chapters, each a heading and two pages of words, the third with a Cyrillic title.
struct FiveChapters {
    TStringList lines;
    std::vector<TextChapter> chapters;

    FiveChapters() {
        std::string text;
        for (int k = 0; k < 5; ++k) {
            chapters.push_back(
                {k == 2 ? "Глава" : "Part " + std::to_string(k + 1), k % 2, 4 * std::size_t(k)});
            text += chapters.back().title + "\n\naaaa bbbb cccc dddd eeee ffff\n\n";
        }
        lines.SetText(text);
    }
};

std::vector<std::string> Pictures(const PageParams& params, const std::string& text) {
    std::vector<std::string> pages;
    PageLayout(params).Run(
        text, false, [&](std::int64_t, int, TBitmap& bmp) { pages.push_back(PagePicture(bmp, clWhite)); });
    return pages;
}

}  // namespace

// Three lines a page take five chapters over two contents pages, which come after the cover and
// shift the text's pages; each number is the page (from 1) that a run with them begins the
// chapter on, and a title is in the page's code page.
TEST(ContentsPlanTest, NumbersCountTheContentsPagesAndTheCover) {
    const FiveChapters book;
    for (const bool cover : {false, true}) {
        SCOPED_TRACE(cover);
        PageParams params = ThreeLinePages();
        if (cover) params.cover = SharedPicture(GreyImage(7, 4, 0));
        const std::vector<std::string> plain = Pictures(params, book.lines.Text());
        PlanContents(params, book.lines, book.chapters);
        ASSERT_EQ(params.contents.PageCount(), 2);
        const std::vector<ContentsLine>& listed = params.contents->Lines();
        ASSERT_EQ(listed.size(), 5u);
        EXPECT_EQ(listed[2].title, (std::u32string{0xC3, 0xEB, 0xE0, 0xE2, 0xE0}));
        EXPECT_EQ(listed[1].level, 1);

        const std::vector<std::int64_t> starts = PageStarts(params, book.lines.Text());
        for (std::size_t k = 0; k < listed.size(); ++k)
            EXPECT_EQ(listed[k].page, PageHolding(starts, ChapterPosition(book.lines, book.chapters[k])) + 1)
                << k;
        EXPECT_EQ(listed[0].page, cover ? 4 : 3);

        std::vector<std::string> pages = Pictures(params, book.lines.Text());
        ASSERT_EQ(pages.size(), plain.size() + 2);
        EXPECT_EQ(pages.front() == plain.front(), cover);
        pages.erase(pages.begin() + (cover ? 1 : 0), pages.begin() + (cover ? 3 : 2));
        EXPECT_EQ(pages, plain);
    }
}

// With a footer the text and the list have less room, so the chapters move on; the footer's
// facts then count the contents pages among the book's, as the numbers listed do.
TEST(ContentsPlanTest, AFooterCountsTheContentsPagesAndTheListFollowsItsRoom) {
    const FiveChapters book;
    PageParams params = ThreeLinePages();
    params.height = 45;
    params.frame.footer = {StatusItem::page};
    LoadedBook loaded;
    loaded.chapters = book.chapters;
    PlanFrame(params, book.lines, loaded, "Tt");
    const std::vector<std::int64_t> textStarts = params.frame.facts->pageStarts;
    const std::vector<StatusFacts::Chapter> textChapters = params.frame.facts->chapters;
    PlanContents(params, book.lines, book.chapters);
    // The contents pages have the footer too: two lines above it rather than three of the page,
    // three pages.
    ASSERT_EQ(params.contents.PageCount(), 3);
    const StatusFacts& facts = *params.frame.facts;
    EXPECT_EQ(facts.pageStarts, PageStarts(params, book.lines.Text()));
    EXPECT_EQ(facts.pageStarts.size(), textStarts.size() + 3);
    ASSERT_EQ(facts.chapters.size(), 5u);
    for (std::size_t k = 0; k < facts.chapters.size(); ++k)
        EXPECT_EQ(facts.chapters[k].firstPage + 1, params.contents->Lines()[k].page) << k;
    // The list's second line is drawn, and no third above the footer.
    TBitmap page;
    const PageLayout layout(params);
    layout.RunPage(book.lines.Text(), layout.FirstStart(), page, nullptr);
    const std::string blank = std::string(70, '.') + "\n";
    EXPECT_NE(PagePicture(page, clWhite, 0, params.TextTop() + 18, 70, 1), blank);
    EXPECT_EQ(PagePicture(page, clWhite, 0, params.TextTop() + 30, 70, 1), blank);
    // The pages that name each chapter move on with them.
    for (std::size_t k = 0; k < facts.chapters.size(); ++k)
        EXPECT_EQ(facts.chapters[k].shownFrom, textChapters[k].shownFrom + 3) << k;
}

// The plan makes them only when asked and the book has chapters; a text with none has none, and
// says so when they were asked for.
TEST(ContentsPlanTest, OnlyAskedForAndWithChapters) {
    const ScratchDir dir;
    WriteAll(dir / "a.txt", "Chapter 1\n\nwords here\n\nChapter 2\n\nmore words\n");
    WriteAll(dir / "b.txt", "no headings at all\n");
    BookRequest request;
    request.page = ThreeLinePages();
    request.textChapters = ChapterRule::Parse("auto");
    for (const bool asked : {false, true}) {
        request.contents = asked;
        TStringList lines;
        const BookPlan plan = PlanBook(lines, (dir / "a.txt").string(), request, BookReading::Convert);
        EXPECT_EQ(plan.params.contents.PageCount(), asked ? 1 : 0);
        EXPECT_TRUE(plan.loaded.notes.empty());
        TStringList none;
        const BookPlan bare = PlanBook(none, (dir / "b.txt").string(), request, BookReading::Convert);
        EXPECT_FALSE(bare.params.contents);
        // Asked for and not made, they are said to be missing.
        EXPECT_EQ(bare.loaded.notes,
                  asked ? std::vector<std::string>{"The book " + (dir / "b.txt").string() +
                                                   " has no chapters to list: it has no contents pages"}
                        : std::vector<std::string>{});
    }
}
