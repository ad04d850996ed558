#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/Utf8.h"

// Every kind of sequence, at the end of the text and before more: what comes back and how far
// the position moves (one byte on a bad sequence).
TEST(Utf8, DecodesStrictlyAndMovesPastEachSequence) {
    struct Case {
        std::string bytes;
        char32_t expected;
        std::size_t moved;
    };
    const std::vector<Case> cases = {
        {"A", U'A', 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xD0\x94", 0x414, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xC0\x80", kBadUtf8, 1},  // overlong
        {"\xC1\xBF", kBadUtf8, 1},  // overlong
        {"\xD0", kBadUtf8, 1},      // cut short
        {"\xD0\x41", kBadUtf8, 1},  // not a continuation
        {"\xD0\xC0", kBadUtf8, 1},
        {"\x80", kBadUtf8, 1},
        {"\xE0\xA0\x80", 0x800, 3},
        {"\xE0\x9F\xBF", kBadUtf8, 1},  // overlong
        {"\xE2\x89\x88", 0x2248, 3},
        {"\xE2\x89", kBadUtf8, 1},
        {"\xED\xA0\x80", kBadUtf8, 1},  // a surrogate
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\xF4\x90\x80\x80", kBadUtf8, 1},  // past U+10FFFF
        {"\xF5\x80\x80\x80", kBadUtf8, 1},
        {"\xFF", kBadUtf8, 1},
    };
    for (const auto& c : cases) {
        for (const std::string& after : {std::string(), std::string("z")}) {
            const std::string text = c.bytes + after;
            std::size_t i = 0;
            EXPECT_EQ(DecodeUtf8(text, i), c.expected) << testing::PrintToString(text);
            EXPECT_EQ(i, c.moved) << testing::PrintToString(text);
        }
    }
    // Only text from UTF-16 keeps a lone surrogate.
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80", i, Surrogates::kept), 0xD800U);
    EXPECT_EQ(i, 3U);
    // Read from the middle of a text, the position counts from its start.
    const std::string text = "a\xD0\x94";
    i = 1;
    EXPECT_EQ(DecodeUtf8(text, i), 0x414U);
    EXPECT_EQ(i, 3U);
}
