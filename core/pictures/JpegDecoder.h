#pragma once

#include <string_view>

#include "core/pictures/GreyImage.h"
#include "core/pictures/PictureDecoder.h"

// libjpeg-turbo, straight to grey (CMYK pictures through their ink). A picture cut short is
// refused rather than shown with a grey band where its end is missing.
GreyImage DecodeJpeg(std::string_view bytes, const PictureLimits& limits, int fitWidth, int fitHeight);
