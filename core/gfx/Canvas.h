#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/gfx/Color.h"
#include "core/gfx/Font.h"

class TBitmap;
struct GlyphImage;

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

enum class TBrushStyle : std::uint8_t { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// The drawing surface of one bitmap. It lives as long as the bitmap and keeps its brush and
// font across changes of the image.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush& Brush() { return brush_; }
    const TBrush& Brush() const { return brush_; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }

    // Fills with the brush colour; the right and bottom edges are exclusive.
    void FillRect(const TRect& rect);

    int TextWidth(std::string_view text) const;
    // The height of the character cell, the same for every string of one font.
    int TextHeight(std::string_view text) const;
    // Draws the glyphs in the font colour with the top-left corner of the first character cell
    // at (x, y), clipped at the image's edges. With a solid brush the cells are filled first.
    void TextOut(int x, int y, std::string_view text);
    // Draws one glyph image in the font colour with its cell's top-left corner at (x, y),
    // clipped at the image's edges; the brush is not used.
    void DrawGlyph(long long x, long long y, const GlyphImage& glyph);

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

private:
    std::uint8_t InkIndex();
    void DrawGreyGlyph(long long x, long long y, const GlyphImage& glyph);

    TBitmap& bitmap_;
    TBrush brush_;
    TFont font_;
    TColor inkColor_ = 0;
    std::optional<std::uint8_t> inkIndex_;
};
