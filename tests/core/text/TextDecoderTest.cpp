/*
 * Checks how raw book bytes become text in a font's code page or in UTF-8, and how the choice
 * between the two layouts is made. DecodeText gives code page bytes, DecodeTextToUtf8 gives UTF-8,
 * and ReadsAsUnicode tells which layout applies to the same bytes and encoding name. LoadTextFile
 * is tested end to end, from a file on disk to the lines of a TStringList.
 */
#include "core/text/TextDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/text/StringList.h"
#include "support/ScratchDir.h"

namespace {

// "Привет" in the code pages the cases use.
const std::string kPrivetUtf8 = "Привет";
const std::string kPrivet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::string kPrivetKoi8 = "\xF0\xD2\xC9\xD7\xC5\xD4";
const std::string kPrivet866 = "\x8F\xE0\xA8\xA2\xA5\xE2";

TEST(TextDecoder, Cases) {
    // The bytes, encoding and codePage are the arguments of DecodeText; text is the expected
    // result, written in the bytes of that code page.
    struct Case {
        const char* what;
        std::string bytes;
        std::string encoding;
        int codePage;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"ASCII stays", "plain text\r\n", "auto", 1251, "plain text\r\n"},
        {"cp1251 stays byte for byte", kPrivet1251 + "\x98!", "auto", 1251, kPrivet1251 + "\x98!"},
        {"UTF-8 to cp1251", kPrivetUtf8 + ", мир — €", "auto", 1251,
         kPrivet1251 + ", \xEC\xE8\xF0 \x97 \x88"},
        {"UTF-8 to cp866", kPrivetUtf8, "auto", 866, kPrivet866},
        {"byte order mark dropped", "\xEF\xBB\xBFtext", "auto", 1251, "text"},
        {"missing characters become ?", "日本 ok 😀", "auto", 1251, "?? ok ?"},
        {"one bad byte: not UTF-8", kPrivetUtf8 + "\xFF", "auto", 1251, kPrivetUtf8 + "\xFF"},
        {"overlong form: not UTF-8", "a\xC0\xAF", "auto", 1251, "a\xC0\xAF"},
        {"surrogate: not UTF-8", "\xED\xA0\x80", "auto", 1251, "\xED\xA0\x80"},
        {"cut-off character: not UTF-8", "\xD0", "auto", 1251, "\xD0"},
        {"detected up to the NUL that ends the text", kPrivetUtf8 + '\0' + "\xFF", "auto", 1251,
         kPrivet1251 + '\0' + "?"},
        {"forced UTF-8 marks bad bytes", "a\xFF" + kPrivetUtf8, "utf-8", 1251, "a?" + kPrivet1251},
        {"KOI8-R", kPrivetKoi8 + "\r\n", "koi8-r", 1251, kPrivet1251 + "\r\n"},
        {"named code page of the font: untouched", kPrivet1251 + "\x98", "CP1251", 1251,
         kPrivet1251 + "\x98"},
        {"cp1251 into cp866", kPrivet1251, "windows-1251", 866, kPrivet866},
        {"UTF-16 with its byte order mark", std::string("\xFF\xFE\x1F\x04\x40\x04!\0", 8), "utf-16", 1251,
         "\xCF\xF0!"},
        {"UTF-16 cut in a character", std::string("A\0B", 3), "utf-16le", 1251, "A?"},
        {"auto: UTF-16 by its byte order mark", std::string("\xFF\xFE\x1F\x04\x40\x04!\0", 8), "auto", 1251,
         "\xCF\xF0!"},
        {"auto: big-endian UTF-16", std::string("\xFE\xFF\x04\x1F\x04\x40\0!", 8), "auto", 1251, "\xCF\xF0!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeText(c.bytes, c.encoding, c.codePage), c.text);
    }
}

TEST(TextDecoder, EncodingNames) {
    // Names match in either case, and "UTF8" is accepted beside "utf-8".
    for (const char* name : {"auto", "AUTO", "utf-8", "UTF8", "cp1251", "koi8-r", "cp866", "utf-16"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsKnownEncoding(name));
    }
    EXPECT_FALSE(IsKnownEncoding("no-such-encoding"));
    try {
        // The text is plain ASCII, so the name has to be checked even where the bytes would need
        // no conversion.
        DecodeText("x", "no-such-encoding", 1251);
        ADD_FAILURE() << "decoded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown text encoding no-such-encoding");
    }
}

TEST(TextDecoder, LoadTextFile) {
    ScratchDir dir;
    const std::string path = (dir / "book.txt").string();
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << kPrivetUtf8 << "\nline two\r\n";
    TStringList lines;
    LoadTextFile(lines, path, "auto", 1251);
    // Shows decoding and line splitting together: the byte order mark is gone, the first line is
    // in code page 1251, and its lone LF has become CR LF.
    EXPECT_EQ(lines.Text(), kPrivet1251 + "\r\nline two\r\n");

    const std::string missing = (dir / "missing.txt").string();
    try {
        LoadTextFile(lines, missing, "auto", 1251);
        ADD_FAILURE() << "loaded";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + missing + ": No such file or directory");
    }
    // The failed load must leave the two lines of the earlier one in place.
    EXPECT_EQ(lines.Count(), 2u);
}

