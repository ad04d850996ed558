#pragma once

#include <cstdint>
#include <string>

#include "core/pictures/GreyImage.h"

// Grey pictures written by the real libraries, for the tests of what reads them: libpng's
// simplified writer, libjpeg-turbo at the given quality, giflib with a palette of 256 greys.
std::string WritePngPicture(const GreyImage& picture);
std::string WriteJpegPicture(const GreyImage& picture, int quality = 95);
std::string WriteGifPicture(const GreyImage& picture);

// A PNG whose header claims the given size, with no image data behind it: for the checks a
// reader makes before it expands anything.
std::string PngClaiming(std::uint32_t width, std::uint32_t height);

// Bytes as base64 text in lines of 76, as books embed their pictures.
std::string EncodeBase64(const std::string& bytes);
