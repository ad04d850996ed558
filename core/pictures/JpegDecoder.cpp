#include "core/pictures/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>

#include <csetjmp>
#include <string>

#include "core/i18n/Tr.h"
#include "core/pictures/PictureError.h"

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. It jumps back to
// DecodeJpeg; only libjpeg's own C frames lie between, so no destructor is skipped.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings stay silent, except the one for a file that ends early: libjpeg would fill the rest
// with grey and carry on.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) OnError(info);
}

// What is wrong, for libjpeg's commonest complaints about a damaged file; the rest in its words.
std::string JpegFault(const jpeg_error_mgr& error, const char* message) {
    switch (error.msg_code) {
        case JWRN_JPEG_EOF:
            return Tr("it ends too early");
        case JERR_SOF_DUPLICATE:
        case JERR_SOF_NO_SOS:
        case JERR_SOI_DUPLICATE:
        case JERR_SOS_NO_SOF:
            return Tr("its parts stand in a wrong order");
        case JERR_BAD_LENGTH:
            return Tr("a part of it gives a wrong length");
        case JERR_NO_HUFF_TABLE:
        case JERR_NO_QUANT_TABLE:
            return Tr("a table it needs is missing");
        case JERR_SOF_UNSUPPORTED:
        case JERR_BAD_PRECISION:
            return Tr("it is a kind of JPEG that cannot be read");
        default:
            return message;
    }
}

struct DecompressOwner {
    jpeg_decompress_struct info{};
    ~DecompressOwner() { jpeg_destroy_decompress(&info); }
};

// The largest reduction libjpeg offers (1/2, 1/4, 1/8) that still covers the size shown.
unsigned ScaleDenominator(unsigned width, unsigned height, int fitWidth, int fitHeight) {
    if (fitWidth <= 0 || fitHeight <= 0) return 1;
    double shown = std::min(static_cast<double>(fitWidth) / width, static_cast<double>(fitHeight) / height);
    for (unsigned denominator : {8U, 4U, 2U})
        if (1.0 / denominator >= shown) return denominator;
    return 1;
}

std::uint8_t InkToGrey(const JSAMPLE* cmyk, bool adobeInverted) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!adobeInverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return GreyImage::GreyOf(c * k / 255, m * k / 255, y * k / 255);
}

}  // namespace

GreyImage DecodeJpeg(std::string_view bytes, const PictureLimits& limits, int fitWidth, int fitHeight) {
    ErrorManager errors{};
    DecompressOwner owner;
    GreyImage grey;
    std::vector<JSAMPLE> inkRow;
    jpeg_decompress_struct& info = owner.info;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = OnMessage;
    if (setjmp(errors.jump))
        throw EPictureError(Tr("the JPEG picture is damaged: %1", {JpegFault(errors.pub, errors.message)}));
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    bool ink = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = ink ? JCS_CMYK : JCS_GRAYSCALE;
    info.scale_num = 1;
    info.scale_denom = ScaleDenominator(info.image_width, info.image_height, fitWidth, fitHeight);
    jpeg_calc_output_dimensions(&info);
    CheckPictureSize(info.output_width, info.output_height, limits);
    grey = GreyImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (ink) inkRow.resize(static_cast<std::size_t>(info.output_width) * 4);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = ink ? inkRow.data() : grey.pixels.data() + static_cast<std::size_t>(y) * grey.width;
        jpeg_read_scanlines(&info, &row, 1);
        if (ink)
            for (int x = 0; x < grey.width; ++x)
                grey.At(x, y) = InkToGrey(&inkRow[static_cast<std::size_t>(x) * 4], info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return grey;
}
