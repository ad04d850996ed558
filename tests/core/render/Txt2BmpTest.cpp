/*
 * Lays out short texts on small pages and compares the ink, the stop positions and the events with
 * values worked out by hand. Positions in a text count from 1, and GeneratePage returns the last
 * one a page took, so the next page starts one further on. The layout tests call it directly on a
 * component with the test font; the run tests let Execute carry a whole text through the OnNewPage
 * handler and compare its pages with pages laid out singly. The component tests use a component as
 * constructed and follow how a setter stores its value, renders the preview and then raises
 * OnParamsChanged.
 */
#include "core/render/Txt2Bmp.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/gfx/Canvas.h"
#include "core/render/PageLayout.h"
#include "support/PagePicture.h"

namespace {

// The layout's worked examples assume a font whose every character is 6 pixels wide in a
// 10-pixel cell, letter space 1, line space 2, whole words, portrait. Letters of the test
// font are solid 5 x 8 blocks; a full stop is a 2 x 2 dot on the baseline.
class LayoutTest : public ::testing::Test {
protected:
    // Runs before each test, so settings changed by one test do not reach the next.
    void SetUp() override {
        UseTestFont(cnv);
        cnv.SetWhollyWords(true);
    }

    // Both setters render a preview, so the component passes through a page of the new width and
    // the old height on the way. Width goes first, which matters where one of the two sizes is
    // huge.
    void SetPage(int width, int height) {
        cnv.SetWidth(width);
        cnv.SetHeight(height);
    }

    // Where each ink run of one pixel row starts: the x of every glyph on a line.
    static std::vector<int> RunStarts(const TBitmap& page, int row) {
        std::vector<int> starts;
        bool inInk = false;
        for (int x = 0; x < page.Width(); ++x) {
            // Anything but white counts as ink, so the row has to come from a page with a white
            // background.
            const bool ink = page.Pixel(x, row) != clWhite;
            // A start is a step from background to ink, so glyphs that touch or overlap count
            // once. At letter space 1 a 5-pixel block leaves two empty columns before the next
            // block at 7.
            if (ink && !inInk) starts.push_back(x);
            inInk = ink;
        }
        return starts;
    }

