// The book typography through the layout component, on the test font: every character 6 pixels
// wide, letter space 1 (a character every 7 pixels), line space 2 (a line every 12 pixels).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/TextDecoder.h"
#include "support/PagePicture.h"

namespace {

// One text line of a page read at two of its rows: '#' a letter, '-' the bar of a hyphen, '.' a
// full stop, ' ' nothing. Trailing blanks are left out.
std::string InkLine(const TBitmap& page, int top) {
    // Letters cross both sampled rows, top + 3 and top + 7, while the hyphen's bar crosses only
    // the first and a full stop only the second. A row below the bitmap counts as blank, so Pixel
    // is not asked for it.
    std::string line;
    for (int x = 0; x < page.Width(); ++x) {
        const bool middle = top + 3 < page.Height() && page.Pixel(x, top + 3) != clWhite;
        const bool foot = top + 7 < page.Height() && page.Pixel(x, top + 7) != clWhite;
        line += middle && foot ? '#' : middle ? '-' : foot ? '.' : ' ';
    }
    // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string. InkLines relies on that to drop blank lines at the end.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// The lines at the given tops, or at every 12 pixels; empty lines at the end are left out.
std::vector<std::string> InkLines(const TBitmap& page, std::vector<int> tops = {}) {
    // A top counts only if its row top + 7, the lower one InkLine reads, is on the page. A page 40
    // high gives 0, 12 and 24; one 45 high also gives 36, although no whole line fits there, and
    // the empty string read is dropped again.
    if (tops.empty())
        for (int top = 0; top + 8 <= page.Height(); top += 12) tops.push_back(top);
    // An empty line between two others stays in the list, so a line drawn at the wrong height
    // shifts the result instead of going unnoticed.
    std::vector<std::string> lines;
    for (const int top : tops) lines.push_back(InkLine(page, top));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The line that words drawn from the given x show: letters every 7 pixels.
std::string Row(std::initializer_list<std::pair<int, std::string_view>> words) {
    std::string line;
    for (const auto& [x, word] : words) {
        for (std::size_t k = 0; k < word.size(); ++k) {
            // The count is in bytes, so a word must have one byte a letter: Cyrillic written in
            // UTF-8 would take two places for each letter.
            const std::size_t at = static_cast<std::size_t>(x) + 7 * k;
            // The ink is narrower than the 6 pixel cell: 5 columns for a letter or a hyphen, 2 for
            // a full stop. All letters look the same, so the tests compare where words stand and
            // how long they are, not which letters they have.
            const std::string ink = word[k] == '-' ? "-----" : word[k] == '.' ? ".." : "#####";
            // The line grows only as far as the ink reaches, so it ends without blanks, just as
            // InkLine returns it, and the two compare equal.
            if (line.size() < at + ink.size()) line.resize(at + ink.size(), ' ');
            line.replace(at, ink.size(), ink);
        }
    }
    return line;
}

// One byte a letter in the result makes byte positions count letters, which the expected stops
// below depend on.
std::string Cp1251(const std::string& utf8) {
    return DecodeText(utf8, "utf-8", 1251);
}

class BookLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(cnv);
        cnv.SetWhollyWords(true);
    }

    // The stop is the position, counted from 1, of the last byte the page used up, including
    // blanks and line breaks passed over after its last word. The next page starts at stop + 1.
    struct Case {
        const char* name;
        std::string text;
        int width;
        int height;
        std::function<void(TTxt2Bmp&)> set;
        std::vector<std::string> lines;
        std::int64_t stop;
    };

    // Each case gets a layout of its own, so no option leaks into the next one. The case's own
    // settings come last and can override the size and the zero indent, which keeps the default
    // indent out of the expected columns.
    void Check(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TTxt2Bmp one;
            UseTestFont(one);
            one.SetWidth(c.width);
            one.SetHeight(c.height);
            one.SetIndent(0);
            c.set(one);
            TBitmap bmp;
            EXPECT_EQ(one.GeneratePage(c.text, 1, bmp), c.stop);
            EXPECT_EQ(InkLines(bmp), c.lines);
        }
    }

