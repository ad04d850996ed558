/*
 * Decodes a PNG in memory to 8-bit grey through libpng's simplified interface. The calls have a
 * fixed order: begin reads the header, the size is checked, the format is set, and finish writes
 * the pixels straight into the GreyImage. When either call fails, Fail turns the message libpng
 * left in the image into an EPictureError. PngImageOwner releases libpng's state however the
 * function is left.
 */
#include "core/pictures/PngDecoder.h"

#include <png.h>

#include <string>

#include "core/i18n/Tr.h"
#include "core/pictures/PictureError.h"

namespace {

// png_image_free on every way out, including the exceptions below.
struct PngImageOwner {
    png_image image{};
    // libpng refuses an image whose version field is not set.
    PngImageOwner() { image.version = PNG_IMAGE_VERSION; }
    ~PngImageOwner() { png_image_free(&image); }
    // A copy would share libpng's internal state and free it twice.
    PngImageOwner(const PngImageOwner&) = delete;
    PngImageOwner& operator=(const PngImageOwner&) = delete;
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// libpng names no codes: its commonest complaints about a damaged file are known by their words
// (zlib's for the image data), and worded here; the rest are quoted.
std::string PngFault(const std::string& message) {
    static const char* const kBrokenData[] = {
        "IDAT: invalid block type",
        "IDAT: invalid distance too far back",
        "IDAT: incorrect data check",
        "IDAT: invalid code lengths set",
        "IDAT: invalid stored block lengths",
        "IDAT: incorrect header check",
        "IDAT: invalid distance code",
        "IDAT: invalid literal/length code",
        "IDAT: too many length or distance symbols",
    };
    if (message == "read beyond end of data" || message == "Not enough image data")
        return Tr("it ends too early");
    for (const char* broken : kBrokenData)
        if (message == broken) return Tr("its compressed data is broken");
    const std::string crc = ": CRC error";
    // A chunk's name has four letters, so only a message such as "IHDR: CRC error" fits, and its
    // first four characters name the part.
    if (EndsWith(message, crc) && message.size() == 4 + crc.size())
        return Tr("the checksum of its part %1 does not match", {message.substr(0, 4)});
    return message;
}

[[noreturn]] void Fail(const png_image& image) {
    std::string why = image.message;
    if (!why.empty()) why = PngFault(why);
    throw EPictureError(why.empty() ? Tr("the PNG picture is damaged")
                                    : Tr("the PNG picture is damaged: %1", {why}));
}

}  // namespace

GreyImage DecodePng(std::string_view bytes, const PictureLimits& limits) {
    PngImageOwner owner;
    png_image& image = owner.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) Fail(image);
    CheckPictureSize(image.width, image.height, limits);
    // Must be set after begin, which fills in the file's own format, and before finish, which
    // converts to this one.
    image.format = PNG_FORMAT_GRAY;
    GreyImage grey(static_cast<int>(image.width), static_cast<int>(image.height));
    // Transparent pixels are blended onto this background, since the grey format has no alpha.
    png_color white{255, 255, 255};
    // The row stride equals the width, so rows follow without padding, as GreyImage lays them out.
    // The null stands for a colour map, which this format does not use.
    if (!png_image_finish_read(&image, &white, grey.pixels.data(), static_cast<png_int_32>(image.width),
                               nullptr))
        Fail(image);
    return grey;
}
