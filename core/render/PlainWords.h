#pragma once

#include <algorithm>
#include <cstdint>

#include "core/render/PageLayout.h"

// The plain layout's steps over a page's words, for a text read through a source that gives
// each position's character, its advance and its glyph (the bytes of a code page, or Unicode
// characters): reading a word, keeping it whole, putting it on the page. They run for every
// word of every page, and are inlined into the page's loop.
struct PlainWords {
    static constexpr std::uint8_t kBlank = 0x20;

    // Page arithmetic is 32-bit signed with wrap-around, as the layout was designed for; the
    // sums are formed in 64 bits (they cannot overflow there) and wrapped once, which gives the
    // same result as wrapping after every step.
    static std::int32_t Wrap32(std::int64_t value) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    }
    static bool IsClosingMark(char32_t c) { return c == '.' || c == '!' || c == '?'; }

    // The plain layout's page: its text area and spacing, in its 32-bit arithmetic.
    struct Frame {
        std::int32_t width;
        std::int32_t height;
        std::int32_t lineHeight;  // the font's cell
        std::int32_t letterSpace;
        std::int32_t lineSpace;
        bool wholeWords;
    };

    // Where the next glyph goes, and whether anything was drawn on the page yet.
    struct Pen {
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool drawn = false;
    };

    // The word being read: positions first .. first + chars - 1.
    struct Word {
        std::int64_t first = 0;
        std::int64_t chars = 0;
        // Its advances' sum when the page before found it; -1 when not known that way.
        std::int64_t knownWidth = -1;
        // The advances of its characters as they are read, unless the word began on the page
        // before: their sum and the least of them.
        bool scanned = false;
        std::int64_t scannedWidth = 0;
        std::int32_t leastAdvance = 0;
    };

    // What became of a word put on the page.
    struct Placed {
        bool full = false;  // the page ended inside it
        // When full: how many of the word's positions (its blank counted) were left for the next
        // page, negated and less one, so that the page's result is the word's end plus this; and
        // whether it ended before one of its characters rather than before its blank.
        std::int64_t left = 0;
        bool inWord = false;
        std::int64_t width = -1;  // its advances' sum, when the whole-words rule needed it
    };

    template <class Source>
    static std::int64_t CharsWidth(const Source& source, std::int64_t first, std::int64_t last) {
        std::int64_t width = 0;
        for (std::int64_t p = first; p <= last; ++p) width += source.Advance(source.At(p));
        return width;
    }

    // A page that starts inside the word the page before stopped in: its end, which the loop
    // reads on from, is known already, and so may be its width.
    template <class Source>
    static std::int64_t Resume(const Source& source, const PageLayout::WordMemo& memo, std::int64_t start,
                               Word& word) {
        word.first = start;
        word.chars = memo.end - start;  // the character at memo.end is counted by the loop if it is one
        if (memo.end > memo.last) word.chars = memo.last - start + 1;
        if (memo.widthKnown) word.knownWidth = memo.width - CharsWidth(source, memo.first, start - 1);
        return memo.end;
    }

    template <class Source>
    static bool EndsWord(const Source& source, std::uint32_t c, std::int64_t a) {
        return c <= kBlank || IsClosingMark(c) || a == source.Size() || source.BreakAfter(a);
    }

    // Reads the word's characters from a (c, a visible character) up to the one that ends it,
    // leaving a and c there, in a loop of its own that keeps its sums in registers.
    template <class Source, class Char>
    static void Scan(const Source& source, Word& word, std::int64_t& a, Char& c) {
        if (word.chars == 0) {
            word.first = a;
            word.scanned = true;
            word.scannedWidth = 0;
            word.leastAdvance = 0;
        }
        const std::int64_t n = source.Size();
        std::int64_t chars = word.chars;
        std::int64_t width = word.scannedWidth;
        std::int32_t least = word.leastAdvance;
        for (;;) {
            ++chars;
            const std::int32_t advance = source.Advance(c);
            width += advance;
            least = std::min(least, advance);
            if (IsClosingMark(c) || a == n || source.BreakAfter(a)) break;
            const auto following = source.At(a + 1);
            if (following <= kBlank) break;
            c = following;
            ++a;
        }
        word.chars = chars;
        word.scannedWidth = width;
        word.leastAdvance = least;
    }

    // With whole words, a word that does not fit the rest of its line but would fit a line of its
    // own goes to the next line; returns the word's width, or -1 when the rule is off.
    template <class Source>
    static std::int64_t KeepWordWhole(const Source& source, const Frame& frame, const Word& word,
                                      bool endsWithBlank, Pen& pen) {
        if (!frame.wholeWords) return -1;
        const std::int64_t width = word.knownWidth >= 0 ? word.knownWidth
                                   : word.scanned
                                       ? word.scannedWidth
                                       : CharsWidth(source, word.first, word.first + word.chars - 1);
        const std::int32_t tw = Wrap32(width + (endsWithBlank ? source.Advance(kBlank) : 0));
        const std::int32_t len32 = Wrap32(word.chars + (endsWithBlank ? 1 : 0));
        if (Wrap32(std::int64_t{pen.x} + tw + (std::int64_t{len32} + 1) * frame.letterSpace) > frame.width &&
            Wrap32(std::int64_t{tw} + (std::int64_t{len32} - 1) * frame.letterSpace) < frame.width)
            pen.x = frame.width;
        return width;
    }

    // A word that fits on its line whole goes there without the checks of PlaceChars: with no
    // advance or letter space negative its last character reaches furthest, and the line stays on
    // the page. A page only measured then just moves on by the word's width. Returns whether it did.
    template <class Source>
    static bool PlaceFittingWord(const Source& source, const Frame& frame, const Word& word, Pen& pen) {
        if (!(word.scanned && word.leastAdvance >= 0 && frame.letterSpace >= 0 && pen.x >= 0 &&
              Wrap32(std::int64_t{pen.y} + frame.lineHeight) <= frame.height &&
              pen.x + word.scannedWidth + (word.chars - 1) * std::int64_t{frame.letterSpace} <= frame.width))
            return false;
        if (source.canvas) {
            for (std::int64_t position = word.first; position < word.first + word.chars; ++position) {
                const auto ch = source.At(position);
                source.Draw(pen.x, pen.y, position, ch);
                pen.x = Wrap32(std::int64_t{pen.x} + source.Advance(ch) + frame.letterSpace);
            }
        } else {
            pen.x = Wrap32(pen.x + word.scannedWidth + word.chars * std::int64_t{frame.letterSpace});
        }
        pen.drawn = true;
        return true;
    }

    // Puts the word's characters from the i-th (from 1), and its blank, on the page one at a time,
    // each going to the next line where it does not fit, until the page is full.
    template <class Source>
    static Placed PlaceChars(const Source& source, const Frame& frame, const Word& word, bool endsWithBlank,
                             std::int64_t i, Pen& pen) {
        const std::int64_t len = word.chars + (endsWithBlank ? 1 : 0);
        for (; i <= len; ++i) {
            const bool isBlank = endsWithBlank && i == len;
            const std::int64_t position = isBlank ? 0 : word.first + i - 1;
            const auto ch = isBlank ? kBlank : source.At(position);
            const std::int32_t w = source.Advance(ch);
            if (Wrap32(std::int64_t{pen.x} + w) > frame.width) {
                pen.x = 0;
                pen.y = Wrap32(std::int64_t{pen.y} + frame.lineHeight + frame.lineSpace);
            }
            if (Wrap32(std::int64_t{pen.y} + frame.lineHeight) > frame.height) {
                if (!pen.drawn) {
                    // Not even the first character fits this page. Place it at the top-left,
                    // clipped, so the run moves on instead of starting this page again forever.
                    source.Draw(0, 0, position, ch);
                    pen.x = Wrap32(std::int64_t{w} + frame.letterSpace);
                    pen.y = 0;
                    pen.drawn = true;
                    continue;
                }
                Placed placed;
                placed.full = true;
                placed.left = i - len - 1;
                placed.inWord = !isBlank;
                return placed;
            }
            if (isBlank && pen.x == 0) continue;
            source.Draw(pen.x, pen.y, position, ch);
            pen.x = Wrap32(std::int64_t{pen.x} + w + frame.letterSpace);
            pen.drawn = true;
        }
        return {};
    }

    // Puts a word just read on the page, with the blank after it when there is one.
    template <class Source>
    static Placed Place(const Source& source, const Frame& frame, Word& word, bool endsWithBlank, Pen& pen) {
        const std::int64_t width = KeepWordWhole(source, frame, word, endsWithBlank, pen);
        word.knownWidth = -1;
        const std::int64_t i = PlaceFittingWord(source, frame, word, pen) ? word.chars + 1 : 1;
        Placed placed = PlaceChars(source, frame, word, endsWithBlank, i, pen);
        placed.width = width;
        return placed;
    }
};
