/*
 * Reads PNG files back through libpng's simplified API, either as a black and white picture or as
 * grey values, and records test expectations on the way.
 */
#include "support/PngPicture.h"

#include <gtest/gtest.h>
#include <png.h>

std::string PngPicture(const std::vector<std::uint8_t>& file) {
    EXPECT_GT(file.size(), 26u);
    // EXPECT_GT does not stop the function, so this return guards the two reads below. The
    // signature (8), the chunk's length and type (8) and the two sizes (8) put the bit depth at
    // byte 24 and the colour type at 25.
    if (file.size() <= 26) return {};
    EXPECT_EQ(file[24], 1) << "bit depth";
    EXPECT_EQ(file[25], PNG_COLOR_TYPE_GRAY) << "colour type";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return image.message;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return image.message;
    std::string picture;
    for (png_uint_32 y = 0; y < image.height; ++y) {
        // libpng widens one-bit grey to 0 and 255, so 128 parts ink from paper.
        for (png_uint_32 x = 0; x < image.width; ++x) picture += grey[y * image.width + x] < 128 ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

std::vector<int> ReadPngGrey(const std::vector<std::uint8_t>& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
    image.format = PNG_FORMAT_GRAY;
    // One byte a pixel and a row stride of 0, which means no padding, so the values lie row after
    // row at exactly width apart.
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) << image.message;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return {grey.begin(), grey.end()};
}
