#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "core/gfx/Picture.h"

// Shows its picture unscaled at its top-left corner, cut off at its own edges. A transparent
// bitmap leaves its white pixels unpainted, so the face colour shows through them.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    const TPicture& Picture() const { return picture_; }
    // Keeps a copy; the caller's picture or bitmap may go away afterwards.
    void SetPicture(const TPicture& picture);
    void SetPicture(const TBitmap& bitmap);

    // The picture as it is painted: transparent pixels have alpha 0.
    QImage ToImage() const;

    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Changed();

    TPicture picture_;
    mutable QImage cache_;
    mutable bool cacheValid_ = false;
};

// A bitmap as an image, each pixel in its palette colour; with transparent set, white pixels
// get alpha 0.
QImage BitmapToImage(const TBitmap& bitmap, bool transparent);
