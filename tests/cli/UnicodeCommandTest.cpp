// folimar-convert's Unicode layout options, run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kUnicodeFont = FOLIMAR_TEST_FIXTURES "/unicode6x10.bdf";

// The first line of --show's picture (pixel rows 0 and 1) of page 0 of the text.
ProgramResult ShowTop(const ScratchDir& dir, const std::string& text, const std::string& font,
                      std::vector<std::string> options) {
    WriteAll(dir / "book.txt", text);
    std::vector<std::string> args = {FOLIMAR_CONVERT,
                                     "--show",
                                     "0",
                                     "--width",
                                     "20",
                                     "--height",
                                     "10",
                                     "--font",
                                     font,
                                     "--font-height",
                                     "-10",
                                     "--letter-space",
                                     "1"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((dir / "book.txt").string());
    ProgramResult result = RunProgram(args, dir.Path());
    result.out = result.out.substr(0, result.out.find('\n'));
    return result;
}

struct ShowCase {
    const char* name;
    std::string text;
    std::string font;
    std::vector<std::string> options;
    std::string top;
};

TEST(UnicodeCommand, EncodingAutoUnicodeAndNoFallback) {
    ScratchDir dir;
    const std::string block = "█████";
    const std::vector<ShowCase> cases = {
        // The ideographic full stop is no character of code page 1251: "auto" picks the Unicode
        // layout, which draws the font's dot (no ink at the top); read as UTF-8 into the code
        // page it would be a "?", a block.
        {"auto picks Unicode", "a\xE3\x80\x82", kUnicodeFont, {}, block + std::string(15, ' ')},
        {"named UTF-8 keeps the code page",
         "a\xE3\x80\x82",
         kUnicodeFont,
         {"--encoding", "utf-8"},
         block + "  " + block + "        "},
        // A text the code page holds stays in the code page layout; with --unicode it is read in
        // the code page and laid out by characters, to the same page.
        {"8-bit text",
         Recode("Да", "UTF-8", "CP1251"),
         TestFontPath(),
         {},
         block + "  " + block + "        "},
        {"8-bit text, --unicode",
         Recode("Да", "UTF-8", "CP1251"),
         TestFontPath(),
         {"--unicode"},
         block + "  " + block + "        "},
        // U+014A is not in the test font: another installed font draws it unless told not to.
        {"no fallback",
         "a\xC5\x8A",
         TestFontPath(),
         {"--unicode", "--no-fallback"},
         block + std::string(15, ' ')},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult result = ShowTop(dir, c.text, c.font, c.options);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.top);
    }
    const ProgramResult fallback = ShowTop(dir, "a\xC5\x8A", TestFontPath(), {"--unicode"});
    EXPECT_NE(fallback.out, block + std::string(15, ' '));
    // The check describes the layout --unicode converts with.
    const ProgramResult check =
        RunProgram({FOLIMAR_CONVERT, "--check", "--unicode", (dir / "book.txt").string()}, dir.Path());
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("Laid out by Unicode characters\n"), std::string::npos) << check.out;
}

TEST(UnicodeCommand, AConversionWritesTheUnicodeLayoutsPages) {
    // Two pages of ideographs, one line a page: two a line (a word of one character takes two
    // letter spaces); the last with the full stop and the line break after it is one word. The
    // page files are read back.
    ScratchDir dir;
    fs::create_directory(dir / "out");
    WriteAll(dir / "book.txt", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE3\x80\x82");  // 一二三。
    const ProgramResult result =
        RunProgram({FOLIMAR_CONVERT, "--quiet", "--width", "22", "--height", "10", "--font", kUnicodeFont,
                    "--font-height", "-10", "--letter-space", "1", "--prefix", "p",
                    (dir / "book.txt").string(), (dir / "out").string()},
                   dir.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    const BmpFile first = ReadBmp(ReadBytes(dir / "out" / "p00000.bmp"));
    const BmpFile second = ReadBmp(ReadBytes(dir / "out" / "p00001.bmp"));
    EXPECT_FALSE(fs::exists(dir / "out" / "p00002.bmp"));
    // Top rows: two blocks; then the third ideograph with the full stop (no ink at the top),
    // which never starts a line on its own.
    EXPECT_EQ(first.picture.substr(0, 23), "#####..#####..........\n");
    EXPECT_EQ(second.picture.substr(0, 23), "#####.................\n");
    EXPECT_EQ(second.picture.substr(23 * 6, 23), "#####..##.............\n");
}

}  // namespace
