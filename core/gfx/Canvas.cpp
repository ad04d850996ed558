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

// Sets the eight pixels at `at` whose byte in `mask` is 0xFF to the ink's index.
void BlendWord(std::uint8_t* at, std::uint64_t mask, std::uint64_t inkWord) {
    std::uint64_t pixels;
    std::memcpy(&pixels, at, 8);
    pixels = (pixels & ~mask) | (inkWord & mask);
    std::memcpy(at, &pixels, 8);
}

// Each byte of the eight pixels at `at` becomes the lesser of it and its byte in `shades`; both
// below 128, so that a byte's subtraction never borrows from the next.
void DarkenWord(std::uint8_t* at, std::uint64_t shades) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::uint64_t pixels;
    std::memcpy(&pixels, at, 8);
    // The high bit of each byte of the difference is set where the pixel is at least the shade.
    const std::uint64_t atLeast = ((pixels | kHigh) - shades) & kHigh;
    const std::uint64_t takeShade = (atLeast >> 7) * 0xFF;
    pixels = (shades & takeShade) | (pixels & ~takeShade);
    std::memcpy(at, &pixels, 8);
}

// Whether a glyph's words of eight pixels, row after row, can be drawn straight: the glyph has
// them all and lies wholly on the page, and the last row's words, which may reach past the
// page's right edge into the next row (whose pixels they leave as they are), never pass the
// last pixel.
bool WordsFit(const GlyphImage& glyph, std::size_t words, long long left, long long top, long long width,
              long long height) {
    const int perRow = glyph.WordsPerRow();
    return glyph.height > 0 && words == static_cast<std::size_t>(perRow) * glyph.height && left >= 0 &&
           top >= 0 && left + glyph.width <= width && top + glyph.height <= height &&
           (top + glyph.height - 1) * width + left + perRow * 8LL <= width * height;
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
    if (bitmap_.PixelFormat() == TPixelFormat::pfGrey) return DrawGreyGlyph(x, y, glyph);
    const std::uint8_t ink = InkIndex();
    const long long width = bitmap_.Width();
    const long long height = bitmap_.Height();
    const long long glyphLeft = x + glyph.left;
    const long long glyphTop = y + glyph.top;
    if (glyph.height == 0) return;
    if (WordsFit(glyph, glyph.inkWords.size(), glyphLeft, glyphTop, width, height)) {
        const int perRow = glyph.WordsPerRow();
        const std::uint64_t inkWord = ink * 0x0101010101010101ULL;
        std::uint8_t* row = bitmap_.ScanLine(0) + glyphTop * width + glyphLeft;
        const std::uint64_t* words = glyph.inkWords.data();
        const std::uint64_t* const end = words + glyph.inkWords.size();
        // Most glyphs of a small font are at most eight pixels wide: a word a row.
        if (perRow == 1) {
            for (; words != end; ++words, row += width) BlendWord(row, *words, inkWord);
            return;
        }
        for (; words != end; row += width)
            for (int k = 0; k < perRow; ++k, ++words) BlendWord(row + k * 8, *words, inkWord);
        return;
    }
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

void TCanvas::DrawGreyGlyph(long long x, long long y, const GlyphImage& glyph) {
    // A pixel's byte is its brightness and a glyph's its ink: where glyphs overlap the darker
    // wins. A glyph of other levels than the page's (a one-bit glyph) is scaled to them.
    const int paper = bitmap_.GreyLevels() - 1;
    const int full = std::max<int>(glyph.fullInk, 1);
    const long long width = bitmap_.Width();
    const long long height = bitmap_.Height();
    const long long glyphLeft = x + glyph.left;
    const long long glyphTop = y + glyph.top;
    if (full == paper && WordsFit(glyph, glyph.shadeWords.size(), glyphLeft, glyphTop, width, height)) {
        // Wholly on the page, at the page's own levels: eight pixels at a time, each the lesser
        // of the page's brightness and the glyph's. The words past the glyph's right edge hold
        // paper, which leaves the page as it is.
        const int perRow = glyph.WordsPerRow();
        std::uint8_t* row = bitmap_.ScanLine(0) + glyphTop * width + glyphLeft;
        const std::uint64_t* shades = glyph.shadeWords.data();
        for (int r = 0; r < glyph.height; ++r, row += width)
            for (int k = 0; k < perRow; ++k, ++shades) DarkenWord(row + k * 8, *shades);
        return;
    }
    for (const InkSpan& span : glyph.spans) {
        const long long row = glyphTop + span.row;
        if (row < 0 || row >= height) continue;
        const long long begin = std::max(0LL, glyphLeft + span.begin);
        const long long end = std::min(width, glyphLeft + span.end);
        if (begin >= end) continue;
        std::uint8_t* pixels = bitmap_.ScanLine(static_cast<int>(row));
        const std::uint8_t* ink = glyph.mask.data() + static_cast<std::size_t>(span.row) * glyph.width;
        for (long long column = begin; column < end; ++column) {
            const int level = ink[column - glyphLeft];
            const int amount = full == paper ? level : std::min(paper, (level * paper + full / 2) / full);
            pixels[column] = static_cast<std::uint8_t>(std::min<int>(pixels[column], paper - amount));
        }
    }
}

std::uint8_t TCanvas::InkIndex() {
    // A four-bit image's palette never changes, so its nearest entry is worked out once a
    // colour rather than once a glyph.
    if (bitmap_.PixelFormat() != TPixelFormat::pf4bit) return bitmap_.IndexOf(font_.Color());
    if (!inkIndex_ || inkColor_ != font_.Color()) {
        inkColor_ = font_.Color();
        inkIndex_ = bitmap_.IndexOf(inkColor_);
    }
    return *inkIndex_;
}

TColor TCanvas::Pixel(int x, int y) const {
    return bitmap_.Pixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    bitmap_.SetPixel(x, y, color);
}
