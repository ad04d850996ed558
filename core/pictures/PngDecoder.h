#pragma once

#include <string_view>

#include "core/pictures/GreyImage.h"
#include "core/pictures/PictureDecoder.h"

// libpng's simplified reader: every colour type and bit depth to 8-bit grey, alpha composed
// onto white. Its errors are kept in the image's message, never printed.
GreyImage DecodePng(std::string_view bytes, const PictureLimits& limits);
