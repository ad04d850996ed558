#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A stretch of UTF-8 text as the Unicode layout steps over it: one unit a character, with the
// combining marks that follow a character in its unit, and where a line may break (Unicode line
// breaking, through ICU). Units keep their byte offsets into the whole text, so that pages still
// start and end at byte positions. A bad sequence is one unit of U+FFFD.
class UnicodeText {
public:
    // The units of text[first, end); first and end are byte offsets into text.
    UnicodeText(std::string_view text, std::size_t first, std::size_t end);

    std::size_t Size() const { return base_.size(); }
    // The unit's character (its first, before any marks).
    char32_t Base(std::size_t k) const { return base_[k]; }
    // Whether a line may break between unit k and the next.
    bool BreakAfter(std::size_t k) const { return (flags_[k] & kBreak) != 0; }
    bool HasMarks(std::size_t k) const { return (flags_[k] & kMarks) != 0; }
    // Where unit k starts in the text; Byte(Size()) is the end of the stretch.
    std::size_t Byte(std::size_t k) const { return byte_[k]; }
    // The unit holding the byte at offset; Size() for the end of the stretch or past it.
    std::size_t UnitAt(std::size_t offset) const;
    // The characters of unit k, its base first: calls each(ch) for each.
    template <class Each>
    void ForEachChar(std::size_t k, Each each) const {
        each(base_[k]);
        if (!HasMarks(k)) return;
        std::size_t i = byte_[k] - first_;
        Decode(i);  // the base again
        while (i < byte_[k + 1] - first_) each(Decode(i));
    }
    std::string_view Text() const { return text_; }

private:
    static constexpr std::uint8_t kBreak = 1;
    static constexpr std::uint8_t kMarks = 2;

    // The character at text_[i] (U+FFFD for a bad sequence); i moves past it.
    char32_t Decode(std::size_t& i) const;
    void FindBreaks();

    std::string_view text_;  // the stretch
    std::size_t first_;
    std::vector<char32_t> base_;
    std::vector<std::size_t> byte_;
    std::vector<std::uint8_t> flags_;
};
