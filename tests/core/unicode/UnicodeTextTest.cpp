#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>
#include <string>
#include <vector>

#include "core/unicode/UnicodeText.h"
#include "core/unicode/UnicodeWindows.h"

namespace {

// Words of several scripts, combining marks, characters beyond the first plane, bad sequences
// and line ends, repeated past the stretch the line breaker is run over at once.
std::string MixedText(std::size_t bytes) {
    const std::vector<std::string> words = {"слово",
                                            "word",
                                            "дефис-нибудь",
                                            "\xE4\xB8\xAD\xE6\x96\x87",
                                            "\xE3\x80\x82",
                                            "e\xCC\x81t",
                                            "\xF0\x9F\x98\x80",
                                            "(скобки)",
                                            "1,234.5",
                                            "\xE2\x80\x94",
                                            "\xD2\x83",
                                            "a\xE2\x80\x8B"
                                            "b",
                                            "\xFF",
                                            "\xE2\x82",
                                            "\xED\xA0\x80"};
    std::string text;
    for (unsigned i = 0; text.size() < bytes; ++i) {
        text += words[(i * 7 + i / 5) % words.size()];
        text += i % 13 == 0 ? "\n" : i % 29 == 0 ? "\n\n" : " ";
    }
    return text;
}

void ExpectSameUnits(const UnicodeText& a, const UnicodeText& b) {
    ASSERT_EQ(a.Size(), b.Size());
    for (std::size_t k = 0; k < a.Size(); ++k) {
        ASSERT_EQ(a.Base(k), b.Base(k)) << "unit " << k;
        ASSERT_EQ(a.BreakAfter(k), b.BreakAfter(k)) << "unit " << k;
        ASSERT_EQ(a.HasMarks(k), b.HasMarks(k)) << "unit " << k;
        ASSERT_EQ(a.Byte(k), b.Byte(k)) << "unit " << k;
    }
    EXPECT_EQ(a.Byte(a.Size()), b.Byte(b.Size()));
}

}  // namespace

TEST(UnicodeText, UnitsReadInStepsAreTheUnitsReadAtOnce) {
    const std::string text = MixedText(600000);
    const UnicodeText whole(text, 3, text.size() - 2);
    EXPECT_GT(whole.Size(), std::size_t{1} << 17);  // more than one stretch for the line breaker
    for (const std::size_t step : {1UL, 5UL, 4096UL, 150000UL}) {
        SCOPED_TRACE(step);
        const auto stepped = UnicodeText::InSteps(text, 3, text.size() - 2);
        std::size_t steps = 0;
        while (!stepped->Grow(step)) ++steps;
        // A step reads on to the next character start: up to three bytes more than asked.
        const std::size_t bytes = text.size() - 5;
        EXPECT_LE(steps, (bytes + step - 1) / step - 1);
        EXPECT_GE(steps + 1, bytes / (step + 3));
        ExpectSameUnits(whole, *stepped);
    }
}

TEST(UnicodeText, BreaksAreTheLineBreakersOverTheBytes) {
    // Under one stretch of the line breaker: ICU over the UTF-8 bytes, bad sequences and all,
    // gives every break opportunity.
    const std::string text = MixedText(30000);
    const UnicodeText units(text, 0, text.size());
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    UBreakIterator* breaks = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    ubrk_setUText(breaks, utext, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<bool> expected(units.Size());
    std::size_t k = 0;
    for (std::int32_t at = ubrk_next(breaks); at != UBRK_DONE; at = ubrk_next(breaks)) {
        while (k < units.Size() && units.Byte(k) < static_cast<std::size_t>(at)) ++k;
        if (k < units.Size() && k > 0 && units.Byte(k) == static_cast<std::size_t>(at))
            expected[k - 1] = true;
    }
    ubrk_close(breaks);
    utext_close(utext);
    std::size_t found = 0;
    for (k = 0; k < units.Size(); ++k) {
        ASSERT_EQ(units.BreakAfter(k), expected[k]) << "unit " << k;
        found += expected[k] ? 1 : 0;
    }
    EXPECT_GT(found, units.Size() / 4);
}

TEST(UnicodeWindows, ARunFindsAWindowThatServesEveryPage) {
    const std::string text = MixedText(3 << 20);
    UnicodeWindows windows;
    const UnicodeText* before = nullptr;
    int moves = 0;
    // Pages of 3 KB: the window must hold 4 KB before each and 256 KB after, or the text's end.
    for (std::size_t from = 0; from < text.size(); from += 3000) {
        const bool moved = windows.MoveTo(text, static_cast<std::int64_t>(from) + 1);
        const UnicodeText* window = windows.Current();
        ASSERT_NE(window, nullptr);
        // The first page waits for its window to be read: it reads less than the later ones.
        if (from == 0) {
            EXPECT_LT(window->End(), std::size_t{1} << 20);
        }
        EXPECT_EQ(moved, window != before) << "page at " << from;
        moves += moved ? 1 : 0;
        before = window;
        ASSERT_LE(window->First() + std::min<std::size_t>(window->First(), 4096), from);
        ASSERT_TRUE(window->End() == text.size() || window->End() >= from + (1 << 18)) << "page at " << from;
    }
    // A short first window, then windows of a megabyte.
    EXPECT_EQ(moves, 5);
    // A jump back takes a window of its own.
    EXPECT_TRUE(windows.MoveTo(text, 100));
    EXPECT_EQ(windows.Current()->First(), 0U);
}

TEST(UnicodeWindows, APageAloneReadsTheWindowBeforeWhileItsBytesAreTheSame) {
    std::string text = MixedText(200000);
    const auto first = UnicodeWindows::Around(text, 1);
    EXPECT_EQ(UnicodeWindows::Around(text, 1), first);
    // The same place and size, other bytes.
    text[10] = text[10] == 'x' ? 'y' : 'x';
    const auto changed = UnicodeWindows::Around(text, 1);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->Base(changed->UnitAt(10)), static_cast<char32_t>(text[10]));
}
