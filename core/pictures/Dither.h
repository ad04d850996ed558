#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/pictures/GreyImage.h"

// How a grey picture is brought down to the few levels of a page. Error diffusion keeps the
// picture's tones in the density of its dots; Atkinson passes on only three quarters of the
// error, which keeps light and dark areas clean on e-paper; the ordered pattern never moves a
// dot when a neighbour changes, so it compresses well and flickers least.
enum class DitherMethod : std::uint8_t { none, floydSteinberg, atkinson, ordered };

std::optional<DitherMethod> ParseDitherMethod(std::string_view name);
std::string_view DitherMethodName(DitherMethod method);

// A picture in a page's levels: 0 is black, levelCount - 1 white, evenly spaced between.
struct LevelImage {
    int width = 0;
    int height = 0;
    int levelCount = 2;
    std::vector<std::uint8_t> levels;

    std::uint8_t At(int x, int y) const {
        return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// levelCount from 2 to 256; diffusion runs left to right on every row, so a picture gives the
// same dots every time.
LevelImage DitherPicture(const GreyImage& picture, int levelCount, DitherMethod method);
