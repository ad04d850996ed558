#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/gfx/Color.h"

class TCanvas;

// pfGrey: a grey page of 4 or 16 levels, a pixel's byte its brightness from 0 (black) to
// levels - 1 (white, the paper).
enum class TPixelFormat : std::uint8_t { pf1bit, pf4bit, pfGrey };
enum class TBitmapHandleType : std::uint8_t { bmDIB, bmDDB };

// A palette image of one byte a pixel. The byte holds the palette index, which is the fastest
// form for drawing glyphs and reducing pages; the pixel format only decides the palette.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sizes below 0 give an empty image; the pixels that both sizes share are kept.
    void SetWidth(int width);
    void SetHeight(int height);
    bool Empty() const { return width_ == 0 || height_ == 0; }

    TPixelFormat PixelFormat() const { return format_; }
    // From 4 bits to 1 bit the image keeps two colours: pixels of the canvas brush colour keep
    // it, all others take the canvas font colour.
    void SetPixelFormat(TPixelFormat format);
    // The same for an image about to be painted over whole: to four bits, its pixels are left
    // as they are, whatever they show in the new palette.
    static constexpr struct DiscardPixels {
    } kDiscardPixels{};
    void SetPixelFormat(TPixelFormat format, DiscardPixels);
    // Makes the image a grey page of that many levels (4 or 16), its palette the greys from
    // black to white; the pixels are left as they are, for a page about to be painted over.
    void SetGreyLevels(int levels);
    // The levels of a grey page; 0 for the others.
    int GreyLevels() const { return format_ == TPixelFormat::pfGrey ? static_cast<int>(palette_.size()) : 0; }
    // Bits a pixel the page's ink takes when written: 2 or 4 for a grey page, else 1 (ink or
    // paper, whatever the palette).
    int InkDepth() const;
    TBitmapHandleType HandleType() const { return handleType_; }
    void SetHandleType(TBitmapHandleType type) { handleType_ = type; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }

    // Takes over the other image: size, pixel format, palette, pixels and transparency.
    // The canvas and its settings stay this bitmap's own.
    void Assign(const TBitmap& source);

    TCanvas& Canvas();
    const TCanvas& Canvas() const;

    const std::vector<TColor>& Palette() const { return palette_; }
    std::uint8_t IndexAt(int x, int y) const { return pixels_[Offset(x, y)]; }
    const std::uint8_t* ScanLine(int y) const { return pixels_.data() + Offset(0, y); }
    std::uint8_t* ScanLine(int y) { return pixels_.data() + Offset(0, y); }

    // Reads outside the image give -1; writes outside it are ignored.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // The palette index that shows a colour in this image's palette.
    std::uint8_t IndexOf(TColor color) const;

    // Makes the image monochrome: pixels of the given colour white, all others black.
    void Mask(TColor transparentColor);
    // Whether SetPixelFormat(pf1bit) and then Mask(transparentColor) would leave as paper (1)
    // exactly the pixels of the canvas brush colour, and every other pixel as ink (0): what they
    // do to a four-bit page whose ink and paper differ. False for a one-bit image.
    bool MaskKeepsBrushAsPaper(TColor transparentColor) const;

private:
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    void Resize(int width, int height);

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = TPixelFormat::pf4bit;
    TBitmapHandleType handleType_ = TBitmapHandleType::bmDIB;
    bool transparent_ = false;
    std::vector<TColor> palette_;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<TCanvas> canvas_;
};