// The mode goes to ReadsAsUnicode alone. The utf8 text is compared for each case, also where
// unicode is false, because DecodeTextToUtf8 does not depend on the layout chosen.
struct UnicodeCase {
    const char* name;
    std::string bytes;
    std::string encoding;
    TextMode mode;
    bool unicode;      // whether the Unicode layout reads it
    std::string utf8;  // the text it reads then
};

TEST(TextDecoder, ForTheUnicodeLayout) {
    const std::string bom = "\xEF\xBB\xBF";
    // Under "auto" one character outside code page 1251 is enough to pick Unicode, while
    // "\xD0\x94\xE2\x82\xAC" holds two characters that 1251 has and so keeps the code page. The
    // last expected text is split into two literals because a hex escape swallows each hex digit
    // that follows, and "\x94a" would be read as one escape.
    const std::vector<UnicodeCase> cases = {
        // "ŋ" is no character of code page 1251: "auto" picks the Unicode layout.
        {"UTF-8 beyond the code page", "\xC5\x8B\xD0\x94", "auto", TextMode::Auto, true, "\xC5\x8B\xD0\x94"},
        {"with a byte order mark", bom + "\xC5\x8B", "AUTO", TextMode::Auto, true, "\xC5\x8B"},
        {"UTF-8 the code page holds", "\xD0\x94\xE2\x82\xAC", "auto", TextMode::Auto, false,
         "\xD0\x94\xE2\x82\xAC"},
        // Only "auto" chooses; a named encoding keeps the code page unless asked.
        {"named UTF-8", "\xC5\x8B", "utf-8", TextMode::Auto, false, "\xC5\x8B"},
        {"code page asked", "\xC5\x8B", "auto", TextMode::CodePage, false, "\xC5\x8B"},
        // A text that is not UTF-8 is read byte for byte in the code page; a bad sequence is
        // left for the layout to show.
        {"8-bit text", "\xC4\xE0 \x88", "auto", TextMode::Auto, false, "\xD0\x94\xD0\xB0 \xE2\x82\xAC"},
        {"8-bit text, Unicode asked", "\xC4\xE0", "auto", TextMode::Unicode, true, "\xD0\x94\xD0\xB0"},
        {"bad UTF-8 kept", bom + "a\xFF", "utf-8", TextMode::Unicode, true, "a\xFF"},
        {"KOI8-R", "\xE4\xC1", "koi8-r", TextMode::Unicode, true, "\xD0\x94\xD0\xB0"},
        {"UTF-16", std::string("\xFF\xFE\x4B\x01\x14\x04", 6), "utf-16", TextMode::Unicode, true,
         "\xC5\x8B\xD0\x94"},
        // A byte order mark makes "auto" read UTF-16, and choose as it does for UTF-8.
        {"auto: UTF-16 beyond the code page", std::string("\xFF\xFE\x4B\x01\x14\x04", 6), "auto",
         TextMode::Auto, true, "\xC5\x8B\xD0\x94"},
        {"auto: UTF-16 the code page holds", std::string("\xFE\xFF\x04\x14\0a", 6), "auto", TextMode::Auto,
         false,
         "\xD0\x94"
         "a"},
    };
    for (const UnicodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadsAsUnicode(c.bytes, c.encoding, 1251, c.mode), c.unicode);
        EXPECT_EQ(DecodeTextToUtf8(c.bytes, c.encoding, 1251), c.utf8);
    }
    // Whether a text is UTF-8 is told up to a NUL, as ReadingOf tells it; a character beyond
    // the code page counts wherever it is.
    const std::vector<std::pair<std::string, bool>> aroundNul = {
        {std::string("abc\0\xC5\x8B", 6), false},
        {std::string("\xD0\x94\0\xC5\x8B", 5), true},
        {std::string("\xC5\x8B\0\xFF", 4), true},
        {"\xC5\x8B\xFF", false},
        {bom + "\xC5\x8B\xFF", true},
        {std::string("\xC5\x8B\xE2\0", 4), false},
    };
    for (const auto& [bytes, unicode] : aroundNul)
        EXPECT_EQ(ReadsAsUnicode(bytes, "auto", 1251, TextMode::Auto), unicode)
            << testing::PrintToString(bytes);
    // The UTF-8 path must refuse an unknown name with the same message as DecodeText.
    try {
        DecodeTextToUtf8("a", "no-such-encoding", 1251);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown text encoding no-such-encoding");
    }
}

}  // namespace