    TTxt2Bmp cnv;
    TBitmap page;
};

// Paragraphs by line with nothing else set, for cases that need the book layout but no further
// option.
const auto kLines = [](TTxt2Bmp& c) { c.SetParagraphs(ParagraphMode::lines); };

TEST_F(BookLayoutTest, ParagraphModes) {
    // The words stand at 1, 4, 8, 11 and 17, and "ee" ends the text at 18. Three lines fit in 40
    // rows (10 + 2 + 10 + 2 + 10 = 34; a fourth needs 46), so a stop of 18 means that the whole
    // text fitted.
    const std::string text = "aa bb\r\ncc dd\r\n\r\nee";
    // "cc" is at 11 to 12 and two line breaks follow at 13 to 16. With a paragraph a line, "cc"
    // fills the third line and the page stops at 16, before "dd". With paragraphs split at empty
    // lines, "bb cc" share a line and "dd" fits as well; the stop is then 18, or 20 when a line
    // break and more text follow.
    const std::string twoEmptyLines = "aa\r\n\r\nbb\r\ncc\r\n\r\ndd";
    // The mode is captured by value because the returned function runs later, inside Check, when
    // the parameter is gone.
    const auto mode = [](ParagraphMode m) { return [m](TTxt2Bmp& c) { c.SetParagraphs(m); }; };
    Check({
        {"lines: every line break ends a paragraph, empty lines add nothing",
         text,
         60,
         40,
         mode(ParagraphMode::lines),
         {Row({{0, "aa"}, {21, "bb"}}), Row({{0, "cc"}, {21, "dd"}}), Row({{0, "ee"}})},
         18},
        {"blank: an empty line ends a paragraph",
         text,
         60,
         40,
         mode(ParagraphMode::blank),
         {Row({{0, "aa"}, {21, "bb"}, {42, "cc"}}), Row({{0, "dd"}}), Row({{0, "ee"}})},
         18},
        {"auto: one empty line is no hard-wrapped text",
         text,
         60,
         40,
         mode(ParagraphMode::automatic),
         {Row({{0, "aa"}, {21, "bb"}}), Row({{0, "cc"}, {21, "dd"}}), Row({{0, "ee"}})},
         18},
        {"auto: short lines and empty lines are",
         twoEmptyLines,
         60,
         40,
         mode(ParagraphMode::automatic),
         {Row({{0, "aa"}}), Row({{0, "bb"}, {21, "cc"}}), Row({{0, "dd"}})},
         18},
        {"auto: a line longer than 200 bytes is one paragraph a line",
         twoEmptyLines + "\r\n" + std::string(201, 'x'),
         60,
         40,
         mode(ParagraphMode::automatic),
         {Row({{0, "aa"}}), Row({{0, "bb"}}), Row({{0, "cc"}})},
         16},
        {"auto: a last line of 200 bytes is not",
         twoEmptyLines + "\r\n" + std::string(200, 'x'),
         60,
         40,
         mode(ParagraphMode::automatic),
         {Row({{0, "aa"}}), Row({{0, "bb"}, {21, "cc"}}), Row({{0, "dd"}})},
         20},
        {"auto: nor is one of 200 bytes before CR LF",
         twoEmptyLines + "\r\n" + std::string(200, 'x') + "\r\nee",
         60,
         40,
         mode(ParagraphMode::automatic),
         {Row({{0, "aa"}}), Row({{0, "bb"}, {21, "cc"}}), Row({{0, "dd"}})},
         20},
        {"auto: nor before LF",
         twoEmptyLines + "\r\n" + std::string(200, 'x') + "\nee",
         60,
         40,
         mode(ParagraphMode::automatic),
         {Row({{0, "aa"}}), Row({{0, "bb"}, {21, "cc"}}), Row({{0, "dd"}})},
         20},
        {"auto: but one of 201 bytes before CR LF is",
         twoEmptyLines + "\r\n" + std::string(201, 'x') + "\r\nee",
         60,
         40,
         mode(ParagraphMode::automatic),
         {Row({{0, "aa"}}), Row({{0, "bb"}}), Row({{0, "cc"}})},
         16},
        {"none: line breaks are blanks (justified here to turn the book layout on)",
         text,
         60,
         40,
         [](TTxt2Bmp& c) { c.SetJustify(true); },
         {Row({{0, "aa"}, {24, "bb"}, {47, "cc"}}), Row({{0, "dd"}, {21, "ee"}})},
         18},
    });
}

