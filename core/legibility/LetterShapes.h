#pragma once

#include <string_view>
#include <vector>

struct GlyphImage;
struct PageParams;
class TFont;

// Two letters a reader must tell apart by their shape alone.
struct LetterPair {
    char32_t first = 0;
    char32_t second = 0;
    bool operator==(const LetterPair&) const = default;
};

// Letters drawn too small to tell apart: two letters of one script and case (or two digits)
// whose glyphs, each placed in its cell as a page places it, differ in fewer than
// kLeastDifference pixels though the font draws them apart when large (kLargeScale times the
// height); or two lower-case letters (most of a text, read by their shapes alone) that differ
// in fewer than kLeastLowerDifference though the large glyphs, brought down to the page's size
// (their difference over the square of the scale), differ in that many. Letters the font draws
// alike at any size (as a test font may) are its design, not the size's.
class LetterShapes {
public:
    static constexpr int kLeastDifference = 2;
    static constexpr int kLeastLowerDifference = 3;
    // The height of the large glyphs, in multiples of the page's.
    static constexpr int kLargeScale = 4;
    // Lower-case letters drawn fewer pixels high lose their shapes, whichever of them a book
    // holds: no font read by OCR at 4 pixels misread fewer than a fifth of the letters.
    static constexpr int kLeastXHeight = 5;

    // The distinct letters and digits of the text with a case to tell them by (Latin,
    // Cyrillic, Greek and the like), as the parameters draw it: bytes through the font's code
    // page, or the UTF-8 text's characters in the Unicode layout.
    static std::vector<char32_t> LettersOf(std::string_view text, const PageParams& params);

    // The pairs of the letters that the glyph font draws alike (as PageParams::GlyphFont gives
    // it); letters the font lacks are left out.
    static std::vector<LetterPair> Alike(const TFont& font, const std::vector<char32_t>& letters);
    static std::vector<LetterPair> Alike(const PageParams& params, std::string_view text);

    // How high the font draws the lower-case letters that have neither ascender nor descender:
    // the commonest ink height among the letters' lower-case ones (the lower of two as common);
    // 0 when there are none.
    static int XHeight(const TFont& font, const std::vector<char32_t>& letters);
    // Whether the font at its size draws the letters apart and high enough to read.
    static bool Legible(const TFont& font, const std::vector<char32_t>& letters);

    // The pixels that are ink in one glyph and not in the other, both placed at one origin.
    static int Difference(const GlyphImage& a, const GlyphImage& b);

    struct Drawn {
        char32_t letter = 0;
        const GlyphImage* small = nullptr;  // at the page's size
        const GlyphImage* large = nullptr;  // the same font drawn large
    };
    // The pairs of the drawn letters that are alike small and not large, in the letters' order.
    static std::vector<LetterPair> Alike(const std::vector<Drawn>& letters);
    // The x-height of the drawn letters, from their glyphs at the page's size.
    static int XHeight(const std::vector<Drawn>& letters);
};
