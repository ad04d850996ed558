#include "core/preview/TextCheck.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gfx/FontFace.h"
#include "core/preview/PageIndex.h"
#include "core/preview/UnicodeTextCheck.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/StringList.h"
#include "support/PagePicture.h"

namespace {

// The test font has ASCII, the no-break space and the Cyrillic letters, nothing more: a dash,
// for one, it cannot draw.
class TextCheckTest : public ::testing::Test {
protected:
    void SetUp() override { UseTestFont(cnv); }

    TextCheck Check(const std::string& bytes, const std::string& encoding = "auto") {
        return CheckText(bytes, encoding, 1251, cnv.Font().Face());
    }

    // Each finding becomes its label, its count and its first position, as in "X x2 @5"; the order
    // of the findings is kept, so the tests pin that too.
    static std::vector<std::string> Shown(const TextCheck& check) {
        std::vector<std::string> shown;
        for (const auto& m : check.missing)
            shown.push_back(m.shown + " x" + std::to_string(m.count) + " @" +
                            std::to_string(m.firstPosition));
        return shown;
    }

    TTxt2Bmp cnv;
};

TEST_F(TextCheckTest, Utf8TextNamesMissingGlyphsAndCharactersOutsideTheCodePage) {
    // Positions count characters as the converter will see them, one byte each, not UTF-8 bytes:
    // the three letters take 1 to 3, the blank 4, and the first dash is at 5 although it begins at
    // the eighth byte.
    const TextCheck check =
        Check("\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x80\x94 \xD0\xBC\r\n\xC5\x8B x \xE2\x80\x94\n");
    EXPECT_EQ(check.reading, TextReading::Utf8);
    // "При — м", CR LF, then "ŋ" at 8 + 2 = 10.
    EXPECT_EQ(Shown(check), (std::vector<std::string>{
                                "\xE2\x80\x94 (U+2014) x2 @5",
                                "\xC5\x8B (U+014B) (not in code page 1251, read as \"?\") x1 @10",
                            }));
    EXPECT_TRUE(check.sampleCp1251.empty());
    EXPECT_EQ(Check("\xEF\xBB\xBFok").reading, TextReading::Utf8WithBom);
    // The byte order mark itself must not be reported as a character the font lacks.
    EXPECT_TRUE(Check("\xEF\xBB\xBFok").missing.empty());
}

TEST_F(TextCheckTest, BrokenUtf8ShowsWhereAQuestionMarkCameIn) {
    // The encoding is named because detection could take such bytes for 8-bit text. A lone CR
    // counts as a whole line break of two positions: a is 1, 0xFF is 2, the two CRs take 3 to 6, b
    // is 7 and the cut-off 0xC3 is 8.
    const TextCheck check = Check("a\xFF\r\rb\xC3", "utf-8");
    EXPECT_EQ(Shown(check), (std::vector<std::string>{
                                "byte 0xFF (not UTF-8, read as \"?\") x1 @2",
                                "byte 0xC3 (not UTF-8, read as \"?\") x1 @8",
                            }));
}

TEST_F(TextCheckTest, EightBitTextShowsItsFirstNonAsciiLineInThreeEncodingsAndUndefinedBytes) {
    const TextCheck check = Check("plain\n\xCF\xF0\xE8 \x97 \x98\r\nabc\x00\x97");
    EXPECT_EQ(check.reading, TextReading::EightBit);
    EXPECT_EQ(check.sampleCp1251, "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x80\x94 ?");
    EXPECT_EQ(check.sampleKoi8r, "оПХ ≈ ≤");
    EXPECT_EQ(check.sampleCp866, "╧Ёш Ч Ш");
    // After the NUL nothing counts: the text ends there.
    EXPECT_EQ(Shown(check), (std::vector<std::string>{"\xE2\x80\x94 (U+2014) x1 @12",
                                                      "byte 0x98 (undefined in code page 1251) x1 @14"}));
    EXPECT_TRUE(Check("only ascii\n").sampleCp1251.empty());
    // A long line shows its first 72 bytes.
    EXPECT_EQ(Check(std::string(71, 'x') + "\xC0y\n").sampleCp1251, std::string(71, 'x') + "\xD0\x90");
    // An encoding chosen shows the line too, unless its characters are of two bytes, which no
    // code page reads as any text.
    EXPECT_EQ(Check("\xF0\xD2\xC9\n", "koi8-r").sampleKoi8r, "При");
    const std::string euro(std::string("\xAC\x20\n\0", 4));
    for (const auto& [bytes, encoding] :
         {std::pair{"\xFF\xFE" + euro, "auto"}, std::pair{"\xFF\xFE" + euro, "utf-16"},
          std::pair{euro, "UTF-16LE"}}) {
        const TextCheck utf16 = Check(bytes, encoding);
        EXPECT_TRUE(utf16.sampleCp1251.empty() && utf16.sampleKoi8r.empty() && utf16.sampleCp866.empty())
            << encoding << ": " << utf16.sampleCp1251;
    }
}

TEST_F(TextCheckTest, ReportGivesThePageOfFirstUseAndThePageCount) {
    cnv.SetWidth(40);
    cnv.SetHeight(25);
    const std::string bytes = "aaaa bbbb cccc dddd \x97 \x97";
    auto text = std::make_shared<TStringList>();
    text->SetText(bytes);
    PageIndex index;
    index.Start(text, cnv.Params());
    index.WaitUntilDone();
    EXPECT_EQ(ReportLines(Check(bytes), index), (std::vector<std::string>{
                                                    "Read as 8-bit text, byte for byte",
                                                    "First line with non-ASCII characters:",
                                                    "  cp1251: aaaa bbbb cccc dddd \xE2\x80\x94 \xE2\x80\x94",
                                                    "  KOI8-R: aaaa bbbb cccc dddd ≈ ≈",
                                                    "  cp866:  aaaa bbbb cccc dddd \xD0\xA7 \xD0\xA7",
                                                    "Characters the font cannot draw:",
                                                    "  \xE2\x80\x94 (U+2014): 2, first on page 2",
                                                    "3 pages",
                                                }));
}

// A NUL ends the text a conversion lays out: where it stands is where the text ends. Without one,
// a text more than half of whose characters are control characters (tabs, line and page breaks
// not counted) is taken for binary too.
TEST_F(TextCheckTest, ABinaryFileIsToldWithTheByteWhereItsTextEnds) {
    struct Case {
        std::string bytes;
        std::optional<std::int64_t> end;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"plain\ttext\r\nand a page\f\n", std::nullopt},
        {std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\x02\0",
                     12),
         7},
        {std::string("\0abc", 4), 0},
        {"\x01\x02"
         "ab",
         std::nullopt},  // half
        {"\x01\x02\x7F"
         "ab",
         5},  // more than half
        {"\x1B\x1B\x1B\t\t\t\t", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(BinaryTextEnd(c.bytes), c.end);
    }
    TextCheck check = Check(
        "\x7F"
        "ELF");
    check.binaryEnd = 7;
    auto text = std::make_shared<TStringList>();
    text->SetText(
        "\x7F"
        "ELF");
    PageIndex index;
    index.Start(text, cnv.Params());
    index.WaitUntilDone();
    const std::vector<std::string> report = ReportLines(check, index);
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[1], "This looks like a binary file: the text ends at byte 7");
}

