#include "core/pictures/PngDecoder.h"

#include <png.h>

#include <string>

#include "core/i18n/Tr.h"
#include "core/pictures/PictureError.h"

namespace {

// png_image_free on every way out, including the exceptions below.
struct PngImageOwner {
    png_image image{};
    PngImageOwner() { image.version = PNG_IMAGE_VERSION; }
    ~PngImageOwner() { png_image_free(&image); }
    PngImageOwner(const PngImageOwner&) = delete;
    PngImageOwner& operator=(const PngImageOwner&) = delete;
};

[[noreturn]] void Fail(const png_image& image) {
    std::string why = image.message;
    throw EPictureError(why.empty() ? Tr("the PNG picture is damaged")
                                    : Tr("the PNG picture is damaged: %1", {why}));
}

}  // namespace

GreyImage DecodePng(std::string_view bytes, const PictureLimits& limits) {
    PngImageOwner owner;
    png_image& image = owner.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) Fail(image);
    CheckPictureSize(image.width, image.height, limits);
    image.format = PNG_FORMAT_GRAY;
    GreyImage grey(static_cast<int>(image.width), static_cast<int>(image.height));
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, grey.pixels.data(), static_cast<png_int_32>(image.width),
                               nullptr))
        Fail(image);
    return grey;
}
