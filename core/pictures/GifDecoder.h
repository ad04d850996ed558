#pragma once

#include <string_view>

#include "core/pictures/GreyImage.h"
#include "core/pictures/PictureDecoder.h"

// giflib: the first frame of a GIF, on white where it is transparent or does not reach.
GreyImage DecodeGif(std::string_view bytes, const PictureLimits& limits);
