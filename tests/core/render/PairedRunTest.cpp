#include "core/render/PairedRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/StringList.h"
#include "support/PagePicture.h"

namespace {

struct Page {
    std::int64_t number;
    std::int64_t next;
    std::string picture;

    bool operator==(const Page&) const = default;
};

void PrintTo(const Page& page, std::ostream* out) {
    *out << "page " << page.number << " (next at " << page.next << ")\n" << page.picture;
}

// Every page of a run shared by two threads as its handler sees it; the handler then does to
// the page what the page handler does before writing it, so that a thread reusing its images
// meets that too.
std::vector<Page> PairedPages(const TTxt2Bmp& cnv) {
    std::vector<Page> pages;
    std::atomic<int> handling = 0;
    PairedRun run(cnv.Params(), cnv.GetText().Text(),
                  [&](std::int64_t numPage, std::int64_t next, TBitmap& bmp) {
                      EXPECT_EQ(handling.fetch_add(1), 0) << "two pages handled at once";
                      pages.push_back({numPage, next, PagePicture(bmp, clWhite)});
                      bmp.SetPixelFormat(TPixelFormat::pf1bit);
                      bmp.Mask(clWhite);
                      bmp.SetTransparent(true);
                      handling.fetch_sub(1);
                  });
    run.Run();
    return pages;
}

// The pages of a run on one thread, page after page.
std::vector<Page> RunPages(const TTxt2Bmp& cnv) {
    const std::string& text = cnv.GetText().Text();
    TTxt2Bmp::PageRunState state;
    TBitmap bmp;
    std::vector<Page> pages;
    for (std::int64_t start = 1; start <= static_cast<std::int64_t>(text.size());) {
        start = cnv.RunPage(text, start, bmp, &state);
        pages.push_back({static_cast<std::int64_t>(pages.size()), start, PagePicture(bmp, clWhite)});
    }
    return pages;
}

// Where every page after the first starts, found by only measuring each page.
std::vector<std::int64_t> MeasuredNexts(const TTxt2Bmp& cnv) {
    const std::string& text = cnv.GetText().Text();
    TTxt2Bmp::PageRunState state;
    std::vector<std::int64_t> nexts;
    for (std::int64_t start = 1; start <= static_cast<std::int64_t>(text.size());) {
        start = cnv.SkipPage(text, start, &state);
        nexts.push_back(start);
    }
    return nexts;
}

class PairedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(cnv);
        cnv.SetWhollyWords(true);
        cnv.SetWidth(40);
        cnv.SetHeight(25);
    }

    void SetLines(const std::vector<std::string>& lines) {
        TStringList text;
        for (const std::string& line : lines) text.Add(line);
        cnv.SetText(text);
    }

    TTxt2Bmp cnv;
};

// Where Execute shares a run with a second thread, its pages are the pages of a run on one.
TEST_F(PairedRunTest, ExecuteSharedGivesThePagesOfOneThread) {
    SetLines(std::vector<std::string>(8, "The quick brown fox jumps over the lazy dog, again and again."));
    const auto pages = [this](bool shared) {
        std::vector<std::pair<int, std::string>> seen;
        cnv.SetLayoutAhead(shared);
        cnv.OnNewPage = [&seen](TTxt2Bmp&, std::int64_t numPage, int percentText, TBitmap& bmp) {
            EXPECT_EQ(numPage, static_cast<std::int64_t>(seen.size()));
            seen.emplace_back(percentText, PagePicture(bmp, clWhite));
        };
        cnv.Execute();
        return seen;
    };
    const auto alone = pages(false);
    ASSERT_GT(alone.size(), 40u);
    EXPECT_EQ(pages(true), alone);
}