    TTxt2Bmp cnv;
    TBitmap page;
};

// The text has 11 characters, and the stop at 11 shows that the page also takes the CR and LF at
// its end. N starts at 28, which is four steps of 7 after "end."; a blank kept after the full stop
// would push it to 35.
TEST_F(LayoutTest, FullStopKeepsNoBlankAndLineBreakBecomesOneBlank) {
    SetPage(100, 25);
    EXPECT_EQ(cnv.GeneratePage("end. Next\r\n", 1, page), 11);
    // Row 7 shows letters and the dot: e n d . N e x t, the dot only letter-spaced from N.
    EXPECT_EQ(RunStarts(page, 7), (std::vector<int>{0, 7, 14, 21, 28, 35, 42, 49}));
    // The dot at 21 is missing here because it only reaches the lowest rows of a letter.
    EXPECT_EQ(RunStarts(page, 0), (std::vector<int>{0, 7, 14, 28, 35, 42, 49}));
    // Row 12 is where a second line would begin: the final line break opens none.
    EXPECT_EQ(RunStarts(page, 12), std::vector<int>{});
}

// The joined text is "ab", CR, LF, "cd", CR, LF, which makes 8 characters. The pair in the middle
// takes the width of one blank: b is at 7, the blank at 14 and c at 21, on the same line.
TEST_F(LayoutTest, LinesOfTheTextRunTogether) {
    SetPage(100, 25);
    TStringList lines;
    lines.Add("ab");
    lines.Add("cd");
    EXPECT_EQ(cnv.GeneratePage(lines.Text(), 1, page), 8);
    EXPECT_EQ(RunStarts(page, 0), (std::vector<int>{0, 7, 21, 28}));
}

// Two blanks before a and two before b are all counted in the stop position of 8, but only one
// takes up room: a stands at 0, the blank at 7 and b at 14.
TEST_F(LayoutTest, LeadingBlanksVanishAndRunsOfBlanksBecomeOne) {
    SetPage(100, 25);
    EXPECT_EQ(cnv.GeneratePage("  a  b\r\n", 1, page), 8);
    EXPECT_EQ(RunStarts(page, 0), (std::vector<int>{0, 14}));
}

// The first word ends at 27; after a blank the second would run from 35 to 62, past the 40 pixels,
// so it moves down. A third line would end at 34, below the 25 rows. The page stops at 10, the
// blank after "bbbb", so the next page begins with "cccc" itself.
TEST_F(LayoutTest, WholeWordsMoveToTheNextLineAndThePageStopsBeforeTheWordThatDoesNotFit) {
    SetPage(40, 25);
    EXPECT_EQ(cnv.GeneratePage("aaaa bbbb cccc dddd\r\n", 1, page), 10);
    const std::string line = "#####..#####..#####..#####..............\n";
    const std::string gap = "........................................\n";
    std::string expected;
    // Row 24 is also a multiple of 12, so the remainder alone would start a third line there; the
    // limit of 20 rules that out.
    for (int row = 0; row < 25; ++row) expected += (row % 12) < 8 && row < 20 ? line : gap;
    EXPECT_EQ(PagePicture(page, clWhite), expected);
}

// After "aaaa" and the blank, the next letter stands at 35 and ends at 41, inside the 45 pixels,
// while one more would end at 48. Whole words therefore move all of "bbbb" down, and broken words
// leave one b above and three below. Both ways the page takes all 9 characters.
TEST_F(LayoutTest, WithoutWholeWordsLinesBreakInsideWords) {
    SetPage(45, 25);
    EXPECT_EQ(cnv.GeneratePage("aaaa bbbb", 1, page), 9);
    EXPECT_EQ(RunStarts(page, 0), (std::vector<int>{0, 7, 14, 21}));
    EXPECT_EQ(RunStarts(page, 12), (std::vector<int>{0, 7, 14, 21}));

    cnv.SetWhollyWords(false);
    EXPECT_EQ(cnv.GeneratePage("aaaa bbbb", 1, page), 9);
    EXPECT_EQ(RunStarts(page, 0), (std::vector<int>{0, 7, 14, 21, 35}));
    EXPECT_EQ(RunStarts(page, 12), (std::vector<int>{0, 7, 14}));
}

struct EdgeCase {
    const char* name;
    std::string text;
    int width;
    int height;
    int letterSpace;
    int lineSpace;
    // Counted from 1; it may lie past the end of the text.
    std::int64_t start;
    // The last position the page took, or the start itself when no text is left there: a start of
    // 7 in a text of 4 characters gives 7.
    std::int64_t result;
    std::vector<int> line1;  // ink run starts in row 0 (first line's letters)
    std::vector<int> line2;  // ink run starts in row 12 (second line's letters)
};

TEST_F(LayoutTest, EdgeCases) {
    // In the long word case b is at 0 and the word begins at 14; its letters at 14, 21 and 28 fit
    // in 40 pixels, the next would end at 41, and five more fill line two, so the page stops at 2
    // + 3 + 5 = 10. Letter space -6 cancels the 6-pixel width, so x stays at 0 and b is drawn over
    // a. Line space -10 cancels the 10-pixel cell, so all eight letters land on the same rows and
    // the page takes all 15 characters.
    const std::vector<EdgeCase> cases = {
        {"empty text", "", 100, 25, 1, 2, 1, 1, {}, {}},
        {"start beyond the end", "ab\r\n", 100, 25, 1, 2, 7, 7, {}, {}},
        {"blanks and breaks only", "  \r\n\t \r\n", 100, 25, 1, 2, 1, 8, {}, {}},
        {"a tab acts as a blank", "a\tb", 100, 25, 1, 2, 1, 3, {0, 14}, {}},
        {"a line may break right after a full stop", "a.b", 16, 25, 1, 2, 1, 3, {0}, {0}},
        {"a comma belongs to its word and keeps the blank", "ab, cd", 40, 25, 1, 2, 1, 6, {0, 7, 14}, {0, 7}},
        {"a word longer than a line starts where x stands",
         "b aaaaaaaaaa",
         40,
         25,
         1,
         2,
         1,
         10,
         {0, 14, 21, 28},
         {0, 7, 14, 21, 28}},
        {"one empty line stays above a word that fits only without spacing",
         "aaaaa",
         35,
         25,
         1,
         2,
         1,
         5,
         {},
         {0, 7, 14, 21, 28}},
        {"a character wider than the page breaks the line and is clipped", "a", 5, 25, 1, 2, 1, 1, {}, {0}},
        {"only the ending blank overflows", "aaaa bb", 28, 25, 1, 2, 1, 7, {0, 7, 14, 21}, {0, 7}},
        {"a negative letter space skips a blank only at x = 0", "a b", 100, 25, -6, 2, 1, 3, {0}, {}},
        {"lines that do not move down all land on one page",
         "a b c d e f g h",
         10,
         10,
         1,
         -10,
         1,
         15,
         {0},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both spaces are set for each case, because the component keeps those of the case before.
        cnv.SetLetterSpace(c.letterSpace);
        cnv.SetLineSpace(c.lineSpace);
        SetPage(c.width, c.height);
        EXPECT_EQ(cnv.GeneratePage(c.text, c.start, page), c.result);
        EXPECT_EQ(RunStarts(page, 0), c.line1);
        // A page 10 pixels high has no row 12 to look at.
        if (page.Height() > 12) {
            EXPECT_EQ(RunStarts(page, 12), c.line2);
        }
    }
}

// A page of two lines of the test font: the ink rows of each line (8 rows of letters), with
// the 2-pixel line space below the first line.
std::string TwoLines(const std::string& first, const std::string& second) {
    // The width comes from the first line, so the second has to be given at the same length.
    const std::string blank(first.size(), '.');
    std::string picture;
    // Two 10-pixel cells and the 2 pixels between them make 22 rows, the page height these
    // pictures are compared at.
    for (int row = 0; row < 22; ++row) {
        // Rows 0 to 7 show the first line and rows 12 to 19 the second; the rest of each cell and
        // the space between them stay empty.
        picture += row < 8 ? first : row >= 12 && row < 20 ? second : blank;
        picture += '\n';
    }
    return picture;
}

// Each comparison of the layout meets its equality: a word or letter that ends exactly at the
// right edge still counts as fitting.
TEST_F(LayoutTest, ExactFitsAtTheRightEdge) {
    struct Case {
        const char* name;
        std::string text;
        int width;
        bool whollyWords;
        std::string picture;
    };
    // Four letters end at 3 * 7 + 6 = 27, so width 27 keeps the fourth on the line and width 26
    // sends it down. In "b aaaa" the word begins at 14 and its second letter ends at 21 + 6 = 27,
    // exactly the edge, so two letters stay above and two go below.
    const std::vector<Case> cases = {
        {"a whole word whose spaced width equals the page stays on the line", "aaaa", 29, true,
         TwoLines("#####..#####..#####..#####...", ".............................")},
        {"a word exactly as wide as a line is split where it stands", "b aaaa", 27, true,
         TwoLines("#####.........#####..#####.", "#####..#####...............")},
        {"a letter ending at the right edge stays on the line", "aaaa", 27, false,
         TwoLines("#####..#####..#####..#####.", "...........................")},
        {"a letter ending one pixel past it goes to the next line", "aaaa", 26, false,
         TwoLines("#####..#####..#####.......", "#####.....................")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cnv.SetWhollyWords(c.whollyWords);
        SetPage(c.width, 22);
        cnv.GeneratePage(c.text, 1, page);
        EXPECT_EQ(PagePicture(page, clWhite), c.picture);
    }
}

// The page holds one line of 28 pixels, and "aaaa" ends at 27, leaving no room for the blank that
// the line break stands for. The first page stops at 4, and CR and LF, positions 5 and 6, make a
// page of their own without ink.
TEST_F(LayoutTest, PageThatFillsAtTheLastBlankLeavesAnEmptyLastPage) {
    SetPage(28, 10);
    EXPECT_EQ(cnv.GeneratePage("aaaa\r\n", 1, page), 4);
    EXPECT_EQ(cnv.GeneratePage("aaaa\r\n", 5, page), 6);
    EXPECT_EQ(PagePicture(page, clWhite).find('#'), std::string::npos);
}

// Width and height are those of the text as it is read, so a 12 x 10 page gives an image 10 wide
// and 12 high. Layout column x becomes image row 11 - x and layout row y becomes image column y:
// columns 0 to 4 of the letter are rows 11 to 7.
TEST_F(LayoutTest, LandscapeTurnsThePageAQuarterTurnAnticlockwise) {
    SetPage(12, 10);
    cnv.SetOrientation(TTextOrientation::toLandscape);
    EXPECT_EQ(cnv.GeneratePage("a", 1, page), 1);
    // The letter block (columns 0-4, rows 0-7 of the layout) runs up the left edge.
    EXPECT_EQ(PagePicture(page, clWhite),
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "..........\n"
              "########..\n"
              "########..\n"
              "########..\n"
              "########..\n"
              "########..\n");

    SetPage(100, 125);
    cnv.GeneratePage("a", 1, page);
    EXPECT_EQ(page.Width(), 125);
    EXPECT_EQ(page.Height(), 100);
    // The layout's top left corner, where the letter begins, is the bottom left of the turned
    // image, row 100 - 1 = 99.
    EXPECT_EQ(page.Pixel(0, 99), clBlack);
    EXPECT_EQ(page.Pixel(0, 0), clWhite);
}

// A turned page has to come with the same format, brush and font as an upright one, so both go
// through the same checks.
TEST_F(LayoutTest, PageCanvasCarriesTheBackgroundAndTheFont) {
    for (const auto orientation : {TTextOrientation::toPortrait, TTextOrientation::toLandscape}) {
        cnv.SetOrientation(orientation);
        TBitmap bmp;
        cnv.GeneratePage("ab", 1, bmp);
        EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf4bit);
        EXPECT_EQ(bmp.Canvas().Brush().Color, clWhite);
        EXPECT_EQ(bmp.Canvas().Brush().Style, TBrushStyle::bsClear);
        EXPECT_EQ(bmp.Canvas().Font().Name(), TestFontPath());
    }
}

// A page that cannot take even one character still takes it, clipped, so a run always ends.
TEST_F(LayoutTest, PagesTooSmallForOneCharacterStillMoveOn) {
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{100, 5}, Size{3, 15}, Size{0, 0}, Size{-5, 40}, Size{40, -5}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        SetPage(size.width, size.height);
        std::vector<std::int64_t> stops;
        // Only the number of entries counts here, one for each page.
        cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t, int, TBitmap&) { stops.push_back(0); };
        TStringList text;
        text.Add("ab cd");
        cnv.SetText(text);
        std::int64_t start = 1;
        // "ab cd" with its CR and LF has 7 characters, so 7 is the last position a page can start
        // at.
        while (start <= 7) {
            const std::int64_t stop = cnv.GeneratePage(cnv.GetText().Text(), start, page);
            // A page that took nothing would give start - 1 and the loop would begin again at the
            // same place for ever, so this has to end the test.
            ASSERT_GE(stop, start);
            start = stop + 1;
        }
        cnv.Execute();
        EXPECT_GE(stops.size(), 1u);
        // Each page takes at least one of the 7 characters, so there can be no more pages than
        // that.
        EXPECT_LE(stops.size(), 7u);
    }
}

