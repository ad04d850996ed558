#pragma once

#include "core/pictures/GreyImage.h"

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The largest size of the same proportions within the box, at least a pixel a side. Pictures in
// the text only shrink (enlarged, a small picture shows its pixels as blocks); a cover may also
// grow to fill the page.
PictureSize FitPicture(PictureSize picture, PictureSize box, bool mayEnlarge);

// Resamples to the given size: each output pixel the mean of the source area it covers when
// shrinking, linear between the nearest source pixels when enlarging.
GreyImage ScalePicture(const GreyImage& source, PictureSize size);
