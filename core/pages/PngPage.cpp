#include "core/pages/PngPage.h"

#include <png.h>

#include <csetjmp>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"

namespace {

void AppendData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports errors by a long jump back here; nothing with a destructor lives between the
// setjmp and the calls that may jump.
bool WritePng(std::vector<std::uint8_t>& out, std::vector<png_bytep>& rows, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendData, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Filters do not pay on one-bit pictures. zlib's fastest level takes half the time of its
    // default on text pages, for files about a tenth larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePngPage(const TBitmap& page, bool invert) {
    const int width = page.Width();
    const int height = page.Height();
    if (page.Empty()) throw EStreamError("Cannot encode an empty page as PNG");
    // Grey level 0 is black: a set bit is paper, unless ink and paper are swapped.
    std::vector<std::uint8_t> packed = PackPage(page, ByteOrder::hMsb, invert);
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = packed.data() + y * rowBytes;
    std::vector<std::uint8_t> out;
    out.reserve(packed.size() / 4 + 128);
    if (!WritePng(out, rows, width, height)) throw EStreamError("Cannot encode a page as PNG");
    return out;
}