// Adds a whole run through Execute to the layout fixture, with its font and page helpers.
class RunTest : public LayoutTest {
protected:
    struct Page {
        std::int64_t number;
        int percent;
        std::string picture;
    };

    // Sets a new handler at each call, since the handler writes to the list of that call. Pages
    // are stored in the order they arrive.
    std::vector<Page> Run() {
        std::vector<Page> pages;
        cnv.OnNewPage = [&pages](TTxt2Bmp&, std::int64_t numPage, int percentText, TBitmap& bmp) {
            // The picture is taken as text inside the handler, because the run goes on to paint
            // the next page on the same image.
            pages.push_back({numPage, percentText, PagePicture(bmp, clWhite)});
        };
        cnv.Execute();
        return pages;
    }
};

TEST_F(RunTest, PagesCarryTheirNumberAndTheShareOfTheTextDone) {
    SetPage(40, 25);
    TStringList text;
    text.Add("aaaa bbbb cccc dddd");
    cnv.SetText(text);
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].number, 0);
    // The text is 19 characters and a line break, 21 in all, and the first page stops at 10: 1000
    // / 21 is 47.6, rounded down.
    EXPECT_EQ(pages[0].percent, 47);
    EXPECT_EQ(pages[1].number, 1);
    EXPECT_EQ(pages[1].percent, 100);
    EXPECT_EQ(Run().front().number, 0) << "every run starts again at page 0";
}

