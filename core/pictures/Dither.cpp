/*
 * Brings a grey picture down to a few evenly spaced levels. DitherPicture checks the level count,
 * sizes the result and picks one of three ways: plain rounding, error diffusion driven by a table
 * of taps, or a fixed threshold pattern. All of them choose a level through NearestLevel;
 * diffusion also needs LevelGrey to learn how far off the choice was. The method names used for
 * parsing come from DitherMethodName.
 */
#include "core/pictures/Dither.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// A neighbour, relative to the current pixel, and its share of the error. Taps point to pixels not
// yet visited: further right, or in a lower row.
struct DiffusionTap {
    int dx;
    int dy;
    int weight;
};

// Floyd and Steinberg's weights in sixteenths, Atkinson's in eighths (six of the eight passed).
constexpr std::array<DiffusionTap, 4> kFloydSteinberg{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
constexpr std::array<DiffusionTap, 6> kAtkinson{
    {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}};

// Holds 0 to 63 once each, with consecutive thresholds set far apart so that the dots spread
// evenly.
constexpr std::array<std::array<int, 8>, 8> kBayer{{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// The nearest level to a grey value, and that level's grey value.
int NearestLevel(int grey, int levelCount) {
    // Adding 127 before dividing by 255 rounds to nearest: with 4 levels, grey 128 gives (384 +
    // 127) / 255 = 2.
    return (std::clamp(grey, 0, 255) * (levelCount - 1) + 127) / 255;
}
// Level 2 of 4 gives (510 + 1) / 3 = 170; the ends come out at exactly 0 and 255.
int LevelGrey(int level, int levelCount) {
    return (level * 255 + (levelCount - 1) / 2) / (levelCount - 1);
}

// Rounds a sum of errors in units of 1/denominator to whole grey steps, symmetric about zero.
int RoundedError(int sum, int denominator) {
    // Integer division cuts towards zero, so a negative sum is rounded as a positive one and
    // negated. For example, -294 sixteenths become -18.
    return sum >= 0 ? (sum + denominator / 2) / denominator : -((-sum + denominator / 2) / denominator);
}

// Errors are stored multiplied by their weights and divided when read, so small shares are not
// lost to rounding one by one. With 4 levels, a grey of 128 becomes level 2 (170), error -42;
// Floyd-Steinberg passes -294 to the right, and a 128 there is then treated as 110 and becomes
// level 1.
template <std::size_t N>
void Diffuse(const GreyImage& picture, LevelImage& out, const std::array<DiffusionTap, N>& taps,
             int denominator) {
    // Three rows of error, enough for Atkinson's reach two rows down; two columns of margin on
    // each side spare the bounds checks.
    const int stride = picture.width + 4;
    std::vector<int> errors(static_cast<std::size_t>(stride) * 3, 0);
    // Rows share storage modulo 3, and x may run from -2 to width + 1.
    auto errorAt = [&](int x, int row) -> int& {
        return errors[static_cast<std::size_t>(row % 3) * stride + static_cast<std::size_t>(x + 2)];
    };
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The clamp drops what exceeds black or white, so errors cannot pile up across a flat
            // area.
            int wanted = std::clamp(picture.At(x, y) + RoundedError(errorAt(x, y), denominator), 0, 255);
            int level = NearestLevel(wanted, out.levelCount);
            out.levels[static_cast<std::size_t>(y) * picture.width + x] = static_cast<std::uint8_t>(level);
            int error = wanted - LevelGrey(level, out.levelCount);
            for (const DiffusionTap& tap : taps) errorAt(x + tap.dx, y + tap.dy) += error * tap.weight;
        }
        // This storage next serves row y + 3, which Atkinson starts filling from row y + 1, so it
        // must be zero before then.
        for (int x = -2; x < picture.width + 2; ++x) errorAt(x, y) = 0;
    }
}

void Ordered(const GreyImage& picture, LevelImage& out) {
    // The distance between two levels. With 2 levels it is 255 and offsets run from -125 to 125: a
    // grey of 100 stays black at (0, 0) but turns white at (0, 1), where 65 is added.
    int step = 255 / (out.levelCount - 1);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // A threshold from -step/2 to +step/2 around the grey, in 64 steps.
            int offset =
                ((2 * kBayer[static_cast<std::size_t>(y % 8)][static_cast<std::size_t>(x % 8)] + 1 - 64) *
                 step) /
                128;
            out.levels[static_cast<std::size_t>(y) * picture.width + x] =
                static_cast<std::uint8_t>(NearestLevel(picture.At(x, y) + offset, out.levelCount));
        }
}

}  // namespace

// Matches the exact spelling, case included. A new method must be added to this list as well as to
// DitherMethodName, or its name will not parse.
std::optional<DitherMethod> ParseDitherMethod(std::string_view name) {
    for (DitherMethod method :
         {DitherMethod::none, DitherMethod::floydSteinberg, DitherMethod::atkinson, DitherMethod::ordered})
        if (DitherMethodName(method) == name) return method;
    return std::nullopt;
}

std::string_view DitherMethodName(DitherMethod method) {
    switch (method) {
        case DitherMethod::none:
            return "none";
        case DitherMethod::floydSteinberg:
            return "floyd-steinberg";
        case DitherMethod::atkinson:
            return "atkinson";
        case DitherMethod::ordered:
            return "ordered";
    }
    return "none";
}

LevelImage DitherPicture(const GreyImage& picture, int levelCount, DitherMethod method) {
    // One level would make the divisor levelCount - 1 zero, and a level above 255 would not fit
    // its byte.
    if (levelCount < 2 || levelCount > 256)
        throw std::invalid_argument("DitherPicture: levelCount out of range");
    LevelImage out{picture.width, picture.height, levelCount,
                   std::vector<std::uint8_t>(picture.pixels.size(), 0)};
    switch (method) {
        case DitherMethod::none:
            for (std::size_t i = 0; i < picture.pixels.size(); ++i)
                out.levels[i] = static_cast<std::uint8_t>(NearestLevel(picture.pixels[i], levelCount));
            break;
        case DitherMethod::floydSteinberg:
            Diffuse(picture, out, kFloydSteinberg, 16);
            break;
        case DitherMethod::atkinson:
            Diffuse(picture, out, kAtkinson, 8);
            break;
        case DitherMethod::ordered:
            Ordered(picture, out);
            break;
    }
    return out;
}