TEST_F(BookLayoutTest, IndentAndGapMarkParagraphsButNotThePageTop) {
    cnv.SetWidth(60);
    cnv.SetHeight(40);
    cnv.SetParagraphs(ParagraphMode::lines);
    const std::string text = "aa bb\r\ncc\r\ndd";
    // Two blanks by default.
    cnv.GeneratePage(text, 1, page);
    // The indent is 12 and not 14: two blanks of 6 pixels without letter spaces. "bb" then starts
    // three characters further on, at 12 + 21 = 33.
    EXPECT_EQ(InkLines(page), (std::vector<std::string>{Row({{12, "aa"}, {33, "bb"}}), Row({{12, "cc"}}),
                                                        Row({{12, "dd"}})}));
    // With 30 pixels of indent "aa" ends at 43 and "bb" would run from 51 to 64, past the width of
    // 60.
    cnv.SetIndent(30);
    cnv.SetParagraphGap(5);
    // "bb" goes below "aa" with no gap, "cc" starts a paragraph 5 pixels lower, and "dd" no
    // longer fits the page: the gap counts.
    EXPECT_EQ(cnv.GeneratePage(text, 1, page), 11);
    // The third line would stand at 24 without the gap; 5 more pixels make it 29, off the 12 pixel
    // grid, so the tops are given by hand.
    EXPECT_EQ(InkLines(page, {0, 12, 29}),
              (std::vector<std::string>{Row({{30, "aa"}}), Row({{0, "bb"}}), Row({{30, "cc"}})}));
    // The second line's cell ends at row 22, and "cc" starts at 29. The 7 rows between, 2 of line
    // space and 5 of gap, must be white over the whole width.
    std::string gap;
    for (int row = 22; row < 29; ++row) gap += std::string(60, '.') + "\n";
    EXPECT_EQ(PagePicture(page, clWhite, 0, 22, 60, 7), gap);
    // "bb" did not fit beside the indent; the next page starts inside the paragraph, unindented,
    // and a page that starts a paragraph is indented without a gap.
    cnv.GeneratePage(text, 3, page);
    // Position 3 is the blank before "bb"; it is passed over and not drawn at the start of the
    // line. "cc" follows at 12 + 5 = 17.
    EXPECT_EQ(InkLines(page, {0, 17}), (std::vector<std::string>{Row({{0, "bb"}}), Row({{30, "cc"}})}));
    cnv.GeneratePage(text, 8, page);
    // Only the first line is read here: "dd" also stands on this page, lower down.
    EXPECT_EQ(InkLines(page, {0}), (std::vector<std::string>{Row({{30, "cc"}})}));
    // An indent wider than the page gives way to the word.
    cnv.SetIndent(1000);
    cnv.GeneratePage(text, 1, page);
    EXPECT_EQ(InkLine(page, 0), Row({{0, "aa"}, {21, "bb"}}));
}

