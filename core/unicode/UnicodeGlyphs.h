#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/gfx/FontFace.h"

class FallbackFonts;

// A character as the Unicode layout draws it.
struct CharGlyph {
    int advance = 0;
    GlyphImage image;                // on the main font's baseline
    const FontFace* from = nullptr;  // the font that has it; null when no font has it
    bool mark = false;               // a combining mark: drawn over the character before it
};

// The glyphs of one font for the Unicode layout, each rendered once on first use and kept:
// from the font's Unicode character map, else from the first installed font that has the
// character (when fallback is on), else nothing, with the advance of the font's missing glyph.
// One set a font and thread, shared by every page.
class UnicodeGlyphs {
public:
    static std::shared_ptr<UnicodeGlyphs> For(const FontFace& face, bool fallback);

    UnicodeGlyphs(std::shared_ptr<const FontFace> face, bool fallback);
    ~UnicodeGlyphs();
    UnicodeGlyphs(const UnicodeGlyphs&) = delete;
    UnicodeGlyphs& operator=(const UnicodeGlyphs&) = delete;

    const CharGlyph& Get(char32_t ch) {
        if (ch < kDirect) {
            const CharGlyph* known = direct_[ch];
            if (known != nullptr) return *known;
        }
        return Make(ch);
    }
    // What a character takes on a line; a mark on its own, the room its ink needs.
    int Advance(char32_t ch) {
        const CharGlyph& glyph = Get(ch);
        return glyph.mark && glyph.advance == 0 ? std::max(0, glyph.image.width) : glyph.advance;
    }
    const FontFace& Face() const { return *face_; }
    bool Fallback() const { return fallback_; }

private:
    // Characters below this are found through a table, the rest through a map.
    static constexpr char32_t kDirect = 0x10000;

    const CharGlyph& Make(char32_t ch);

    std::shared_ptr<const FontFace> face_;
    bool fallback_;
    std::unique_ptr<FallbackFonts> fallbackFonts_;
    std::vector<const CharGlyph*> direct_;
    std::unordered_map<char32_t, std::unique_ptr<CharGlyph>> glyphs_;
};
