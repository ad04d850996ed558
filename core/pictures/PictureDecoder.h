#pragma once

#include <cstdint>
#include <string_view>

#include "core/pictures/GreyImage.h"

enum class PictureKind : std::uint8_t { unknown, png, jpeg, gif };

// What a picture may claim before any of its pixels are decoded. A cover of a few thousand
// pixels a side is common; a header claiming far more is refused at once, so that a hostile
// book cannot make the program allocate gigabytes.
struct PictureLimits {
    int maxSide = 30000;
    std::int64_t maxPixels = 40'000'000;
};

// The kind from the first bytes, whatever a file name or media type says.
PictureKind PictureKindOf(std::string_view bytes);

// Decodes a PNG, JPEG or GIF picture into grey. Transparent pixels become white (the page's
// paper). fitWidth and fitHeight, when given, are the largest size the picture will be shown
// at: a JPEG is then decoded at a smaller scale where it still covers that size, which costs a
// fraction of a full decode. Throws EPictureError with the cause in words.
GreyImage DecodePicture(std::string_view bytes, const PictureLimits& limits = {}, int fitWidth = 0,
                        int fitHeight = 0);

// Refuses a claimed size over the limits; used by every decoder before it allocates pixels.
void CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits);
