/*
 * Finds the letters of a text that a font draws too small to read. The text is cut down to its
 * distinct cased letters and digits; each is drawn at the page's size and kLargeScale times as
 * large, and the glyphs are compared pixel by pixel. The functions that take a font build a
 * DrawnLetters for the call and hand its glyphs to the ones that take drawn letters, where the
 * rules are kept.
 */
#include "core/legibility/LetterShapes.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "core/gfx/Font.h"
#include "core/gfx/FontFace.h"
#include "core/render/PageParams.h"
#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

namespace {

// Half ink or more: what a one-bit page shows of a grey glyph, and every pixel of a one-bit one.
bool InkAt(const GlyphImage& g, int x, int y) {
    const int c = x - g.left;
    const int r = y - g.top;
    if (c < 0 || r < 0 || c >= g.width || r >= g.height) return false;
    const std::uint8_t value =
        g.mask[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(c)];
    // With a fullInk of 255 a value of 128 is ink and 127 is not; with a fullInk of 1, a value of
    // 1 is.
    return value * 2 > g.fullInk;
}

// Letters are told apart from others of their script and case; digits from digits. 0: neither.
std::tuple<int, int> KindOf(char32_t ch) {
    const auto c = static_cast<UChar32>(ch);
    if (u_isdigit(c)) return {1, 0};
    const int letterCase = u_islower(c) ? 1 : u_isupper(c) ? 2 : 0;
    // Signs stop here, and so do letters of scripts without case: they are not compared.
    if (letterCase == 0) return {0, 0};
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &error);
    return {2 + static_cast<int>(script), letterCase};
}

}  // namespace

std::vector<char32_t> LetterShapes::LettersOf(std::string_view text, const PageParams& params) {
    std::set<char32_t> letters;
    const auto add = [&](char32_t ch) {
        if (std::get<0>(KindOf(ch)) != 0) letters.insert(ch);
    };
    if (params.unicode) {
        // DecodeUtf8 moves i past the character it reads, so the loop has no step of its own.
        for (std::size_t i = 0; i < text.size();) add(DecodeUtf8(text, i));
    } else {
        const auto& table = CodePageTable(CodePageForCharset(params.font.Charset()));
        // Marking the bytes first keeps the table lookups to 256 at most, however long the text.
        std::array<bool, 256> seen{};
        for (const char b : text) seen[static_cast<std::uint8_t>(b)] = true;
        for (int b = 0; b < 256; ++b)
            if (seen[static_cast<std::size_t>(b)]) add(table[static_cast<std::size_t>(b)]);
    }
    return {letters.begin(), letters.end()};
}

int LetterShapes::Difference(const GlyphImage& a, const GlyphImage& b) {
    // The box around both glyphs, so that ink of one beyond the other's image counts as well.
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    const int right = std::max(a.left + a.width, b.left + b.width);
    const int bottom = std::max(a.top + a.height, b.top + b.height);
    int differ = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) differ += InkAt(a, x, y) != InkAt(b, x, y) ? 1 : 0;
    return differ;
}

std::vector<LetterPair> LetterShapes::Alike(const std::vector<Drawn>& letters) {
    std::vector<LetterPair> alike;
    for (std::size_t i = 0; i < letters.size(); ++i)
        for (std::size_t j = i + 1; j < letters.size(); ++j) {
            const Drawn& a = letters[i];
            const Drawn& b = letters[j];
            const auto kind = KindOf(a.letter);
            if (std::get<0>(kind) == 0 || kind != KindOf(b.letter)) continue;
            const bool lower = std::get<1>(kind) == 1;
            const int small = Difference(*a.small, *b.small);
            // Most pairs differ plainly: the large glyphs, many times the pixels, are not needed.
            if (small >= (lower ? kLeastLowerDifference : kLeastDifference)) continue;
            const int large = Difference(*a.large, *b.large);
            // small is 0 or 1 here, or 2 for a lower-case pair. At 0 or 1 it is enough that the
            // large glyphs differ in 2 pixels; at 2 they must differ in 3 * 4 * 4 = 48.
            if ((small < kLeastDifference && large >= kLeastDifference) ||
                (lower && large >= kLeastLowerDifference * kLargeScale * kLargeScale))
                alike.push_back({a.letter, b.letter});
        }
    return alike;
}

int LetterShapes::XHeight(const std::vector<Drawn>& letters) {
    std::map<int, int> heights;  // ink height: letters of it
    for (const Drawn& drawn : letters) {
        if (std::get<0>(KindOf(drawn.letter)) < 2 || std::get<1>(KindOf(drawn.letter)) != 1) continue;
        const GlyphImage& g = *drawn.small;
        // The two start crossed over, so a glyph without ink ends with bottom <= top and is not
        // counted.
        int top = g.top + g.height;
        int bottom = g.top;
        for (int y = g.top; y < g.top + g.height; ++y)
            for (int x = g.left; x < g.left + g.width; ++x)
                if (InkAt(g, x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        if (bottom > top) ++heights[bottom - top];
    }
    int xHeight = 0;
    int most = 0;
    // Heights come in rising order and only a higher count replaces the choice: 5 and 7 with nine
    // letters each give 5.
    for (const auto& [height, count] : heights)
        if (count > most) {
            xHeight = height;
            most = count;
        }
    return xHeight;
}

namespace {

// Every letter the font has, at its size and kLargeScale times as large. The images are kept
// in one list that does not move while they are looked at.
struct DrawnLetters {
    // drawn points into images, so a copy of this struct would still look at the first one's
    // glyphs.
    std::vector<GlyphImage> images;
    std::vector<LetterShapes::Drawn> drawn;

    DrawnLetters(const TFont& font, const std::vector<char32_t>& letters) : images(letters.size() * 2) {
        TFont largeFont;
        largeFont.Assign(font);
        largeFont.SetHeight(font.Height() * LetterShapes::kLargeScale);
        const FontFace& small = font.Face();
        const FontFace& large = largeFont.Face();
        for (std::size_t k = 0; k < letters.size(); ++k) {
            int advance = 0;
            // A letter missing at either size is left out. Its two slots stay unused, which keeps
            // 2k and 2k + 1 right for the letters after it.
            if (!small.RenderChar(letters[k], images[2 * k], advance) ||
                !large.RenderChar(letters[k], images[2 * k + 1], advance))
                continue;
            drawn.push_back({letters[k], &images[2 * k], &images[2 * k + 1]});
        }
    }
};

}  // namespace

std::vector<LetterPair> LetterShapes::Alike(const TFont& font, const std::vector<char32_t>& letters) {
    // The temporary lives to the end of the statement, so the glyph pointers hold for the whole of
    // the inner Alike.
    return Alike(DrawnLetters(font, letters).drawn);
}

int LetterShapes::XHeight(const TFont& font, const std::vector<char32_t>& letters) {
    return XHeight(DrawnLetters(font, letters).drawn);
}

bool LetterShapes::Legible(const TFont& font, const std::vector<char32_t>& letters) {
    const DrawnLetters drawn(font, letters);
    const int xHeight = XHeight(drawn.drawn);
    // A text without lower-case letters (0) does not fail for it. A height of 4 fails at once and
    // spares the comparison of pairs; 5 goes on to it.
    return (xHeight == 0 || xHeight >= kLeastXHeight) && Alike(drawn.drawn).empty();
}

std::vector<LetterPair> LetterShapes::Alike(const PageParams& params, std::string_view text) {
    return Alike(params.GlyphFont(), LettersOf(text, params));
}
