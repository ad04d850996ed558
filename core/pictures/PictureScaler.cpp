/*
 * Works out the size at which a picture fits a box and resamples it to a given size. ScalePicture
 * runs in two passes, across and then down, with the weights for each axis prepared once by
 * AxisTaps. That makes the cost per pixel the sum of the two tap counts rather than their product.
 * Values stay in floating point between the passes and are rounded once at the end.
 */
#include "core/pictures/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The source pixels one output pixel along an axis draws on, and how much of each.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Both counts must be above zero. The weights of an output pixel add up to 1, so a flat area keeps
// its grey.
std::vector<Taps> AxisTaps(int from, int to) {
    std::vector<Taps> axis(static_cast<std::size_t>(to));
    double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        Taps& taps = axis[static_cast<std::size_t>(i)];
        if (ratio >= 1.0) {
            // Shrinking weighs source pixels by the part covered. From 5 to 2 the ratio is 2.5:
            // output 0 spans 0 to 2.5 and takes pixels 0, 1 and 2 at 0.4, 0.4 and 0.2.
            double begin = i * ratio, end = (i + 1) * ratio;
            taps.first = static_cast<int>(std::floor(begin));
            // The limit keeps a rounding error in end from reaching past the last source pixel.
            int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
            for (int s = taps.first; s <= last; ++s) {
                double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
                taps.weights.push_back(static_cast<float>(covered / ratio));
            }
        } else {
            // Enlarging compares pixel centres, hence the two halves. From 2 to 4, output 1 falls
            // at 0.25 and takes pixel 0 at 0.75 and pixel 1 at 0.25.
            double centre = (i + 0.5) * ratio - 0.5;
            int left = static_cast<int>(std::floor(centre));
            double right = centre - left;
            taps.first = std::clamp(left, 0, from - 1);
            int second = std::clamp(left + 1, 0, from - 1);
            // At the borders both neighbours clamp to the same pixel, which then counts in full.
            if (second == taps.first) {
                taps.weights = {1.0F};
            } else {
                taps.weights = {static_cast<float>(1.0 - right), static_cast<float>(right)};
            }
        }
    }
    return axis;
}

}  // namespace

PictureSize FitPicture(PictureSize picture, PictureSize box, bool mayEnlarge) {
    if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0) return {};
    double scale = std::min(static_cast<double>(box.width) / picture.width,
                            static_cast<double>(box.height) / picture.height);
    if (!mayEnlarge) scale = std::min(scale, 1.0);
    // A very thin picture would round to nothing: 1000 x 3 in a box of 100 x 100 scales to 100 x
    // 0.3, and the clamp makes that 100 x 1.
    auto side = [&](int length, int limit) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, limit);
    };
    return {side(picture.width, box.width), side(picture.height, box.height)};
}

GreyImage ScalePicture(const GreyImage& source, PictureSize size) {
    if (source.Empty() || size.width <= 0 || size.height <= 0) return {};
    if (size.width == source.width && size.height == source.height) return source;
    std::vector<Taps> across = AxisTaps(source.width, size.width),
                      down = AxisTaps(source.height, size.height);
    // Already as wide as the result but still as high as the source.
    std::vector<float> rows(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(source.height));
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const Taps& taps = across[static_cast<std::size_t>(x)];
            float sum = 0;
            for (std::size_t k = 0; k < taps.weights.size(); ++k)
                sum += taps.weights[k] * source.At(taps.first + static_cast<int>(k), y);
            rows[static_cast<std::size_t>(y) * size.width + x] = sum;
        }
    GreyImage scaled(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < size.width; ++x) {
            float sum = 0;
            for (std::size_t k = 0; k < taps.weights.size(); ++k)
                sum += taps.weights[k] *
                       rows[static_cast<std::size_t>(taps.first + static_cast<int>(k)) * size.width + x];
            // The clamp catches sums that float rounding carries just outside a byte.
            scaled.At(x, y) = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return scaled;
}
