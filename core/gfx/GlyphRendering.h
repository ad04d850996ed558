#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// How an outline font's glyphs are hinted: the standard choice (the font's own hints for small
// one-bit sizes, the auto-hinter above them, light auto-hinting for grey glyphs), none, the
// light hinting that only snaps heights, or the font's full hinting for its target.
enum class Hinting : std::uint8_t { standard, none, light, full };

std::string_view HintingName(Hinting hinting);
std::optional<Hinting> ParseHinting(std::string_view name);

// The gamma of grey pages unless one is asked for (see bench/legibility.sh).
constexpr double kDefaultGamma = 1.8;

// How a face turns its outlines into pixels. The default is FreeType's one-bit rendering, as
// pages have always been drawn. Otherwise glyphs are rendered anti-aliased and either cut at
// a coverage threshold into one bit, or mapped to ink levels: a glyph pixel then holds 0 (no
// ink) to levels - 1 (full ink). Bitmap fonts stay crisp: their pixels are full ink or none.
struct GlyphRendering {
    // Ink levels of a glyph pixel: 2 (one bit), 4 or 16.
    int levels = 2;
    Hinting hinting = Hinting::standard;
    // With two levels: 0 for the one-bit rendering, else the coverage (1 to 255) from which an
    // anti-aliased pixel is ink.
    int threshold = 0;
    // Coverage c (0 to 1) becomes ink c^(1/gamma): above 1, partly covered pixels of thin stems
    // come out darker than their share, which keeps small text from fading.
    double gamma = 1.0;

    bool AntiAliased() const { return levels > 2 || threshold > 0; }
    bool operator==(const GlyphRendering&) const = default;
};

// The ink level (0 to levels - 1) of every coverage 0 to 255 under the rendering's gamma.
std::array<std::uint8_t, 256> InkLevels(int levels, double gamma);