// Without lines the text is empty and the handler is not called. A single empty line still adds CR
// and LF, and those two characters make one page without ink that finishes the text.
TEST_F(RunTest, TextWithoutLinesGivesNoPageAndOneEmptyLineGivesOneEmptyPage) {
    EXPECT_TRUE(Run().empty());
    TStringList text;
    text.Add("");
    cnv.SetText(text);
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].percent, 100);
    EXPECT_EQ(pages[0].picture.find('#'), std::string::npos);
}

// At 30 x 12 a page holds one line and one word: "aa" ends at 13, and "bb" would run from 21 to
// 34. The text would give five pages, but the error on the second leaves Execute at once and the
// other three never reach the handler.
TEST_F(RunTest, ErrorInTheHandlerEndsTheRun) {
    SetPage(30, 12);
    TStringList text;
    text.Add("aa bb cc dd ee");
    cnv.SetText(text);
    int calls = 0;
    cnv.OnNewPage = [&calls](TTxt2Bmp&, std::int64_t numPage, int, TBitmap&) {
        ++calls;
        if (numPage == 1) throw EAbort();
    };
    EXPECT_THROW(cnv.Execute(), EAbort);
    EXPECT_EQ(calls, 2);
}

// A run paints every page on the one image its handler had before; whatever the handler did to
// it (reduced it to one bit as the page handler does, resized it, made it transparent), the next
// page comes as a page laid out on its own would, as a fresh, opaque four-bit image.
TEST_F(RunTest, APageComesWholeWhateverTheHandlerDidToTheOneBefore) {
    for (const TTextOrientation orientation : {TTextOrientation::toPortrait, TTextOrientation::toLandscape}) {
        SCOPED_TRACE(orientation == TTextOrientation::toPortrait ? "portrait" : "landscape");
        SetPage(40, 25);
        cnv.SetOrientation(orientation);
        TStringList text;
        text.Add("aaaa bbbb cccc dddd eeee ffff");
        cnv.SetText(text);
        std::vector<std::string> pictures;
        cnv.OnNewPage = [&pictures](TTxt2Bmp&, std::int64_t numPage, int, TBitmap& bmp) {
            // These two checks look at the page before this call changes it, so from the second
            // page on they show that the changes made below were undone.
            EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf4bit);
            EXPECT_FALSE(bmp.Transparent());
            pictures.push_back(PagePicture(bmp, clWhite));
            bmp.SetPixelFormat(TPixelFormat::pf1bit);
            bmp.Mask(clWhite);
            bmp.SetTransparent(true);
            // The page after this one has to be back at its full size, not 7 pixels wide.
            if (numPage == 1) bmp.SetWidth(7);
        };
        cnv.Execute();
        // Each page takes two words, one a line, so six words give three pages, and the last is
        // the one that follows the resize.
        ASSERT_EQ(pictures.size(), 3u);
        std::int64_t start = 1;
        for (const std::string& picture : pictures) {
            start = cnv.GeneratePage(cnv.GetText().Text(), start, page) + 1;
            EXPECT_EQ(picture, PagePicture(page, clWhite));
        }
    }
}

