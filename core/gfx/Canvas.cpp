#include "core/gfx/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/gfx/Bitmap.h"
#include "core/gfx/FontFace.h"

namespace {

// Runs of ink are mostly a pixel or a few, for which a call to memset (which compilers make of
// a plain loop of stores) costs more than the stores themselves.
void FillRun(std::uint8_t* at, std::size_t count, std::uint8_t value) {
    if (count >= 8) {
        std::memset(at, value, count);
        return;
    }
    const std::uint32_t four = value * 0x01010101u;
    if (count & 4) {
        std::memcpy(at, &four, 4);
        at += 4;
    }
    if (count & 2) {
        std::memcpy(at, &four, 2);
        at += 2;
    }
    if (count & 1) *at = value;
}

}  // namespace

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
    // Clip every run to the image before touching any pixel.
    for (const InkSpan& span : glyph.spans) {
        const long long row = glyphTop + span.row;
        if (row < 0 || row >= height) continue;
        const long long begin = std::max(0LL, glyphLeft + span.begin);
        const long long end = std::min(width, glyphLeft + span.end);
        if (begin < end)
            FillRun(bitmap_.ScanLine(static_cast<int>(row)) + begin, static_cast<std::size_t>(end - begin),
                    ink);
    }
}

TColor TCanvas::Pixel(int x, int y) const {
    return bitmap_.Pixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    bitmap_.SetPixel(x, y, color);
}
