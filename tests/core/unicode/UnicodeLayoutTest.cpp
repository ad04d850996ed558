#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gfx/Canvas.h"
#include "core/gfx/FontFace.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/CodePage.h"
#include "core/unicode/UnicodeGlyphs.h"
#include "support/PagePicture.h"

namespace {

std::string UnicodeTestFontPath() {
    return FOLIMAR_TEST_FIXTURES "/unicode6x10.bdf";
}

// The Unicode layout on the test font (every character 6 x 10, letter space 1, line space 2).
class UnicodeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(cnv);
        cnv.SetUnicode(true);
        cnv.SetFallback(false);
    }
    void SetPage(int width, int height) {
        cnv.SetWidth(width);
        cnv.SetHeight(height);
    }
    void UseFont(const std::string& path) {
        TFont font = cnv.Font();
        font.SetName(path);
        cnv.SetFont(font);
    }
    // Every page of a run, as pictures.
    std::vector<std::string> Pages(TTxt2Bmp& layout, const std::string& text) {
        std::vector<std::string> pages;
        TTxt2Bmp::PageRunState state;
        for (std::int64_t j = 1; j <= static_cast<std::int64_t>(text.size());) {
            TBitmap bmp;
            j = layout.RunPage(text, j, bmp, &state);
            pages.push_back(PagePicture(bmp, clWhite));
        }
        return pages;
    }

    TTxt2Bmp cnv;
    TBitmap page;
};

TEST_F(UnicodeLayoutTest, RussianPagesMatchTheCodePageLayout) {
    // "€" and "ґ" are no glyphs of the test font in either layout: both advance by the
    // font's missing glyph and draw nothing, so every page is the same.
    const std::string utf8 =
        "Съешь же ещё этих мягких французских булок, да выпей чаю! Ціна 5 € за ґанок.\r\n"
        "Ёлка.   Ещё?Да...\n\nКонец";
    TTxt2Bmp eightBit;
    UseTestFont(eightBit);
    TFont font = eightBit.Font();
    font.SetCharset(RUSSIAN_CHARSET);
    eightBit.SetFont(font);
    cnv.SetFont(font);
    for (const bool whole : {true, false}) {
        for (const int width : {40, 41, 47, 100}) {
            SCOPED_TRACE(std::to_string(width) + (whole ? " whole words" : " any break"));
            for (TTxt2Bmp* layout : {&cnv, &eightBit}) {
                layout->SetWidth(width);
                layout->SetHeight(34);
                layout->SetWhollyWords(whole);
            }
            EXPECT_EQ(Pages(cnv, utf8), Pages(eightBit, Utf8ToCodePage(utf8, 1251)));
        }
    }
}

TEST_F(UnicodeLayoutTest, BookTypographyMatchesTheCodePageLayout) {
    // Paragraphs, the indent, justified lines and the Russian dictionary with a soft hyphen.
    const std::string utf8 =
        "Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
        "Пере\u00ADнос и пере-нос. Ґ € в тексте, превосходно!\n\nКонец";
    TTxt2Bmp eightBit;
    UseTestFont(eightBit);
    TFont font = eightBit.Font();
    font.SetCharset(RUSSIAN_CHARSET);
    eightBit.SetFont(font);
    cnv.SetFont(font);
    for (TTxt2Bmp* layout : {&cnv, &eightBit}) {
        layout->SetHeight(46);
        layout->SetParagraphs(ParagraphMode::lines);
        layout->SetIndent(-1);
        layout->SetJustify(true);
        layout->SetHyphenation("ru");
    }
    for (const int width : {60, 61, 90}) {
        SCOPED_TRACE(width);
        cnv.SetWidth(width);
        eightBit.SetWidth(width);
        EXPECT_EQ(Pages(cnv, utf8), Pages(eightBit, Utf8ToCodePage(utf8, 1251)));
    }
}