TEST_F(BookLayoutTest, WordsFitWithoutTheBlankAfterThemAndSentencesKeepTheirBlank) {
    // Letter space 0 makes a word exactly 6 pixels a letter, so the seven-letter word is 42 wide:
    // it fits the first width below and misses the second by one pixel.
    const auto zeroSpace = [](TTxt2Bmp& c) {
        c.SetParagraphs(ParagraphMode::lines);
        c.SetLetterSpace(0);
    };
    const std::string example = Cp1251("абв гдежзий клм");
    // With no letter space the letters stand 6 pixels apart: Row's 7 does not apply.
    const auto letters = [](int count) {
        // Five columns of ink and one blank make up a letter's cell. Where a word follows on the
        // same line, the expected text adds 7 blanks: the last column of the letter before and the
        // 6 of the blank.
        std::string line = "#####";
        for (int k = 1; k < count; ++k) line += " #####";
        return line;
    };
    // A run of n characters is 7n - 1 pixels wide, since no letter space is needed after the last:
    // "ab cd" takes 34. In the same way n lines take 12n - 2 rows, so three need 34. At 33 rows
    // the page stops at 8, after the line break that follows "bb".
    Check({
        {"a word that ends on the edge fits", "ab cd", 34, 25, kLines, {Row({{0, "ab"}, {21, "cd"}})}, 5},
        {"one pixel less and it goes down", "ab cd", 33, 25, kLines, {Row({{0, "ab"}}), Row({{0, "cd"}})}, 5},
        {"a word as wide as the line takes it whole",
         example,
         42,
         40,
         zeroSpace,
         {letters(3), letters(7), letters(3)},
         15},
        {"one pixel less and it is broken between letters",
         example,
         41,
         40,
         zeroSpace,
         {letters(3), letters(6), letters(1) + "       " + letters(3)},
         15},
        {"a line that ends on the page's last row fits",
         "aa\r\nbb\r\ncc",
         30,
         34,
         kLines,
         {Row({{0, "aa"}}), Row({{0, "bb"}}), Row({{0, "cc"}})},
         10},
        {"one row less and it starts the next page",
         "aa\r\nbb\r\ncc",
         30,
         33,
         kLines,
         {Row({{0, "aa"}}), Row({{0, "bb"}})},
         8},
        {"the blank after a full stop stays",
         "end. Next",
         100,
         25,
         kLines,
         {Row({{0, "end."}, {35, "Next"}})},
         9},
    });
}

