/*
 * Draws a palette bitmap through a 32-bit image built on demand. SetPicture copies the picture and
 * calls Changed, which marks the cached image stale and asks for a repaint. ToImage rebuilds the
 * cache when it is stale, and later paints reuse it until the picture changes again.
 */
#include "window/Image.h"

#include <QPainter>
#include <array>

#include "core/gfx/Color.h"

QImage BitmapToImage(const TBitmap& bitmap, bool transparent) {
    if (bitmap.Empty()) return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    const std::vector<TColor>& palette = bitmap.Palette();
    // Entries past the palette's end stay 0, which means alpha 0, so a pixel with such an index
    // comes out transparent.
    std::array<QRgb, 256> colours{};
    for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i) {
        const TColor rgb = ColorToRGB(palette[i]);
        const bool clear = transparent && rgb == clWhite;
        // TColor holds red in its lowest byte: 0x0000FF gives red 255, green 0 and blue 0.
        colours[i] = qRgba(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, clear ? 0 : 255);
    }
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* source = bitmap.ScanLine(y);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) target[x] = colours[source[x]];
    }
    return image;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const TPicture& picture) {
    picture_.Assign(picture);
    Changed();
}

void TImage::SetPicture(const TBitmap& bitmap) {
    picture_.Assign(bitmap);
    Changed();
}

// Pages arrive far faster than the screen repaints during a run; the image is built only when
// it is painted.
void TImage::Changed() {
    cacheValid_ = false;
    update();
}

QImage TImage::ToImage() const {
    if (!cacheValid_) {
        const TBitmap* bitmap = picture_.BitmapOrNull();
        cache_ = bitmap ? BitmapToImage(*bitmap, bitmap->Transparent()) : QImage();
        cacheValid_ = true;
    }
    return cache_;
}

void TImage::paintEvent(QPaintEvent*) {
    const QImage image = ToImage();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OnDblClick) OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}
