/*
 * Checks that a page index built in the background agrees with a full conversion run of the same
 * text. A converter sets the page up: its parameters go to the index, and its own run supplies the
 * expected pages, compared as pictures. Building goes on after Start returns, so a test waits for
 * one page or for the end before it reads counts or renders. The remaining tests cover empty text,
 * a restart during a build and a cancelled build.
 */
#include "core/preview/PageIndex.h"
#include "core/render/Txt2Bmp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/text/StringList.h"
#include "support/PagePicture.h"

namespace {

// A text with long and short words, full stops and line breaks, so pages break in every way.
std::shared_ptr<TStrings> Book(int paragraphs) {
    auto book = std::make_shared<TStringList>();
    std::string text;
    for (int i = 0; i < paragraphs; ++i) {
        text += "Para " + std::to_string(i) + ". A longwordthatdoesnotfitonaline and short ones, ab cd.\n";
        // Paragraph 0 and every 77th after it get both the blank line and the unbroken run of 90
        // letters.
        if (i % 7 == 0) text += "\n";
        if (i % 11 == 0) text += std::string(90, 'x') + "\n";
    }
    book->SetText(text);
    return book;
}

// Every page a full run writes, as pictures.
std::vector<std::string> RunPages(TTxt2Bmp& cnv, const TStrings& text) {
    // The run works on a copy because an index may still be reading the shared text in the
    // background, as in the restart test.
    TStringList copy;
    copy.Assign(text);
    cnv.SetText(copy);
    std::vector<std::string> pages;
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) {
        pages.push_back(PagePicture(bmp, clWhite));
    };
    cnv.Execute();
    // The handler refers to the local vector and the converter outlives this call, so it must not
    // stay set.
    cnv.OnNewPage = nullptr;
    return pages;
}

struct Layout {
    const char* name;
    bool whollyWords;
    TTextOrientation orientation;
};

class PageIndexAgainstRun : public ::testing::TestWithParam<Layout> {};

TEST_P(PageIndexAgainstRun, EveryPageIsThePageARunWrites) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    cnv.SetWidth(60);
    cnv.SetHeight(45);
    cnv.SetWhollyWords(GetParam().whollyWords);
    cnv.SetOrientation(GetParam().orientation);
    const auto book = Book(40);
    const std::vector<std::string> expected = RunPages(cnv, *book);
    ASSERT_GT(expected.size(), 20u);

    PageIndex index;
    index.Start(book, cnv.Params());
    index.WaitUntilDone();
    ASSERT_TRUE(index.Complete());
    ASSERT_EQ(index.PagesKnown(), static_cast<std::int64_t>(expected.size()));
    // Out of order, as a reader jumps about.
    for (std::size_t k = expected.size(); k-- > 0;) {
        TBitmap page;
        index.RenderPage(static_cast<std::int64_t>(k), page);
        EXPECT_EQ(PagePicture(page, clWhite), expected[k]) << "page " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PageIndexAgainstRun,
                         ::testing::Values(Layout{"WholeWords", true, TTextOrientation::toPortrait},
                                           Layout{"BrokenWords", false, TTextOrientation::toPortrait},
                                           Layout{"Landscape", true, TTextOrientation::toLandscape}),
                         [](const ::testing::TestParamInfo<Layout>& param) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and free of spaces.
                             return std::string(param.param.name);
                         });

TEST(PageIndex, EmptyTextHasNoPagesAndAPageHoldsItsOwnStart) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    PageIndex index;
    index.Start(std::make_shared<TStringList>(), cnv.Params());
    index.WaitUntilDone();
    EXPECT_TRUE(index.Complete());
    EXPECT_EQ(index.PagesKnown(), 0);
    // With no page 0 to come, the wait returns false instead of blocking.
    EXPECT_FALSE(index.WaitForPage(0));

    index.Start(Book(10), cnv.Params());
    index.WaitUntilDone();
    ASSERT_GT(index.PagesKnown(), 2);
    const std::int64_t second = index.PageStart(1);
    EXPECT_EQ(index.PageHolding(second - 1), 0);
    EXPECT_EQ(index.PageHolding(second), 1);
    // A position far past the text's end belongs to the last page.
    EXPECT_EQ(index.PageHolding(1 << 30), index.PagesKnown() - 1);
}

TEST(PageIndex, ARestartWithOtherParametersDuringABuildGivesThePagesOfTheNewOnes) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    cnv.SetWidth(40);
    cnv.SetHeight(30);
    const auto book = Book(3000);
    PageIndex index;
    index.Start(book, cnv.Params());
    // Page 5 being known shows that the first build has already stored pages, which the restart
    // must drop.
    ASSERT_TRUE(index.WaitForPage(5));
    cnv.SetWidth(90);
    index.Start(book, cnv.Params());  // while the first build is still under way
    const std::vector<std::string> expected = RunPages(cnv, *book);
    index.WaitUntilDone();
    ASSERT_EQ(index.PagesKnown(), static_cast<std::int64_t>(expected.size()));
    for (std::int64_t k : {std::int64_t{0}, std::int64_t{1}, index.PagesKnown() - 1}) {
        TBitmap page;
        index.RenderPage(k, page);
        EXPECT_EQ(PagePicture(page, clWhite), expected[static_cast<std::size_t>(k)]) << "page " << k;
    }
}

TEST(PageIndex, CancelStopsTheBuildAndKeepsThePagesFound) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    cnv.SetWidth(30);
    cnv.SetHeight(30);
    PageIndex index;
    // The text is this long so that the build is still running when Cancel is called.
    index.Start(Book(20000), cnv.Params());
    ASSERT_TRUE(index.WaitForPage(3));
    index.Cancel();
    const std::int64_t known = index.PagesKnown();
    EXPECT_FALSE(index.Complete());
    // Pages count from 0, so having waited for page 3 means at least 4 are known.
    EXPECT_GE(known, 4);
    index.WaitUntilDone();  // returns at once: nothing runs
    EXPECT_EQ(index.PagesKnown(), known);
    TBitmap page;
    index.RenderPage(known - 1, page);
    EXPECT_EQ(page.Width(), 30);
}

}  // namespace