TEST_F(UnicodeLayoutTest, ARunOverABookLongerThanItsWindowMatchesTheCodePageLayout) {
    // An ASCII book of 1.5 MB: the Unicode run reads it through windows it moves on, and must
    // still start and draw every page as the 8-bit run does.
    std::string book;
    for (unsigned i = 0; book.size() < (3U << 19); ++i)
        book += std::string(1 + i % 9, static_cast<char>('a' + i % 26)) + (i % 11 == 0 ? ".\r\n" : " ");
    TTxt2Bmp eightBit;
    UseTestFont(eightBit);
    for (TTxt2Bmp* layout : {&cnv, &eightBit}) {
        layout->SetWidth(100);
        layout->SetHeight(46);
    }
    const auto run = [&book](TTxt2Bmp& layout, std::vector<std::int64_t>& starts,
                             std::vector<std::uint64_t>& inks) {
        TTxt2Bmp::PageRunState state;
        TBitmap bmp;
        for (std::int64_t j = 1; j <= static_cast<std::int64_t>(book.size());) {
            starts.push_back(j);
            j = layout.RunPage(book, j, bmp, &state);
            std::uint64_t hash = 0;
            for (int y = 0; y < bmp.Height(); ++y)
                for (int x = 0; x < bmp.Width(); ++x) hash = hash * 31 + bmp.ScanLine(y)[x];
            inks.push_back(hash);
        }
    };
    std::vector<std::int64_t> unicodeStarts, eightBitStarts;
    std::vector<std::uint64_t> unicodeInks, eightBitInks;
    run(cnv, unicodeStarts, unicodeInks);
    run(eightBit, eightBitStarts, eightBitInks);
    EXPECT_GT(unicodeStarts.size(), 10000U);
    EXPECT_EQ(unicodeStarts, eightBitStarts);
    EXPECT_EQ(unicodeInks, eightBitInks);
}

TEST_F(UnicodeLayoutTest, PagesStartAtCharactersAndAPageCanBeLaidOutFromItsStart) {
    SetPage(20, 22);
    const std::string text = "ёжик ёлка ёж ёрш";
    TTxt2Bmp::PageRunState state;
    std::vector<std::int64_t> starts;
    for (std::int64_t j = 1; j <= static_cast<std::int64_t>(text.size());) {
        starts.push_back(j);
        TBitmap run;
        j = cnv.RunPage(text, j, run, &state);
        // The same page again from its start, without the run.
        cnv.GeneratePage(text, starts.back(), page);
        EXPECT_EQ(PagePicture(page, clWhite), PagePicture(run, clWhite));
    }
    // Byte positions, each the first byte of a character: the second page starts at the "л"
    // after "ёжик ё" (11 bytes), the third at "ёрш".
    EXPECT_EQ(starts, (std::vector<std::int64_t>{1, 12, 24}));
}

struct BreakCase {
    const char* name;
    std::string text;
    int width;
    const char* picture;  // rows 0 and 12: the top row of the first two lines
};

class UnicodeBreakTest : public UnicodeLayoutTest {
protected:
    void ExpectBreaks(const std::vector<BreakCase>& cases) {
        for (const BreakCase& c : cases) {
            SCOPED_TRACE(c.name);
            SetPage(c.width, 22);
            cnv.GeneratePage(c.text, 1, page);
            EXPECT_EQ(
                PagePicture(page, clWhite, 0, 0, c.width, 1) + PagePicture(page, clWhite, 0, 12, c.width, 1),
                c.picture);
        }
    }
};

TEST_F(UnicodeBreakTest, LinesBreakWhereUnicodeAllows) {
    UseFont(UnicodeTestFontPath());
    // A word of one character takes its width and two letter spaces on the line.
    const std::vector<BreakCase> cases = {
        {"between ideographs", "一二三四", 22, "#####..#####..#####...\n#####.................\n"},
        {"one pixel short", "一二三", 21, "#####..#####.........\n#####................\n"},
        // The closing bracket never starts a line: the ideograph before it goes along.
        {"not before a closing mark", "一二三」", 22, "#####..#####..........\n#####......#..........\n"},
        // After a hyphen the rest of a word goes to the next line (the 8-bit layout would
        // break it between letters: "ab-c", "d").
        {"after a hyphen", "ab-cd", 29, "#####..#####.................\n#####..#####.................\n"},
    };
    ExpectBreaks(cases);
}

