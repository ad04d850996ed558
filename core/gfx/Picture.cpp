/*
 * Creates the bitmap on first use; assigning copies into the bitmap already held, or drops it when
 * the source has none.
 */
#include "core/gfx/Picture.h"

TBitmap& TPicture::Bitmap() {
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
    return *bitmap_;
}

void TPicture::Assign(const TPicture& source) {
    if (&source == this) return;
    if (!source.bitmap_) {
        bitmap_.reset();
        return;
    }
    Bitmap().Assign(*source.bitmap_);
}