// A run shared by two threads hands on the very pages of a run on one thread, in order: for
// every layout, including words longer than a page (carried from page to page), lines that
// start on a page's last pixel and chapters that end pages early.
TEST_F(PairedRunTest, TwoThreadsGiveThePagesOfOne) {
    const std::string prose =
        "The quick brown fox jumps over the lazy dog. Again! And again? Yes, said he; aaaa bbbb.";
    const std::string longWord(900, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        void (*set)(TTxt2Bmp&);
    };
    const std::vector<Case> cases = {
        {"prose", std::vector<std::string>(12, prose), [](TTxt2Bmp&) {}},
        {"long words among short ones", {"ab " + longWord + ". cd", longWord + " ef"}, [](TTxt2Bmp&) {}},
        {"long word without whole words", {longWord}, [](TTxt2Bmp& c) { c.SetWhollyWords(false); }},
        {"no letter space", std::vector<std::string>(12, prose), [](TTxt2Bmp& c) { c.SetLetterSpace(0); }},
        {"negative letter space", std::vector<std::string>(12, prose),
         [](TTxt2Bmp& c) { c.SetLetterSpace(-2); }},
        {"landscape", std::vector<std::string>(12, prose),
         [](TTxt2Bmp& c) { c.SetOrientation(TTextOrientation::toLandscape); }},
        {"chapters",
         {prose, "\f", prose, "\f\f", prose, prose, "\f", prose},
         [](TTxt2Bmp& c) { c.SetChapterBreaks(true); }},
        {"book typography", std::vector<std::string>(12, prose),
         [](TTxt2Bmp& c) {
             c.SetParagraphs(ParagraphMode::lines);
             c.SetJustify(true);
             c.SetIndent(5);
         }},
        {"Unicode layout", std::vector<std::string>(12, prose),
         [](TTxt2Bmp& c) {
             c.SetUnicode(true);
             c.SetFallback(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        cnv.SetLetterSpace(1);
        c.set(cnv);
        SetLines(c.lines);

        const std::vector<Page> alone = RunPages(cnv);
        // Enough pages for each thread to take several turns.
        ASSERT_GT(alone.size(), 40u);
        EXPECT_EQ(PairedPages(cnv), alone);
        std::vector<std::int64_t> nexts;
        for (const Page& page : alone) nexts.push_back(page.next);
        EXPECT_EQ(MeasuredNexts(cnv), nexts);
    }
}

// A thread that passes over the other's block goes on from where that block ended, with the
// memo of the word its last page stopped in: from a state that only holds that memo, every page
// comes out as from the state that laid out every page before it.
TEST_F(PairedRunTest, APageGoesOnFromTheMemoOfAnotherRun) {
    const std::string longWord(300, 'x');
    for (const bool wholeWords : {true, false}) {
        SCOPED_TRACE(wholeWords ? "whole words" : "broken words");
        cnv.SetWhollyWords(wholeWords);
        SetLines({"ab " + longWord + ". cd " + longWord, "The quick brown fox " + longWord + " ef"});
        const std::string& text = cnv.GetText().Text();
        TTxt2Bmp::PageRunState walked;
        TBitmap expected;
        TBitmap page;
        for (std::int64_t start = 1; start <= static_cast<std::int64_t>(text.size());) {
            TTxt2Bmp::PageRunState handed;
            handed.memo = walked.memo;
            const std::int64_t next = cnv.RunPage(text, start, page, &handed);
            ASSERT_EQ(next, cnv.RunPage(text, start, expected, &walked)) << "page at " << start;
            ASSERT_EQ(PagePicture(page, clWhite), PagePicture(expected, clWhite)) << "page at " << start;
            start = next;
        }
    }
}

// A handler's failure ends the run in whichever thread it comes: no page after it is handed on,
// and the run throws what the handler threw.
TEST_F(PairedRunTest, FailingHandlerEndsTheRunOnEitherThread) {
    SetLines(std::vector<std::string>(6, "The quick brown fox jumps over the lazy dog, again and again."));
    // Pages go in blocks of eight at this size: the first and last page of a block of each thread.
    for (const std::int64_t failing : {0, 7, 8, 15, 16, 30}) {
        SCOPED_TRACE("failing at page " + std::to_string(failing));
        std::vector<std::int64_t> handled;
        PairedRun run(cnv.Params(), cnv.GetText().Text(), [&](std::int64_t numPage, std::int64_t, TBitmap&) {
            handled.push_back(numPage);
            if (numPage == failing) throw EAbort();
        });
        EXPECT_THROW(run.Run(), EAbort);
        std::vector<std::int64_t> expected;
        for (std::int64_t page = 0; page <= failing; ++page) expected.push_back(page);
        EXPECT_EQ(handled, expected);
    }
}

}  // namespace
