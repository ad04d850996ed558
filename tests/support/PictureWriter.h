#pragma once

#include <string>

#include "core/pictures/GreyImage.h"

// Grey pictures written by the real libraries, for the tests of what reads them: libpng's
// simplified writer, libjpeg-turbo at the given quality, giflib with a palette of 256 greys.
std::string WritePngPicture(const GreyImage& picture);
std::string WriteJpegPicture(const GreyImage& picture, int quality = 95);
std::string WriteGifPicture(const GreyImage& picture);

// Bytes as base64 text in lines of 76, as books embed their pictures.
std::string EncodeBase64(const std::string& bytes);
