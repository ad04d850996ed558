#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/text/Utf8.h"

// A stretch of UTF-8 text as the Unicode layout steps over it: one unit a character, with the
// combining marks that follow a character in its unit, and where a line may break (Unicode line
// breaking, through ICU). Units keep their byte offsets into the whole text, so that pages still
// start and end at byte positions. A bad sequence is one unit of U+FFFD.
class UnicodeText {
public:
    // What a bad sequence reads as.
    static constexpr char32_t kReplacement = kReplacementCharacter;
    // Whether the character is a combining mark, drawn over the character before it.
    static bool IsMark(char32_t ch);

    // The units of text[first, end); first and end are byte offsets into text. Throws
    // Exception for a stretch of 4 GiB or more.
    UnicodeText(std::string_view text, std::size_t first, std::size_t end);
    // The same units found in steps, so that their cost can be spread: none are known until
    // Grow has read the whole stretch. The text must outlive the object.
    static std::unique_ptr<UnicodeText> InSteps(std::string_view text, std::size_t first, std::size_t end);
    ~UnicodeText();
    UnicodeText(const UnicodeText&) = delete;
    UnicodeText& operator=(const UnicodeText&) = delete;

    // Reads about this many more bytes of the stretch; true once all of it is read, and only
    // then may the units be asked for. The units come out the same however the steps fall.
    bool Grow(std::size_t bytes);
    bool Complete() const { return complete_; }
    // The bytes of the stretch still to read.
    std::size_t Unread() const { return text_.size() - decoded_; }

    std::size_t Size() const { return units_.size(); }
    // The unit's character (its first, before any marks).
    char32_t Base(std::size_t k) const { return units_[k] & kCharBits; }
    // Whether a line may break between unit k and the next.
    bool BreakAfter(std::size_t k) const { return (units_[k] & kBreak) != 0; }
    bool HasMarks(std::size_t k) const { return (units_[k] & kMarks) != 0; }
    // Where unit k starts in the text; Byte(Size()) is the end of the stretch.
    std::size_t Byte(std::size_t k) const { return first_ + offset_[k]; }
    // The unit holding the byte at offset; Size() for the end of the stretch or past it.
    std::size_t UnitAt(std::size_t offset) const;
    // The characters of unit k, its base first: calls each(ch) for each.
    template <class Each>
    void ForEachChar(std::size_t k, Each each) const {
        each(Base(k));
        if (!HasMarks(k)) return;
        std::size_t i = offset_[k];
        Decode(i);  // the base again
        while (i < offset_[k + 1]) each(Decode(i));
    }
    std::string_view Text() const { return text_; }
    std::size_t First() const { return first_; }
    std::size_t End() const { return first_ + text_.size(); }

private:
    // A unit is its character and two flags in one word; offsets are from the stretch's start.
    static constexpr std::uint32_t kCharBits = 0x1FFFFF;
    static constexpr std::uint32_t kBreak = 1U << 29;
    static constexpr std::uint32_t kMarks = 1U << 30;

    struct Breaker;

    struct Deferred {};
    UnicodeText(std::string_view text, std::size_t first, std::size_t end, Deferred);
    // The character at text_[i] (U+FFFD for a bad sequence); i moves past it.
    char32_t Decode(std::size_t& i) const;
    // Reads units up to byte limit of the stretch (or the next character start after it).
    void DecodeUpTo(std::size_t limit);
    // The line break opportunities of every stretch of units that is read whole.
    void FindBreaks();

    std::string_view text_;  // the stretch
    std::size_t first_;
    std::vector<std::uint32_t> units_;
    std::vector<std::uint32_t> offset_;
    std::size_t decoded_ = 0;     // the bytes read into units
    std::size_t breaksUpTo_ = 0;  // the units whose break opportunities are known
    std::unique_ptr<Breaker> breaker_;
    bool complete_ = false;
};
