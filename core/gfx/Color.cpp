#include "core/gfx/Color.h"

namespace {

int Red(TColor c) {
    return c & 0xFF;
}
int Green(TColor c) {
    return (c >> 8) & 0xFF;
}
int Blue(TColor c) {
    return (c >> 16) & 0xFF;
}

}  // namespace

const std::array<TColor, 16>& StandardPalette() {
    // Written as the colour values (blue in the high byte): black, maroon, green, olive, navy,
    // purple, teal, grey, silver, red, lime, yellow, blue, fuchsia, aqua, white.
    static const std::array<TColor, 16> palette = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
        0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    };
    return palette;
}

TColor ColorToRGB(TColor color) {
    if ((color & clSystemColor) == 0) return color & 0xFFFFFF;
    // The classic system scheme: text is black, faces are light grey, windows are white.
    switch (color & 0xFF) {
        case 5:   // window
        case 14:  // highlight text
            return clWhite;
        case 15:  // button face
        case 4:   // menu
            return 0xC0C0C0;
        case 16:  // button shadow
        case 17:  // grey text
            return 0x808080;
        case 13:  // highlight
            return 0x800000;
        default:  // window text, button text, caption text and the rest
            return clBlack;
    }
}

std::uint8_t NearestPaletteIndex(TColor color) {
    const TColor rgb = ColorToRGB(color);
    const auto& palette = StandardPalette();
    // Pages use palette colours almost always; find those without any arithmetic.
    for (std::uint8_t i = 0; i < palette.size(); ++i)
        if (palette[i] == rgb) return i;
    std::uint8_t best = 0;
    long bestDistance = -1;
    for (std::uint8_t i = 0; i < palette.size(); ++i) {
        const long dr = Red(rgb) - Red(palette[i]);
        const long dg = Green(rgb) - Green(palette[i]);
        const long db = Blue(rgb) - Blue(palette[i]);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