TEST_F(UnicodeBreakTest, BookLayoutBreaksWhereUnicodeAllows) {
    // The book layout fills a line up to a word that does not fit and breaks that word at its
    // last break opportunity; with none, the whole word goes to the next line.
    UseFont(UnicodeTestFontPath());
    cnv.SetParagraphs(ParagraphMode::lines);
    cnv.SetIndent(0);
    const std::vector<BreakCase> cases = {
        {"between ideographs", "ab 一二三四", 29,
         "#####..#####.........#####...\n#####..#####..#####..........\n"},
        {"not before a closing mark", "ab 一」二", 29,
         "#####..#####.................\n#####......#..#####..........\n"},
    };
    ExpectBreaks(cases);
}

TEST_F(UnicodeLayoutTest, InvalidSequencesAreOneQuestionMarkEach) {
    // Without the replacement character in any font used, each bad sequence shows as "?".
    SetPage(100, 12);
    TTxt2Bmp eightBit;
    UseTestFont(eightBit);
    eightBit.SetWidth(100);
    eightBit.SetHeight(12);
    TBitmap expected;
    // A cut three-byte sequence, a byte that starts nothing, a lone continuation byte, an
    // overlong form and a four-byte sequence cut by the end of the text.
    EXPECT_EQ(cnv.GeneratePage("a\xE2\x82"
                               "b\xFF"
                               "c\x80"
                               "d\xC0\xAF"
                               "e\xF0\x9F",
                               1, page),
              13);
    eightBit.GeneratePage("a?b?c?d??e?", 1, expected);
    EXPECT_EQ(PagePicture(page, clWhite), PagePicture(expected, clWhite));
}

TEST_F(UnicodeLayoutTest, CombiningMarkSitsOnTheCharacterBefore) {
    UseFont(UnicodeTestFontPath());
    SetPage(20, 10);
    // A dot with an acute over it, then a mark with nothing before it, on its own and as wide as
    // its ink (the blank after a full stop is not drawn, as ever).
    cnv.GeneratePage(".\xCC\x81 \xCC\x81.", 1, page);
    EXPECT_EQ(PagePicture(page, clWhite),
              "##.....##...........\n"
              "##.....##...........\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "##........##........\n"
              "##........##........\n"
              "....................\n"
              "....................\n");
}