// The run remembers the word a page stopped in, so a text with no blanks is laid out in
// linear time. Its pages must be exactly those of laying out page by page from scratch.
TEST_F(RunTest, RunMatchesPageByPageLayout) {
    struct Case {
        const char* name;
        std::string line;
        bool whollyWords;
        TTextOrientation orientation;
    };
    // A 40 x 25 page has room for two lines of five letters, so this word goes on for at least 300
    // pages, and nearly all of them begin inside it.
    const std::string longWord(3000, 'x');
    const std::vector<Case> cases = {
        {"one long word", longWord, true, TTextOrientation::toPortrait},
        {"one long word, no whole words", longWord, false, TTextOrientation::toPortrait},
        {"long words between short ones", "ab " + longWord + ". cd " + longWord + " ef", true,
         TTextOrientation::toLandscape},
        {"ordinary prose", "The quick brown fox jumps over the lazy dog. Again! And again? Yes.", true,
         TTextOrientation::toPortrait},
    };
    SetPage(40, 25);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cnv.SetWhollyWords(c.whollyWords);
        cnv.SetOrientation(c.orientation);
        TStringList text;
        // The line goes in twice, so the layout also has to leave a long word and meet the next
        // one.
        text.Add(c.line);
        text.Add(c.line);
        cnv.SetText(text);
        const auto pages = Run();

        const std::string& joined = cnv.GetText().Text();
        std::size_t index = 0;
        for (std::int64_t j = 1; j <= static_cast<std::int64_t>(joined.size()); ++index) {
            TBitmap bmp;
            j = cnv.GeneratePage(joined, j, bmp) + 1;
            // Ends the test before a run with too few pages is read past its end; a run with too
            // many shows in the count after the loop.
            ASSERT_LT(index, pages.size());
            ASSERT_EQ(pages[index].picture, PagePicture(bmp, clWhite)) << "page " << index;
        }
        EXPECT_EQ(index, pages.size());
    }
}

