#include "core/gfx/Canvas.h"

#include <algorithm>
#include <cstdint>

#include "core/gfx/Bitmap.h"
#include "core/gfx/FontFace.h"

void TCanvas::FillRect(const TRect& rect) {
    if (brush_.Style == TBrushStyle::bsClear) return;
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, bitmap_.Width());
    const int bottom = std::min(rect.Bottom, bitmap_.Height());
    if (left >= right || top >= bottom) return;
    const std::uint8_t index = bitmap_.IndexOf(brush_.Color);
    for (int y = top; y < bottom; ++y)
        std::fill(bitmap_.ScanLine(y) + left, bitmap_.ScanLine(y) + right, index);
}

int TCanvas::TextWidth(std::string_view text) const {
    const FontFace& face = font_.Face();
    long long width = 0;
    for (const char ch : text) width += face.Advance(static_cast<std::uint8_t>(ch));
    return static_cast<int>(std::clamp<long long>(width, INT32_MIN, INT32_MAX));
}

int TCanvas::TextHeight(std::string_view) const {
    return font_.Face().CellHeight();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    const FontFace& face = font_.Face();
    long long penX = x;
    for (const char ch : text) {
        const auto byte = static_cast<std::uint8_t>(ch);
        const int advance = face.Advance(byte);
        if (brush_.Style == TBrushStyle::bsSolid)
            FillRect({static_cast<int>(std::clamp<long long>(penX, INT32_MIN, INT32_MAX)), y,
                      static_cast<int>(std::clamp<long long>(penX + advance, INT32_MIN, INT32_MAX)),
                      static_cast<int>(std::clamp<long long>(static_cast<long long>(y) + face.CellHeight(),
                                                             INT32_MIN, INT32_MAX))});
        DrawGlyph(penX, y, face.Glyph(byte));
        penX += advance;
    }
}

void TCanvas::DrawGlyph(long long x, long long y, const GlyphImage& glyph) {
    const std::uint8_t ink = bitmap_.IndexOf(font_.Color());
    const long long width = bitmap_.Width();
    const long long height = bitmap_.Height();
    const long long glyphLeft = x + glyph.left;
    const long long glyphTop = y + glyph.top;
    // Clip the glyph's rows and columns to the image before touching any pixel.
    const long long firstRow = std::max(0LL, -glyphTop);
    const long long lastRow = std::min<long long>(glyph.height, height - glyphTop);
    const long long firstColumn = std::max(0LL, -glyphLeft);
    const long long lastColumn = std::min<long long>(glyph.width, width - glyphLeft);
    // Pointers start at the first visible column, so none points outside the image (or
    // offsets the null data of an image with no pixels).
    const long long columns = lastColumn - firstColumn;
    for (long long row = firstRow; row < lastRow && columns > 0; ++row) {
        const std::uint8_t* __restrict mask = glyph.mask.data() + row * glyph.width + firstColumn;
        std::uint8_t* __restrict line =
            bitmap_.ScanLine(static_cast<int>(glyphTop + row)) + (glyphLeft + firstColumn);
        for (long long column = 0; column < columns; ++column)
            line[column] = mask[column] ? ink : line[column];
    }
}

TColor TCanvas::Pixel(int x, int y) const {
    return bitmap_.Pixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    bitmap_.SetPixel(x, y, color);
}
