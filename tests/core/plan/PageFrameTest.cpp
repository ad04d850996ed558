// The page's frame on the test font: every character 6 pixels wide in a 10-pixel cell, its ink a
// 5 x 8 block (a full stop a 2 x 2 dot at its foot); letter space 1, line space 2. The pages are
// 41 pixels wide, one word "aaaa" a line, so every line of text is a page of its own unless the
// text area holds two; a status line of text is 10 rows and half of that apart from the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/books/BookLoader.h"
#include "core/gfx/Bitmap.h"
#include "core/plan/BookFrame.h"
#include "core/render/PageLayout.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/StringList.h"
#include "support/PagePicture.h"

namespace {

constexpr int kWidth = 41;

PageParams TestParams(int height) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    PageParams params = cnv.Params();
    params.width = kWidth;
    params.height = height;
    return params;
}

// Twelve lines of one word, and chapters "Cc", "Ddd" and "E" starting on its lines 0, 4 and 8.
struct FramedBook {
    TStringList lines;
    LoadedBook loaded;

    explicit FramedBook(std::vector<std::size_t> starts = {0, 4, 8}) {
        std::string text;
        for (int line = 0; line < 12; ++line) text += "aaaa\r\n";
        lines.SetText(text);
        loaded.chapters = {{"Cc", 0, starts[0]}, {"Ddd", 0, starts[1]}, {"E", 1, starts[2]}};
    }
};

// Every page of the book laid out with the frame planned, as pictures.
std::vector<std::string> Pages(PageParams& params, const FramedBook& book, const std::string& title = "Tt") {
    PlanFrame(params, book.lines, book.loaded, title);
    std::vector<std::string> pages;
    PageLayout(params).Run(book.lines.Text(), false, [&](std::int64_t, int, TBitmap& bmp) {
        pages.push_back(PagePicture(bmp, clWhite));
    });
    return pages;
}

// The rows from..from + count - 1 of a page picture.
std::string Rows(const std::string& picture, int from, int count) {
    const std::size_t row = kWidth + 1;
    return picture.substr(from * row, count * row);
}

// A line of status text as the test font draws it: the row given eight times, then two of paper.
std::string TextLine(const std::string& row) {
    std::string line;
    for (int r = 0; r < 8; ++r) line += row + "\n";
    return line + std::string(kWidth, '.') + "\n" + std::string(kWidth, '.') + "\n";
}

}  // namespace

const std::string kWord = "#####..#####..#####..#####...............";

std::string Paper(int rows) {
    std::string paper;
    for (int r = 0; r < rows; ++r) paper += std::string(kWidth, '.') + "\n";
    return paper;
}