// A cover is the run's page 0 whether or not the run is shared with a second thread: the
// component's run gives the pages the layout's own run gives.
TEST_F(RunTest, ACoverIsPageZeroOfEveryRun) {
    SetPage(40, 25);
    TStringList text;
    text.Add("aaaa bbbb cccc dddd");
    cnv.SetText(text);
    // Params gives a copy, so the cover has no effect until SetParams hands it back.
    PageParams params = cnv.Params();
    params.cover = SharedPicture(GreyImage(8, 5, 0));  // the page's shape
    cnv.SetParams(params);
    std::vector<std::string> expected;
    // The layout's own run supplies the pictures that both ways of running the component are then
    // held to.
    PageLayout(cnv.Params()).Run(cnv.GetText().Text(), false, [&](std::int64_t, int, TBitmap& bmp) {
        expected.push_back(PagePicture(bmp, clWhite));
    });
    // The cover comes in front of the two pages the text fills by itself.
    ASSERT_EQ(expected.size(), 3u);
    std::string black;
    for (int row = 0; row < 25; ++row) black += std::string(40, '#') + "\n";
    EXPECT_EQ(expected[0], black) << "the black picture fills the page";
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "layout ahead" : "one thread");
        cnv.SetLayoutAhead(ahead);
        const auto pages = Run();
        ASSERT_EQ(pages.size(), expected.size());
        for (std::size_t k = 0; k < pages.size(); ++k) {
            EXPECT_EQ(pages[k].number, static_cast<std::int64_t>(k));
            EXPECT_EQ(pages[k].picture, expected[k]) << "page " << k;
        }
        // No text is done yet at the cover, so its share is 0, while the last text page still
        // reaches 100.
        EXPECT_EQ(pages[0].percent, 0);
        EXPECT_EQ(pages[2].percent, 100);
    }
}

// Works on a component as constructed, without the test font, so the start values and the aqua
// background are still in place.
class ComponentTest : public ::testing::Test {
protected:
    // Counts from the call on: a test that first needs other settings makes them before calling
    // it, and their events stay out of the count.
    void Count() {
        cnv.OnParamsChanged = [this](TTxt2Bmp& sender) {
            EXPECT_EQ(&sender, &cnv);
            ++changes;
        };
    }
    TTxt2Bmp cnv;
    int changes = 0;
};

// The preview stays empty after construction: the first rendering comes with the first setter.
TEST_F(ComponentTest, ConstructedComponentHasItsStartValuesAndNoPreview) {
    EXPECT_EQ(cnv.Width(), 100);
    EXPECT_EQ(cnv.Height(), 125);
    EXPECT_EQ(cnv.LetterSpace(), 1);
    EXPECT_EQ(cnv.LineSpace(), 1);
    EXPECT_EQ(cnv.Orientation(), TTextOrientation::toPortrait);
    EXPECT_TRUE(cnv.WhollyWords());
    EXPECT_EQ(cnv.Color(), clAqua);
    EXPECT_EQ(cnv.GetText().Count(), 0u);
    EXPECT_TRUE(cnv.GetPreview().Empty());
}

TEST_F(ComponentTest, EverySetterRendersAndRaisesTheEventEvenForTheSameValue) {
    Count();
    TFont font;
    TStringList text;
    // Each entry hands the component the value it already has, or an empty text or new font, so an
    // event cannot depend on a difference.
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"Width", [&] { cnv.SetWidth(cnv.Width()); }},
        {"Height", [&] { cnv.SetHeight(cnv.Height()); }},
        {"LetterSpace", [&] { cnv.SetLetterSpace(cnv.LetterSpace()); }},
        {"LineSpace", [&] { cnv.SetLineSpace(cnv.LineSpace()); }},
        {"Orientation", [&] { cnv.SetOrientation(cnv.Orientation()); }},
        {"WhollyWords", [&] { cnv.SetWhollyWords(cnv.WhollyWords()); }},
        {"Color", [&] { cnv.SetColor(cnv.Color()); }},
        {"Font", [&] { cnv.SetFont(font); }},
        {"Text", [&] { cnv.SetText(text); }},
        {"Params", [&] { cnv.SetParams(cnv.Params()); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        // Emptied first, so a preview found afterwards must come from the setter under test.
        cnv.GetPreview().Clear();
        const int before = changes;
        set();
        set();
        EXPECT_EQ(changes, before + 2);
        EXPECT_FALSE(cnv.GetPreview().Empty());
    }
}

