/*
 * Picks a decoder by a picture's first bytes and holds the size check the decoders share.
 * DecodePicture passes the limits on to each decoder, which calls CheckPictureSize once it has
 * read the dimensions. A kind not recognised ends in an EPictureError.
 */
#include "core/pictures/PictureDecoder.h"

#include <string>

#include "core/i18n/Tr.h"
#include "core/pictures/GifDecoder.h"
#include "core/pictures/JpegDecoder.h"
#include "core/pictures/PictureError.h"
#include "core/pictures/PngDecoder.h"

PictureKind PictureKindOf(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return PictureKind::png;
    // The start-of-image marker and the first byte of the next marker, whose kind varies between
    // files.
    if (bytes.starts_with("\xff\xd8\xff")) return PictureKind::jpeg;
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return PictureKind::gif;
    return PictureKind::unknown;
}

void CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits) {
    if (width <= 0 || height <= 0) throw EPictureError(Tr("the picture has no pixels"));
    // The sides are tested first, so the product is of two ints at most and cannot overflow 64
    // bits. By default 8000 x 8000 is refused for its 64 million pixels although both sides pass.
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
        throw EPictureError(
            Tr("the picture claims %1 x %2 pixels, more than the %3 pixels (at most %4 a side) read here",
               {std::to_string(width), std::to_string(height), std::to_string(limits.maxPixels),
                std::to_string(limits.maxSide)}));
}

GreyImage DecodePicture(std::string_view bytes, const PictureLimits& limits, int fitWidth, int fitHeight) {
    switch (PictureKindOf(bytes)) {
        case PictureKind::png:
            // PNG and GIF are decoded at full size; the fit size matters to JPEG alone.
            return DecodePng(bytes, limits);
        case PictureKind::jpeg:
            return DecodeJpeg(bytes, limits, fitWidth, fitHeight);
        case PictureKind::gif:
            return DecodeGif(bytes, limits);
        case PictureKind::unknown:
            break;
    }
    throw EPictureError(Tr("not a picture read here (PNG, JPEG or GIF)"));
}
