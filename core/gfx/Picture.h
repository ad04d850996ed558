#pragma once

#include <memory>

#include "core/gfx/Bitmap.h"

// Holds one graphic, here always a bitmap (or nothing).
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    bool Empty() const { return !bitmap_ || bitmap_->Empty(); }
    bool HasBitmap() const { return bitmap_ != nullptr; }
    // The bitmap held, made empty first if the picture holds none.
    TBitmap& Bitmap();
    const TBitmap* BitmapOrNull() const { return bitmap_.get(); }

    void Assign(const TPicture& source);
    void Assign(const TBitmap& source) { Bitmap().Assign(source); }
    void Clear() { bitmap_.reset(); }

private:
    std::unique_ptr<TBitmap> bitmap_;
};