// The expected value starts from a default PageParams and gets the same changes by hand. Equality
// therefore also shows that the fields no setter touched begin with the same values in both.
TEST_F(ComponentTest, SettersAndTheParamsValueAreOneAndTheSame) {
    PageParams expected;
    cnv.SetWidth(60);
    expected.width = 60;
    cnv.SetLetterSpace(3);
    expected.letterSpace = 3;
    cnv.SetParagraphs(ParagraphMode::blank);
    expected.paragraphs = ParagraphMode::blank;
    cnv.SetUnicode(true);
    expected.unicode = true;
    // Changes the component's own font in place, without SetFont, and Params has to show that too.
    cnv.Font().SetHeight(-20);
    expected.font.SetHeight(-20);
    EXPECT_EQ(cnv.Params(), expected);
    // A single differing field, here one that no setter above touched, has to make the two values
    // unequal.
    expected.fallback = false;
    EXPECT_NE(cnv.Params(), expected);

    TTxt2Bmp other;
    other.SetParams(cnv.Params());
    EXPECT_EQ(other.Params(), cnv.Params());
    EXPECT_EQ(other.Width(), 60);
    EXPECT_EQ(other.Font().Height(), -20);

    // A dictionary that cannot be had changes nothing, as SetHyphenation does.
    Count();
    PageParams broken = cnv.Params();
    // A width that would be accepted alone goes in with the missing dictionary: it has to stay at
    // 60, so the values are taken together or not at all.
    broken.width = 70;
    broken.hyphenation = "/nonexistent/hyph_xx.dic";
    EXPECT_THROW(cnv.SetParams(broken), Exception);
    EXPECT_EQ(cnv.Width(), 60);
    EXPECT_EQ(changes, 0);
}

// There is no text, so the whole preview has the start colour. Only the width is set, and the
// height of 125 is the start value; in landscape the two change places.
TEST_F(ComponentTest, PreviewIsTheFirstPageInTheCurrentOrientation) {
    cnv.SetWidth(50);
    const TBitmap& preview = cnv.GetPreview().Bitmap();
    EXPECT_EQ(preview.Width(), 50);
    EXPECT_EQ(preview.Height(), 125);
    for (int y = 0; y < preview.Height(); ++y)
        for (int x = 0; x < preview.Width(); ++x) ASSERT_EQ(preview.Pixel(x, y), clAqua);
    cnv.SetOrientation(TTextOrientation::toLandscape);
    EXPECT_EQ(cnv.GetPreview().Bitmap().Width(), 125);
    EXPECT_EQ(cnv.GetPreview().Bitmap().Height(), 50);

    TPicture other;
    other.Bitmap().SetWidth(3);
    // Assigning a preview has no effect: the 3-pixel picture is ignored and the rendered one
    // stays.
    cnv.SetPreview(other);
    EXPECT_EQ(cnv.GetPreview().Bitmap().Width(), 125);
}

// Each source object is changed after it was handed over, and the component has to keep the value
// from the moment of the call.
TEST_F(ComponentTest, FontAndTextAreCopiedNotShared) {
    TFont font;
    font.SetHeight(-20);
    cnv.SetFont(font);
    font.SetHeight(-30);
    EXPECT_EQ(cnv.Font().Height(), -20);

    TStringList text;
    text.Add("one");
    cnv.SetText(text);
    text.Add("two");
    EXPECT_EQ(cnv.GetText().Count(), 1u);
}

TEST_F(ComponentTest, ChangingTheOwnedTextRendersNothingUntilTheNextSetter) {
    // White is needed because the check below takes every other colour for ink, and on the aqua
    // start colour an empty page would look inked. It is set before counting starts, so its event
    // is not counted.
    cnv.SetColor(clWhite);
    Count();
    cnv.GetText().Add("a");
    EXPECT_EQ(changes, 0);
    auto inked = [this] {
        return PagePicture(cnv.GetPreview().Bitmap(), clWhite).find('#') != std::string::npos;
    };
    EXPECT_FALSE(inked());
    // The same width again is enough: the setter renders with the text as it stands now.
    cnv.SetWidth(cnv.Width());
    EXPECT_TRUE(inked());
}

