// Pictures in books: any bytes through the decoders, then the scaler and every dithering, as a
// cover or a picture in the text goes. A picture is either refused with EPictureError or comes
// out whole, within the limits, its levels in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/pictures/Dither.h"
#include "core/pictures/PictureDecoder.h"
#include "core/pictures/PictureError.h"
#include "core/pictures/PictureScaler.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "picture fault: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep every input fast; the checks are the same at any size.
    const PictureLimits limits{2048, 1 << 20};
    GreyImage picture;
    try {
        picture = DecodePicture(std::string_view(reinterpret_cast<const char*>(data), size), limits, 48, 64);
    } catch (const EPictureError&) {
        return 0;
    }
    if (picture.Empty() || picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        Fail("a decoded picture has the wrong number of pixels");
    if (picture.width > limits.maxSide || picture.height > limits.maxSide)
        Fail("a decoded picture is over the limits");
    PictureSize fitted = FitPicture({picture.width, picture.height}, {48, 64}, size % 2 == 0);
    GreyImage scaled = ScalePicture(picture, fitted);
    if (scaled.width != fitted.width || scaled.height != fitted.height || scaled.width > 48 ||
        scaled.height > 64)
        Fail("the scaled picture is not the fitted size");
    for (DitherMethod method :
         {DitherMethod::none, DitherMethod::floydSteinberg, DitherMethod::atkinson, DitherMethod::ordered})
        for (int levels : {2, 4, 16}) {
            LevelImage dots = DitherPicture(scaled, levels, method);
            for (std::uint8_t level : dots.levels)
                if (level >= levels) Fail("a level out of range");
        }
    return 0;
}