// Each item alone is centred on the line; several are spread from edge to edge.
TEST(PageFrameTest, EachStatusItemShowsInTheFooter) {
    struct Case {
        const char* name;
        std::vector<StatusItem> footer;
        std::size_t page;
        std::string row;
    };
    const std::vector<Case> cases = {
        {"page: 3/12", {StatusItem::page}, 2, "........#####.#####.#####.#####.........."},
        {"page: 10/12", {StatusItem::page}, 9, ".....#####.#####.#####.#####.#####......."},
        {"percent: 25%", {StatusItem::percent}, 2, "...........#####.#####.#####............."},
        {"percent: 100% on the last page",
         {StatusItem::percent},
         11,
         "........#####.#####.#####.#####.........."},
        {"title", {StatusItem::title}, 2, "..............#####.#####................"},
        {"chapter: the first", {StatusItem::chapter}, 3, "..............#####.#####................"},
        {"chapter: the second from its first page",
         {StatusItem::chapter},
         4,
         "...........#####.#####.#####............."},
        {"chapter: the third, a part of the second",
         {StatusItem::chapter},
         11,
         ".................#####..................."},
        {"title and percent, spread",
         {StatusItem::title, StatusItem::percent},
         0,
         "#####.#####..................#####.#####."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageParams params = TestParams(25);
        params.frame.footer = c.footer;
        const FramedBook book;
        const std::vector<std::string> pages = Pages(params, book);
        ASSERT_EQ(pages.size(), 12U);
        const std::string& page = pages[c.page];
        // The word, and the gap below it kept for the footer.
        EXPECT_EQ(Rows(page, 0, 15), TextLine(kWord) + Paper(5));
        EXPECT_EQ(Rows(page, 15, 10), TextLine(c.row));
    }
}

// The bar fills as far as the page is into the book and shows the rest as a dotted line along its
// foot; a tick rises two rows above it where each chapter starts (pages 0, 4 and 8 of 12).
TEST(PageFrameTest, TheProgressBarHasATickAtEachChapter) {
    struct Case {
        const char* name;
        int barHeight;
        std::size_t page;
        std::string bar;
    };
    const std::vector<Case> cases = {
        {"2 pixels, page 3 of 12: a quarter read", 2, 2,
         "#............#.............#.............\n"
         "#............#.............#.............\n"
         "##########...#.............#.............\n"
         "###########.###.#.#.#.#.#.###.#.#.#.#.#.#\n"},
        {"4 pixels, the last page: all read", 4, 11,
         "#............#.............#.............\n"
         "#............#.............#.............\n"
         "#########################################\n"
         "#########################################\n"
         "#########################################\n"
         "#########################################\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line is the bar and its ticks; half of it, rounded down, keeps it from the text.
        const int line = c.barHeight + 2;
        PageParams params = TestParams(10 + line / 2 + line);
        params.frame.footer = {StatusItem::progress};
        params.frame.barHeight = c.barHeight;
        const FramedBook book;
        const std::vector<std::string> pages = Pages(params, book);
        ASSERT_EQ(pages.size(), 12U);
        EXPECT_EQ(Rows(pages[c.page], 0, 10 + line / 2), TextLine(kWord) + Paper(line / 2));
        EXPECT_EQ(Rows(pages[c.page], 10 + line / 2, line), c.bar);
    }
}

// A book's own contents may list its chapters out of their order in the text: each is still
// named and ticked on its pages.
TEST(PageFrameTest, ChaptersListedOutOfOrderShowAsInOrder) {
    PageParams params = TestParams(10 + 7 + 14);
    params.frame.footer = {StatusItem::chapter, StatusItem::progress};
    const FramedBook book;
    FramedBook shuffled;
    std::swap(shuffled.loaded.chapters[0], shuffled.loaded.chapters[2]);
    const std::vector<std::string> expected = Pages(params, book);
    ASSERT_EQ(expected.size(), 12U);
    EXPECT_EQ(Pages(params, shuffled), expected);
}

// A book that names no title of its own is titled by its file's name, without the endings
// of a book's file in whatever letter case.
TEST(PageFrameTest, AnUntitledBookIsTitledByItsFileName) {
    const LoadedBook untitled;
    const std::pair<const char*, const char*> cases[] = {
        {"/books/Book.txt", "Book"}, {"/BOOKS/BOOK.TXT", "BOOK"}, {"Sea.Fb2.Zip", "Sea"},
        {"/b/Book.fb2.zip", "Book"}, {"/b/.txt", ".txt"},         {"/b/v1.2", "v1.2"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(BookTitle(untitled, path, 1251), title) << path;
    LoadedBook titled;
    titled.title = "Море";
    EXPECT_EQ(BookTitle(titled, "/b/BOOK.TXT", 1251), "Море");
}

// The header stands at the top margin and the footer at the bottom one, each across the text
// area between the side margins, and the text between them.
TEST(PageFrameTest, TheFrameStandsWithinTheMargins) {
    PageParams params = TestParams(44);
    params.margins = {1, 2, 3, 4};
    params.frame.header = {StatusItem::page};
    params.frame.footer = {StatusItem::percent};
    const FramedBook book;
    const std::vector<std::string> pages = Pages(params, book);
    ASSERT_EQ(pages.size(), 12U);
    EXPECT_EQ(pages[2], Paper(1) + TextLine(".........#####.#####.#####.#####.........") + Paper(5) +
                            TextLine("....#####..#####..#####..#####...........") + Paper(5) +
                            TextLine("............#####.#####.#####............") + Paper(3));
}

// The text area is the page less the margins and both lines with their gaps: two lines of text
// (22 rows) fit when it is exactly that high, and not when it is a pixel less.
TEST(PageFrameTest, TheTextAreaIsThePageLessTheFrame) {
    struct Case {
        const char* name;
        int height;
        std::vector<StatusItem> footer;
        std::size_t pages;
    };
    // A line of text takes 15 rows with its gap, a line of a 2-pixel bar 6.
    const std::vector<Case> cases = {
        {"two lines fit", 15 + 22 + 15, {StatusItem::page}, 6},
        {"a pixel short", 15 + 22 + 15 - 1, {StatusItem::page}, 12},
        {"beside a bar: two lines fit", 15 + 22 + 6, {StatusItem::progress}, 6},
        {"beside a bar: a pixel short", 15 + 22 + 6 - 1, {StatusItem::progress}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageParams params = TestParams(c.height);
        params.frame.header = {StatusItem::title};
        params.frame.footer = c.footer;
        const FramedBook book;
        EXPECT_EQ(Pages(params, book).size(), c.pages);
        EXPECT_EQ(params.frame.facts->pageStarts.size(), c.pages);
    }
}

// A title too long for its line is cut at a whole character and ends in an ellipsis (three full
// stops where the status font has no ellipsis, whatever other fonts have).
TEST(PageFrameTest, ATitleTooLongIsCutWithAnEllipsis) {
    PageParams params = TestParams(25);
    params.frame.footer = {StatusItem::title};
    const FramedBook book;
    const std::vector<std::string> pages = Pages(params, book, "Ttttttt\u0434\u0434\u0434");
    std::string expected;
    for (int r = 0; r < 6; ++r) expected += "..#####.#####.#####......................\n";
    for (int r = 0; r < 2; ++r) expected += "..#####.#####.#####.##....##....##.......\n";
    EXPECT_EQ(Rows(pages[0], 15, 10), expected + Paper(2));

    // A line break in a title is a blank.
    PageParams broken = TestParams(25);
    broken.frame.footer = {StatusItem::title};
    EXPECT_EQ(Rows(Pages(broken, book, "T\nt")[0], 15, 10),
              TextLine("...........#####.......#####............."));
}

// A frame that leaves no room for text is refused with the text to show, as are values the
// lines cannot take.
TEST(PageFrameTest, AFrameLeavingNoTextAreaIsRefused) {
    struct Case {
        const char* name;
        int height;
        int fontHeight;
        int barHeight;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no row left", 30, 0, 2,
         "The header and footer (30 pixels high) leave no room for text on a page of 41 x 30 pixels"},
        {"a font too high", 300, 201, 2,
         "The header and footer take a font height from -200 to 200 pixels, not 201"},
        {"a bar too thick", 300, 0, 5, "The progress bar is 1 to 4 pixels thick, not 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageParams params = TestParams(c.height);
        params.frame.header = {StatusItem::page};
        params.frame.footer = {StatusItem::progress, StatusItem::percent};
        params.frame.fontHeight = c.fontHeight;
        params.frame.barHeight = c.barHeight;
        try {
            CheckFrame(params);
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // One row more and the text has its row.
        if (c.fontHeight == 0 && c.barHeight == 2) {
            params.height += 1;
            EXPECT_NO_THROW(CheckFrame(params));
        }
    }
}

// A page names the chapter it starts in: one that begins below the page's top is named from the
// next page on, though its tick stands on the page it begins. Before any chapter the first is
// named on the page it begins, below the book's opening lines.
TEST(PageFrameTest, APageNamesTheChapterItStartsIn) {
    // Two lines a page: the chapters begin on lines 1 (page 0, below its top), 4 (the top of
    // page 2) and 7 (page 3, below its top).
    PageParams params = TestParams(22 + 15);
    params.frame.footer = {StatusItem::chapter};
    const FramedBook book({1, 4, 7});
    const std::vector<std::string> pages = Pages(params, book);
    ASSERT_EQ(pages.size(), 6U);
    const std::string cc = "..............#####.#####................";
    const std::string ddd = "...........#####.#####.#####.............";
    const std::string e = ".................#####...................";
    const std::vector<std::string> named = {cc, cc, ddd, ddd, e, e};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Rows(pages[page], 27, 10), TextLine(named[page]));
    }
    std::vector<std::int64_t> firstPages;
    for (const StatusFacts::Chapter& chapter : params.frame.facts->chapters)
        firstPages.push_back(chapter.firstPage);
    EXPECT_EQ(firstPages, (std::vector<std::int64_t>{0, 2, 3}));
}
