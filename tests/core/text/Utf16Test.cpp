/*
 * Checks the conversions between UTF-8 and UTF-16LE, both held as byte strings. Well-formed text
 * is compared with what Recode gives, and must survive the way back. Broken input separates the
 * variants: the strict conversion gives no result, the lossy one puts in U+FFFD, and the WTF-8
 * form carries lone surrogates through unchanged.
 */
#include "core/text/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FileText.h"

namespace {

// Writes each unit low byte first, so 0xD800 becomes the bytes 00 D8.
std::string Units(std::initializer_list<unsigned> units) {
    std::string out;
    for (unsigned unit : units) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

TEST(Utf16, AgreesWithIconvOnText) {
    for (const std::string& text :
         std::vector<std::string>{"", "plain", "Книга ёЁ", "☃ € 𝄞 and 😀", std::string("nul\0inside", 10)}) {
        SCOPED_TRACE(text);
        const std::string wide = Recode(text, "UTF-8", "UTF-16LE");
        EXPECT_EQ(Utf16::FromUtf8(text), wide);
        EXPECT_EQ(Utf16::ToUtf8(wide), text);
        EXPECT_EQ(Utf16::ToWtf8(wide), text);
    }
}

TEST(Utf16, LoneSurrogatesAndBrokenBytes) {
    // A lone surrogate is kept by the WTF-8 form and comes back as the same unit.
    for (const std::string& wide : std::vector<std::string>{Units({'a', 0xD800, 'b'}), Units({0xDC00}),
                                                            Units({0xDBFF, 0xDBFF, 0xDFFF})}) {
        EXPECT_EQ(Utf16::FromUtf8(Utf16::ToWtf8(wide)), wide);
        EXPECT_NE(Utf16::ToUtf8(wide).find("\uFFFD"), std::string::npos);
    }
    EXPECT_EQ(Utf16::ToUtf8(Units({'a', 0xD800, 'b'})), "a\uFFFDb");
    // An odd last byte is not read.
    EXPECT_EQ(Utf16::ToUtf8(Units({'a'}) + "b"), "a");

    struct Case {
        std::string utf8;
        std::string lossy;
    };
    // Each byte of a bad sequence gives its own U+FFFD: the two bytes E2 98 give two, the four
    // bytes of F4 90 80 80 give four.
    const std::vector<Case> cases = {
        {"\xC0\xAF", "\uFFFD\uFFFD"},  // overlong
        {"a\xFF", "a\uFFFD"},
        {"\xD0", "\uFFFD"},                                // cut
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xE2\x98", "\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf16::FromUtf8(c.utf8), std::nullopt);
        EXPECT_EQ(Utf16::FromUtf8Lossy(c.utf8), Recode(c.lossy, "UTF-8", "UTF-16LE"));
    }
}

}  // namespace
