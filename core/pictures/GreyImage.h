#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as the pages need it: one byte a pixel, row by row, 0 black to 255 white. Decoders
// produce it, the scaler resizes it, the ditherer turns it into a page's levels.
struct GreyImage {
    // The grey a colour looks (the luma of Rec. 601), as every decoder turns colour into grey.
    static std::uint8_t GreyOf(int red, int green, int blue) {
        return static_cast<std::uint8_t>((red * 299 + green * 587 + blue * 114 + 500) / 1000);
    }

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    GreyImage() = default;
    GreyImage(int w, int h, std::uint8_t fill = 255)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t At(int x, int y) const { return pixels[Offset(x, y)]; }
    std::uint8_t& At(int x, int y) { return pixels[Offset(x, y)]; }
    bool operator==(const GreyImage&) const = default;

private:
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};
