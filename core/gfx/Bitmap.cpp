/*
 * Keeps an image as one palette index a byte and changes its size, format and colours by rewriting
 * the indexes, the palette or both. Colours come in through IndexOf, which picks the nearest
 * palette entry, and go out by looking the index up again. A page is drawn with many colours,
 * reduced to two by SetPixelFormat, then turned into black and white by Mask. The reduction reads
 * the brush and font colours of the image's own canvas, so these must be set before it.
 */
#include "core/gfx/Bitmap.h"

#include <algorithm>
#include <string>

#include "core/base/Exceptions.h"
#include "core/gfx/Canvas.h"
#include "core/i18n/Tr.h"

namespace {

// Far beyond any page, small enough that a mistyped size cannot take the machine's memory.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// Squared distance over the three colour bytes; no root is needed because results are only
// compared, and the largest, 3 * 255 * 255 = 195075, fits a long.
long Distance(TColor a, TColor b) {
    const long dr = (a & 0xFF) - (b & 0xFF);
    const long dg = ((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
    const long db = ((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
    return dr * dr + dg * dg + db * db;
}

std::vector<TColor> StandardPaletteVector() {
    const auto& palette = StandardPalette();
    return {palette.begin(), palette.end()};
}

}  // namespace

TBitmap::TBitmap() : palette_(StandardPaletteVector()), canvas_(std::make_unique<TCanvas>(*this)) {}

// Defined here because the header only declares TCanvas, and the unique_ptr needs the full type to
// delete it.
TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) {
    Resize(std::max(width, 0), height_);
}

void TBitmap::SetHeight(int height) {
    Resize(width_, std::max(height, 0));
}

void TBitmap::Resize(int width, int height) {
    if (width == width_ && height == height_) return;
    // Multiplied as long long so that two large ints cannot overflow: 8192 x 8192 just passes,
    // 8193 x 8192 throws. The image is still unchanged at this point.
    if (static_cast<long long>(width) * height > kMaxPixels)
        throw EOutOfResources(Tr("Not enough memory for a bitmap of %1 x %2 pixels",
                                 {std::to_string(width), std::to_string(height)}));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int sharedWidth = std::min(width, width_);
    const int sharedHeight = std::min(height, height_);
    // ScanLine steps by the old width_, the target by the new one, so the members may change only
    // after this copy. Added pixels keep index 0.
    for (int y = 0; y < sharedHeight; ++y)
        std::copy_n(ScanLine(y), sharedWidth, pixels.data() + static_cast<std::size_t>(y) * width);
    pixels_.swap(pixels);
    width_ = width;
    height_ = height;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_) return;
    if (format == TPixelFormat::pf1bit) {
        // Taken while the old palette and indexes still hold; the loop below overwrites the
        // indexes with 1 for the brush's and 0 for all others.
        const std::uint8_t background = IndexOf(canvas_->Brush().Color);
        const TColor ink = StandardPalette()[NearestPaletteIndex(canvas_->Font().Color())];
        for (auto& pixel : pixels_) pixel = pixel == background ? 1 : 0;
        palette_ = {ink, palette_[background]};
    } else {
        const std::uint8_t map[2] = {NearestPaletteIndex(palette_[0]), NearestPaletteIndex(palette_[1])};
        for (auto& pixel : pixels_) pixel = map[pixel & 1];
        palette_ = StandardPaletteVector();
    }
    format_ = format;
}

void TBitmap::SetPixelFormat(TPixelFormat format, DiscardPixels) {
    if (format != TPixelFormat::pf4bit) return SetPixelFormat(format);
    // In place: a run comes here for every page.
    palette_.assign(StandardPalette().begin(), StandardPalette().end());
    format_ = format;
}

void TBitmap::SetGreyLevels(int levels) {
    levels = std::clamp(levels, 2, 256);
    if (format_ == TPixelFormat::pfGrey && palette_.size() == static_cast<std::size_t>(levels)) return;
    palette_.resize(static_cast<std::size_t>(levels));
    for (int level = 0; level < levels; ++level) {
        // Adding half the divisor rounds to the nearest grey: 4 levels give 0, 85, 170 and 255, 16
        // levels give steps of 17.
        const int grey = (level * 255 + (levels - 1) / 2) / (levels - 1);
        palette_[static_cast<std::size_t>(level)] = grey | (grey << 8) | (grey << 16);
    }
    format_ = TPixelFormat::pfGrey;
}

int TBitmap::InkDepth() const {
    const int levels = GreyLevels();
    return levels > 4 ? 4 : levels > 2 ? 2 : 1;
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    width_ = source.width_;
    height_ = source.height_;
    format_ = source.format_;
    handleType_ = source.handleType_;
    transparent_ = source.transparent_;
    palette_ = source.palette_;
    pixels_ = source.pixels_;
}

TCanvas& TBitmap::Canvas() {
    return *canvas_;
}

const TCanvas& TBitmap::Canvas() const {
    return *canvas_;
}

TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return palette_[IndexAt(x, y)];
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[Offset(x, y)] = IndexOf(color);
}

std::uint8_t TBitmap::IndexOf(TColor color) const {
    if (format_ == TPixelFormat::pf4bit) return NearestPaletteIndex(color);
    const TColor rgb = ColorToRGB(color);
    std::uint8_t best = 0;
    // The strict comparison leaves a tie with the lowest index.
    for (std::uint8_t i = 1; i < palette_.size(); ++i)
        if (Distance(rgb, palette_[i]) < Distance(rgb, palette_[best])) best = i;
    return best;
}

bool TBitmap::MaskKeepsBrushAsPaper(TColor transparentColor) const {
    if (format_ != TPixelFormat::pf4bit) return false;
    // A page has two kinds of pixel, the brush's and all others: both go through the very
    // steps on an image of two pixels with this one's colours.
    TBitmap probe;
    probe.Resize(2, 1);
    probe.Canvas().Brush().Color = canvas_->Brush().Color;
    probe.Canvas().Font().SetColor(canvas_->Font().Color());
    const std::uint8_t background = IndexOf(canvas_->Brush().Color);
    // Any index but the background's can stand for the ink, since the reduction turns them all
    // into 0. With a white brush and a black font the pair becomes 1, 0; masking white keeps it,
    // masking black swaps it and gives false.
    probe.pixels_ = {background, static_cast<std::uint8_t>(background == 0 ? 1 : 0)};
    probe.SetPixelFormat(TPixelFormat::pf1bit);
    probe.Mask(transparentColor);
    return probe.pixels_[0] == 1 && probe.pixels_[1] == 0;
}

void TBitmap::Mask(TColor transparentColor) {
    // The colour is first snapped to a palette entry, so at least one entry matches even if the
    // exact colour is absent. Entries are then compared by colour, so duplicates of it turn white
    // too.
    const TColor target = palette_[IndexOf(transparentColor)];
    // A byte table: this runs over every pixel of every page of a run.
    std::uint8_t white[256] = {};
    for (std::size_t i = 0; i < palette_.size() && i < 256; ++i) white[i] = palette_[i] == target ? 1 : 0;
    if (palette_.size() == 2 && white[0] == 0 && white[1] == 1) {
        // A one-bit image's pixels are 0 and 1 already, the mask's own values: every page of
        // a run comes here so.
    } else if (palette_.size() <= 2) {
        // One bit a pixel: a select the compiler turns into vector code.
        const std::uint8_t ink = white[0];
        const std::uint8_t background = white[1];
        for (auto& pixel : pixels_) pixel = pixel ? background : ink;
    } else {
        for (auto& pixel : pixels_) pixel = white[pixel];
    }
    // Replaced last, since the steps above still read the old palette; the pixels now index this
    // one.
    palette_ = {clBlack, clWhite};
    format_ = TPixelFormat::pf1bit;
}