// The widths sit on the edge of 7n - 1 pixels for n characters, the added hyphen included: "a
// hyphen-" is 9 characters and needs 62, "ab cd-" is 6 and needs 41. One pixel less must choose
// another break. At 61 even the rest, "phenation", is too wide at 62 and is broken again.
TEST_F(BookLayoutTest, HyphensBreakWordsAtTheLastPointThatFits) {
    const auto english = [](TTxt2Bmp& c) {
        c.SetParagraphs(ParagraphMode::lines);
        c.SetHyphenation("en");
    };
    // A soft hyphen takes a position in the text even when it is not drawn, so "ab cd", the soft
    // hyphen and "ef" stop at 8. The literals are split after \xAD because "e" and "f" are hex
    // digits and would be read as part of the escape. On a page's last line the test is whether
    // the whole word fits an empty line: "hyphen" is 41 wide, so it waits at width 41 and breaks
    // at 40.
    Check({
        {"the dictionary's last point that fits with its hyphen",
         "a hyphenation",
         62,
         40,
         english,
         {Row({{0, "a"}, {14, "hyphen-"}}), Row({{0, "ation"}})},
         13},
        {"one pixel less: an earlier point, and the rest broken again",
         "a hyphenation",
         61,
         40,
         english,
         {Row({{0, "a"}, {14, "hy-"}}), Row({{0, "phen-"}}), Row({{0, "ation"}})},
         13},
        {"a soft hyphen breaks without a dictionary",
         "ab cd\xAD"
         "ef",
         41,
         40,
         kLines,
         {Row({{0, "ab"}, {21, "cd-"}}), Row({{0, "ef"}})},
         8},
        {"U+00AD of a UTF-8 text is one",
         Cp1251("ab cd\u00ADef"),
         41,
         40,
         kLines,
         {Row({{0, "ab"}, {21, "cd-"}}), Row({{0, "ef"}})},
         8},
        {"and is never drawn otherwise",
         "ab cd\xAD"
         "ef",
         40,
         40,
         kLines,
         {Row({{0, "ab"}}), Row({{0, "cdef"}})},
         8},
        {"a word breaks after its own hyphen, adding none",
         "ab cd-ef",
         41,
         40,
         kLines,
         {Row({{0, "ab"}, {21, "cd-"}}), Row({{0, "ef"}})},
         8},
        {"unless the hyphen itself does not fit",
         "ab cd-ef",
         40,
         40,
         kLines,
         {Row({{0, "ab"}}), Row({{0, "cd-ef"}})},
         8},
        {"no hyphen on the page's last line: the word waits for the next page",
         "aa bb hyphen",
         62,
         21,
         english,
         {Row({{0, "aa"}, {21, "bb"}})},
         6},
        {"a line more and it breaks",
         "aa bb hyphen",
         62,
         22,
         english,
         {Row({{0, "aa"}, {21, "bb"}, {42, "hy-"}}), Row({{0, "phen"}})},
         12},
        {"a word as wide as a line waits for the next page",
         "a hyphen",
         41,
         10,
         english,
         {Row({{0, "a"}})},
         2},
        {"a soft hyphen takes no room: the word still fits a line and waits",
         "a hyp\xAD"
         "hen",
         41,
         10,
         kLines,
         {Row({{0, "a"}})},
         2},
        {"a word a pixel wider breaks on the last line",
         "a hyphen",
         40,
         10,
         english,
         {Row({{0, "a"}, {14, "hy-"}})},
         4},
        {"a word that fits no line breaks even on the last one",
         "hyphenation",
         40,
         10,
         english,
         {Row({{0, "hy-"}})},
         2},
        {"Russian in code page 1251",
         Cp1251("а страница"),
         48,
         40,
         [](TTxt2Bmp& c) {
             // The first line is 7 characters with its hyphen, 7 * 7 - 1 = 48, exactly the width.
             // The expected rows use Latin letters because Row counts bytes and the font draws
             // letters alike.
             c.SetParagraphs(ParagraphMode::lines);
             c.SetHyphenation("ru");
         },
         {Row({{0, "a"}, {14, "abcd-"}}), Row({{0, "abcd"}})},
         10},
    });
}

TEST_F(BookLayoutTest, JustifiedLinesSpreadTheFreePixelsOverTheirBlanks) {
    // The paragraph's end matters here: its last line is not spread, so each text runs on to a
    // second line to leave the first one free to be justified.
    const auto justified = [](TTxt2Bmp& c) {
        c.SetParagraphs(ParagraphMode::blank);
        c.SetJustify(true);
    };
    // In the first case "aa bb cc" takes 55 of 60 pixels. The 5 left are shared as 3 and 2, which
    // moves "bb" from 21 to 24 and "cc" from 42 to 47. With two words of 13 pixels, a width of 50
    // leaves 24 for the blank, exactly three times 8, and "bb" lands at 37. A width of 51 would
    // need 25, so that line stays ragged.
    Check({
        {"5 free pixels over 2 blanks, the first one wider; the paragraph's last line ragged",
         "aa bb cc dd",
         60,
         40,
         justified,
         {Row({{0, "aa"}, {24, "bb"}, {47, "cc"}}), Row({{0, "dd"}})},
         11},
        // A blank as laid out is 8 pixels: its 6 and a letter space on each side.
        {"a blank may grow to three times its width",
         "aa bb ccccccc",
         50,
         40,
         justified,
         {Row({{0, "aa"}, {37, "bb"}}), Row({{0, "ccccccc"}})},
         13},
        {"not past it",
         "aa bb ccccccc",
         51,
         40,
         justified,
         {Row({{0, "aa"}, {21, "bb"}}), Row({{0, "ccccccc"}})},
         13},
        {"a hyphen ends the line on the edge",
         "a hyphenation",
         64,
         40,
         [](TTxt2Bmp& c) {
             // "a hyphen-" is 62 wide, so its one blank takes the 2 free pixels and the word moves
             // from 14 to 16. The added hyphen counts as part of the line when the free pixels are
             // shared out.
             c.SetJustify(true);
             c.SetHyphenation("en");
         },
         {Row({{0, "a"}, {16, "hyphen-"}}), Row({{0, "ation"}})},
         13},
    });
}