// The test font has no marks at all: one it lacks draws nothing, and takes no width whether it
// joins a character or stands alone (only the letter space after it stays).
TEST_F(UnicodeLayoutTest, MarksTheFontLacksJoinTheCharacterBeforeOrTakeNoWidth) {
    SetPage(30, 10);
    const struct {
        const char* name;
        std::string text;
        std::string row;  // the page's top row
    } cases[] = {
        {"U+0300, the first combining mark", "a\u0300b", "#####..#####.................."},
        {"U+036F, the last of its block", "a\u036Fb", "#####..#####.................."},
        {"U+0370 after it is a letter", "a\u0370b", "#####.........#####..........."},
        {"a mark at the start stands alone", "\u0300b", ".#####........................"},
        {"so does one after a blank", "a \u0300b", "#####..........#####.........."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cnv.GeneratePage(c.text, 1, page);
        EXPECT_EQ(PagePicture(page, clWhite, 0, 0, 30, 1), c.row + "\n");
    }
}

// Fallback fonts are asked for at the main font's size: a negative height is a pixel size, and
// the bitmap font of that size is the one that draws the character.
TEST_F(UnicodeLayoutTest, FallbackGlyphsComeAtTheMainFontsPixelSize) {
    for (const int pixels : {12, 15}) {
        SCOPED_TRACE(pixels);
        TFont font = cnv.Font();
        font.SetHeight(-pixels);
        cnv.SetFont(font);
        const CharGlyph& glyph = UnicodeGlyphs::For(cnv.Font().Face(), true)->Get(U'你');
        ASSERT_NE(glyph.from, nullptr);
        EXPECT_EQ(glyph.from->FilePath().rfind("/usr/share/fonts/X11/misc/wenquanyi_", 0), 0u)
            << glyph.from->FilePath();
        EXPECT_EQ(glyph.advance, pixels);
    }
}

TEST_F(UnicodeLayoutTest, MissingCharacterComesFromAnotherFontWhenFallbackIsOn) {
    // The second test font is the only installed font with U+10FFFD.
    ASSERT_TRUE(
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(UnicodeTestFontPath().c_str())));
    SetPage(20, 10);
    const std::string text = "a\xF4\x8F\xBF\xBD";
    const std::string frame =
        "#####..#####........\n"
        "#####..#...#........\n"
        "#####..#...#........\n"
        "#####..#...#........\n"
        "#####..#...#........\n"
        "#####..#...#........\n"
        "#####..#...#........\n"
        "#####..#####........\n"
        "....................\n"
        "....................\n";
    cnv.SetFallback(true);
    cnv.GeneratePage(text, 1, page);
    EXPECT_EQ(PagePicture(page, clWhite), frame);
    const std::shared_ptr<UnicodeGlyphs> glyphs = UnicodeGlyphs::For(cnv.Font().Face(), true);
    ASSERT_NE(glyphs->Get(0x10FFFD).from, nullptr);
    EXPECT_EQ(glyphs->Get(0x10FFFD).from->FilePath(), UnicodeTestFontPath());
    // Off: nothing drawn, the font's missing glyph's advance kept.
    cnv.SetFallback(false);
    cnv.GeneratePage(text + "a", 1, page);
    EXPECT_EQ(PagePicture(page, clWhite, 0, 0, 20, 1), "#####.........#####.\n");
}

struct ScriptFont {
    const char* family;
    int pixels;
    std::string line;
    std::u32string chars;  // the same line
    int advance;
};

TEST(UnicodeFonts, WideBitmapFontsDrawTheirOwnGlyphsPixelForPixel) {
    const std::vector<ScriptFont> fonts = {
        {"WenQuanYi Bitmap Song", 12, "你好，世界", U"你好，世界", 12},
        {"Unifont", 16, "漢字とかな", U"漢字とかな", 16},
    };
    for (const ScriptFont& f : fonts) {
        SCOPED_TRACE(f.family);
        TTxt2Bmp cnv;
        TFont font;
        font.SetName(f.family);
        font.SetHeight(-f.pixels);
        font.SetColor(clBlack);
        cnv.SetFont(font);
        cnv.SetColor(clWhite);
        cnv.SetLetterSpace(0);
        cnv.SetUnicode(true);
        cnv.SetFallback(false);
        const FontFace& face = cnv.Font().Face();
        cnv.SetWidth(200);
        cnv.SetHeight(face.CellHeight());
        TBitmap page;
        cnv.GeneratePage(f.line, 1, page);
        const std::shared_ptr<UnicodeGlyphs> glyphs = UnicodeGlyphs::For(face, false);
        // Each character is the font's own glyph, drawn in its cell where the line puts it.
        TBitmap expected;
        expected.SetPixelFormat(TPixelFormat::pf4bit);
        expected.SetWidth(200);
        expected.SetHeight(face.CellHeight());
        expected.Canvas().Brush().Color = clWhite;
        expected.Canvas().FillRect({0, 0, 200, face.CellHeight()});
        expected.Canvas().Font().SetColor(clBlack);
        std::size_t i = 0;
        int x = 0;
        for (const char32_t ch : f.chars) {
            const CharGlyph& glyph = glyphs->Get(ch);
            EXPECT_EQ(glyph.from, &face);
            EXPECT_EQ(glyph.advance, f.advance);
            EXPECT_FALSE(glyph.image.mask.empty());
            expected.Canvas().DrawGlyph(x, 0, glyph.image);
            x += glyph.advance;
            ++i;
        }
        EXPECT_EQ(i, 5U);
        EXPECT_EQ(PagePicture(page, clWhite), PagePicture(expected, clWhite));
    }
}

}  // namespace