// A page of 1000000 x 125 pixels cannot be had. The setter stores the width before it renders, so
// the new value stays after the error, unlike SetParams with a missing dictionary, which changes
// nothing. The event comes after rendering and is not raised.
TEST_F(ComponentTest, RenderingErrorKeepsTheValueAndSkipsTheEvent) {
    Count();
    EXPECT_THROW(cnv.SetWidth(1000000), EOutOfResources);
    EXPECT_EQ(cnv.Width(), 1000000);
    EXPECT_EQ(changes, 0);
}

// Found by fuzzing: a start before the first position read the byte before the text.
TEST_F(LayoutTest, StartBeforeTheFirstPositionReadsNothingOutsideTheText) {
    SetPage(100, 25);
    // An empty text gives back the start as it came, even when negative. With text, a start of 0
    // or -1 lays out the same page as a start of 1, with a at 0 and b at 7, and takes all 4
    // characters.
    const struct {
        std::string text;
        std::int64_t start;
        std::int64_t result;
    } cases[] = {{"", 0, 0}, {"", -5, -5}, {"ab\r\n", 0, 4}, {"ab\r\n", -1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " from " + std::to_string(c.start));
        EXPECT_EQ(cnv.GeneratePage(c.text, c.start, page), c.result);
        EXPECT_EQ(RunStarts(page, 0), c.text.empty() ? std::vector<int>{} : (std::vector<int>{0, 7}));
    }
}

// Found by fuzzing: turning a page with no columns still walked its two billion rows.
TEST_F(LayoutTest, LandscapePageWithoutPixelsIsTurnedAtOnce) {
    cnv.SetOrientation(TTextOrientation::toLandscape);
    // The width becomes 0 before the height grows; in the other order the preview would first be
    // asked for 100 x INT_MAX pixels.
    SetPage(0, INT_MAX);
    // Both letters are taken although no column can show them, since a page without width still
    // moves on through the text.
    EXPECT_EQ(cnv.GeneratePage("ab", 1, page), 2);
    EXPECT_EQ(page.Width(), INT_MAX);
    EXPECT_EQ(page.Height(), 0);
}

}  // namespace

namespace {

// A bitmap font has no grey: its grey pages are its one-bit pages, black on white paper
// whatever the page's colour, upright and turned, and stop where they do.
TEST_F(LayoutTest, GreyPagesOfABitmapFontAreItsOneBitPagesInBlackAndWhite) {
    SetPage(40, 25);
    // The one-bit pages get an aqua background, so a grey page that took over the page's colour
    // would differ from the white paper expected below.
    cnv.SetColor(clAqua);
    const std::string text = "aa bb. cc dd ee ff gg";
    for (const auto orientation : {TTextOrientation::toPortrait, TTextOrientation::toLandscape}) {
        cnv.SetOrientation(orientation);
        TBitmap oneBit;
        const std::int64_t stop = cnv.GeneratePage(text, 1, oneBit);
        for (const int depth : {2, 4}) {
            SCOPED_TRACE("depth " + std::to_string(depth));
            PageParams params = cnv.Params();
            params.depth = depth;
            // A second component takes the same settings with only the depth changed, which leaves
            // the first one at one bit for the next depth.
            TTxt2Bmp grey;
            grey.SetParams(params);
            EXPECT_EQ(grey.GeneratePage(text, 1, page), stop);
            ASSERT_EQ(page.PixelFormat(), TPixelFormat::pfGrey);
            // Two bits give 4 levels and four bits give 16.
            EXPECT_EQ(page.GreyLevels(), 1 << depth);
            // Each picture is read against its own background, white for grey and aqua for one
            // bit, so only the place of the ink is compared.
            EXPECT_EQ(PagePicture(page, clWhite), PagePicture(oneBit, clAqua));
            // The pictures only tell ink from background, so this loop makes sure that no pixel
            // has a shade in between.
            for (int y = 0; y < page.Height(); ++y)
                for (int x = 0; x < page.Width(); ++x)
                    ASSERT_TRUE(page.Pixel(x, y) == clWhite || page.Pixel(x, y) == clBlack) << x << ", " << y;
        }
    }
}

}  // namespace