// The layout of the book view: any page from where the one before stopped, the same as a run.
TEST_F(BookLayoutTest, WidowsOrphansAndHeadingsMoveToTheNextPage) {
    // 20 pixels hold one word of two letters a line; 46 pixels hold four lines, 45 three.
    const auto keep = [](int widows, int orphans) {
        // Widows are the lines of a paragraph that go over to the next page, orphans those left at
        // the foot of this one. Both numbers are captured by value, as the function runs after
        // keep has returned.
        return [widows, orphans](TTxt2Bmp& c) {
            c.SetParagraphs(ParagraphMode::lines);
            c.SetWidows(widows);
            c.SetOrphans(orphans);
        };
    };
    const auto lines = [](std::initializer_list<std::string_view> words) {
        std::vector<std::string> out;
        for (const auto word : words) out.push_back(Row({{0, word}}));
        return out;
    };
    // "bb", "cc", "dd" and "ee" start at 5, 8, 11 and 14. A full page stops at 13, just before
    // "ee"; each line given up takes three positions off, so the stops are 10 and then 7.
    const std::string widow = "aa\r\nbb cc dd ee\r\nff";
    const std::string orphan = "aa bb cc\r\ndd ee";
    // Here the two rules meet: four lines fit and "ee" is left over. Giving it "dd" for company
    // leaves "cc" alone at the foot, which widows 2 accepts; with orphans 2 as well "cc" must go
    // too, and the page ends at 7.
    const std::string twoAndOne = "aa bb\r\ncc dd ee";
    // In the last case four widows would leave a single line here, against orphans 4, and moving
    // the whole paragraph would leave the page empty. So neither rule is applied and the page
    // stays full.
    Check({
        {"off: the paragraph's last line is left alone on the next page", widow, 20, 46, keep(0, 0),
         lines({"aa", "bb", "cc", "dd"}), 13},
        {"widows 2: a line moves down to keep it company", widow, 20, 46, keep(2, 0),
         lines({"aa", "bb", "cc"}), 10},
        {"widows 3: two lines move", widow, 20, 46, keep(3, 0), lines({"aa", "bb"}), 7},
        {"a page of three lines: no widow to mend", widow, 20, 45, keep(2, 0), lines({"aa", "bb", "cc"}), 10},
        {"off: a paragraph's first line alone at the foot", orphan, 20, 46, keep(0, 0),
         lines({"aa", "bb", "cc", "dd"}), 13},
        {"orphans 2: it goes to the next page", orphan, 20, 46, keep(0, 2), lines({"aa", "bb", "cc"}), 10},
        {"orphans 2 and no widows: the line stays when two fit", twoAndOne, 20, 46, keep(0, 2),
         lines({"aa", "bb", "cc", "dd"}), 13},
        {"widows 2 alone: one line moves", twoAndOne, 20, 46, keep(2, 0), lines({"aa", "bb", "cc"}), 10},
        {"widows 2 with orphans 2: the whole paragraph moves", twoAndOne, 20, 46, keep(2, 2),
         lines({"aa", "bb"}), 7},
        {"a paragraph filling the page gives a line to its widow", "aa bb cc dd ee", 20, 46, keep(2, 0),
         lines({"aa", "bb", "cc"}), 9},
        {"a paragraph that fills the page and would leave an orphan stays", "aa bb cc dd ee", 20, 46,
         keep(4, 4), lines({"aa", "bb", "cc", "dd"}), 12},
    });
    // A heading: a paragraph of one line ending in a letter or a digit.
    const std::string heading = "aa bb cc\r\nH1\r\nee";
    // A limit of 1 asks nothing of ordinary paragraphs, so those cases show the heading rule by
    // itself; either limit turns it on. On a page of headings alone the first must stay, or the
    // page would be empty and the layout would not move on.
    Check({
        {"off: a heading ends the page", heading, 20, 46, keep(0, 0), lines({"aa", "bb", "cc", "H1"}), 14},
        {"on: it goes with its text", heading, 20, 46, keep(0, 1), lines({"aa", "bb", "cc"}), 10},
        {"two headings go together", "aa bb\r\nPt\r\nH1\r\nee", 20, 46, keep(1, 0), lines({"aa", "bb"}), 7},
        {"a sentence is no heading",
         "aa bb cc\r\nd.\r\nee",
         20,
         46,
         keep(2, 2),
         {Row({{0, "aa"}}), Row({{0, "bb"}}), Row({{0, "cc"}}), Row({{0, "d."}})},
         14},
        {"nor is the last line of a longer paragraph", "aa bb\r\ncc dd\r\nee", 20, 46, keep(1, 1),
         lines({"aa", "bb", "cc", "dd"}), 14},
        {"a page of nothing but headings keeps its first", "H1\r\nH2\r\nH3\r\nH4\r\nee", 20, 46, keep(1, 1),
         lines({"H1"}), 4},
    });
}