// For the Unicode layout the check says which font draws what the test font lacks: the second
// test font is the only one with U+10FFFD; nothing has the unassigned U+50000; Arabic is shown
// unshaped, whichever font draws it.
TEST_F(TextCheckTest, UnicodeTextNamesTheFallbackFontsTheMissingCharactersAndTheUnshapedScripts) {
    const std::string second = FOLIMAR_TEST_FIXTURES "/unicode6x10.bdf";
    ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(second.c_str())));
    const std::string text = "a \xF4\x8F\xBF\xBD b \xF1\x90\x80\x80 \xF4\x8F\xBF\xBD \xD8\xA7 \xD0\x94";
    const TextCheck check = CheckUnicodeText(text, TextReading::Utf8, cnv.Font().Face(), true);
    EXPECT_TRUE(check.unicode);
    ASSERT_FALSE(check.fallbacks.empty());
    EXPECT_EQ(check.fallbacks[0].font, "unicode6x10.bdf");
    EXPECT_EQ(check.fallbacks[0].characters, "\xF4\x8F\xBF\xBD");
    EXPECT_EQ(check.fallbacks[0].count, 2);
    EXPECT_EQ(Shown(check), (std::vector<std::string>{"\xF1\x90\x80\x80 (U+50000) x1 @10"}));
    EXPECT_EQ(check.unshapedScripts, (std::vector<std::string>{"Arabic"}));

    // Without fallback fonts, whatever the test font lacks is missing.
    const TextCheck alone = CheckUnicodeText(text, TextReading::Utf8, cnv.Font().Face(), false);
    EXPECT_TRUE(alone.fallbacks.empty());
    ASSERT_EQ(alone.missing.size(), 3u);
    EXPECT_EQ(alone.missing[0].shown, "\xF4\x8F\xBF\xBD (U+10FFFD)");
    EXPECT_EQ(alone.missing[0].count, 2);
    // A control character the font lacks is named by its code alone, as a terminal shows it.
    const TextCheck control = CheckUnicodeText("a\xC2\x9B[2J", TextReading::Utf8, cnv.Font().Face(), false);
    EXPECT_EQ(Shown(control), (std::vector<std::string>{"U+009B x1 @2"}));
}

}  // namespace