TEST_F(BookLayoutTest, RunMatchesPageByPageLayoutWithEveryOption) {
    // So small a page, two lines of at most five letters, makes the options meet often: breaks,
    // gaps and moved lines fall on many page edges.
    cnv.SetWidth(40);
    cnv.SetHeight(25);
    cnv.SetParagraphs(ParagraphMode::blank);
    cnv.SetParagraphGap(3);
    cnv.SetJustify(true);
    cnv.SetHyphenation("en");
    cnv.SetChapterBreaks(true);
    cnv.SetWidows(2);
    cnv.SetOrphans(2);
    TStringList text;
    // The literal is split after \xAD because the "b" of "broken" is a hex digit and would be read
    // into the escape.
    text.SetText(
        "The hyphenation of typography.\r\nA second line\r\n\r\nNext paragraph, with "
        "words\xAD"
        "broken and a\fchapter. " +
        std::string(300, 'x') + " end");
    cnv.SetText(text);
    std::vector<std::string> pages;
    cnv.OnNewPage = [&pages](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) {
        pages.push_back(PagePicture(bmp, clWhite));
    };
    cnv.Execute();
    // Positions count in the text as the layout holds it, so it is read back from there and not
    // taken from the literal.
    const std::string& joined = cnv.GetText().Text();
    std::size_t index = 0;
    for (std::int64_t j = 1; j <= static_cast<std::int64_t>(joined.size()); ++index) {
        TBitmap bmp;
        const std::int64_t stop = cnv.GeneratePage(joined, j, bmp);
        // A page that used up nothing would repeat this loop for ever; the assertion ends the test
        // instead.
        ASSERT_GT(stop, j - 1);
        j = stop + 1;
        // Checked before the access below, in case the run made fewer pages than the page by page
        // layout.
        ASSERT_LT(index, pages.size());
        EXPECT_EQ(pages[index], PagePicture(bmp, clWhite)) << "page " << index;
    }
    // The loop ends with the text, so this catches a run that went on to make extra pages.
    EXPECT_EQ(index, pages.size());
    // Shows that the comparison covered enough pages: the 300 letters alone need at least 60
    // lines, and so 30 pages.
    EXPECT_GT(pages.size(), 10u);
}

TEST_F(BookLayoutTest, ChapterBreaksEndThePage) {
    cnv.SetWidth(60);
    cnv.SetHeight(40);
    const auto run = [this](const std::string& line) {
        TStringList text;
        text.SetText(line);
        cnv.SetText(text);
        std::vector<std::vector<std::string>> pages;
        // Set again on each call, since it refers to that call's own list of pages.
        cnv.OnNewPage = [&pages](TTxt2Bmp&, std::int64_t, int, TBitmap& bmp) {
            pages.push_back(InkLines(bmp));
        };
        cnv.Execute();
        return pages;
    };
    using Pages = std::vector<std::vector<std::string>>;
    // Form feeds stand in a row, at both ends, and around a line break and a blank, with only two
    // stretches of words between them. As plain blanks they leave one page: "ab cd." ends at 41,
    // and "ef" would run from 49 to 62, past 60, so it takes the second line.
    const std::string text = "\f\fab cd.\f\r\n\f ef\f";
    // Off: a form feed is a blank, as ever.
    EXPECT_EQ(run(text), (Pages{{Row({{0, "ab"}, {21, "cd."}}), Row({{0, "ef"}})}}));
    for (const bool book : {false, true}) {
        SCOPED_TRACE(book ? "book layout" : "plain layout");
        cnv.SetChapterBreaks(true);
        // Justifying is what turns the book layout on here, so the same breaks are tested in both
        // layouts. The lines themselves do not change, as each is the last of its text.
        cnv.SetJustify(book);
        // No empty page for form feeds in a row or at either end.
        EXPECT_EQ(run(text), (Pages{{Row({{0, "ab"}, {21, "cd."}})}, {Row({{0, "ef"}})}}));
        EXPECT_EQ(run("ab\fcd"), (Pages{{Row({{0, "ab"}})}, {Row({{0, "cd"}})}}));
    }
}

TEST_F(BookLayoutTest, OptionsSetBackToOffGiveThePlainLayout) {
    TTxt2Bmp plain;
    UseTestFont(plain);
    for (TTxt2Bmp* c : {&cnv, &plain}) {
        c->SetWidth(45);
        c->SetHeight(40);
    }
    // The options are really switched on first, so that anything they leave behind after being
    // switched off shows up against the layout that never had them.
    cnv.SetParagraphs(ParagraphMode::lines);
    cnv.SetJustify(true);
    cnv.SetHyphenation("en");
    cnv.SetParagraphs(ParagraphMode::none);
    cnv.SetJustify(false);
    cnv.SetHyphenation("");
    const std::string text = "works. The hyphenation aaaaaaa bb";
    TBitmap expected;
    EXPECT_EQ(cnv.GeneratePage(text, 1, page), plain.GeneratePage(text, 1, expected));
    EXPECT_EQ(PagePicture(page, clWhite), PagePicture(expected, clWhite));
}

TEST_F(BookLayoutTest, StartsOutsideTheTextComeBackAsTheyAre) {
    // Turns the book layout on, so these starts go through its code.
    cnv.SetJustify(true);
    for (const std::int64_t start : {-2, 0, 1, 3}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(cnv.GeneratePage("", start, page), start);
    }
    // Position 3 is just past the two letters: nothing is left to lay out, and the start is
    // returned.
    EXPECT_EQ(cnv.GeneratePage("ab", 3, page), 3);
    // A start before the text does not stop the layout: both letters are used and the stop is the
    // last of them, 2.
    EXPECT_EQ(cnv.GeneratePage("ab", -2, page), 2);
}

TEST_F(BookLayoutTest, AFailedDictionaryKeepsTheOneBefore) {
    cnv.SetHyphenation("en");
    // The name is read back after the throw, so a failed call must not have replaced it.
    EXPECT_THROW(cnv.SetHyphenation("xx"), Exception);
    EXPECT_EQ(cnv.Hyphenation(), "en");
}

}  // namespace
