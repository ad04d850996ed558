#include "core/pages/PngPage.h"

#include <libdeflate.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/i18n/Tr.h"
#include "core/pages/PagePacker.h"

namespace {

// libdeflate's fastest level: a page's image data in about a third of the time zlib's fastest
// takes (whose every call also builds its tables afresh), and a little smaller.
constexpr int kCompressionLevel = 1;

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor a thread, kept for the run: it holds tables far larger than a page.
libdeflate_compressor* Compressor() {
    thread_local const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(kCompressionLevel));
    return compressor.get();
}

void AppendData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng writes the signature, the header and every chunk with its check sum; the image data
// comes compressed already. libpng reports errors by a long jump back here; nothing with a
// destructor lives between the setjmp and the calls that may jump.
bool WritePng(std::vector<std::uint8_t>& out, const std::uint8_t* imageData, std::size_t size, int width,
              int height, int depth) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendData, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), imageData, size);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePngPage(const TBitmap& page, bool invert) {
    const int width = page.Width();
    const int height = page.Height();
    if (page.Empty()) throw EStreamError(Tr("Cannot encode an empty page as PNG"));
    // Grey level 0 is black: a set bit is paper, unless ink and paper are swapped. A grey page
    // keeps its levels: PNG's grey of 2 and 4 bits packs pixels as h-msb does.
    const int depth = page.InkDepth();
    const std::vector<std::uint8_t> packed = PackLevels(page, depth, ByteOrder::hMsb, invert);
    // Each row of the image data starts with its filter, none: filters do not pay on pictures
    // of so few levels.
    const std::size_t rowBytes = PackedPageBytes(width, 1, ByteOrder::hMsb, depth);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(height) * (rowBytes + 1), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
        std::memcpy(rows.data() + y * (rowBytes + 1) + 1, packed.data() + y * rowBytes, rowBytes);

    libdeflate_compressor* compressor = Compressor();
    if (compressor == nullptr) throw EStreamError(Tr("Cannot encode a page as PNG"));
    std::vector<std::uint8_t> imageData(libdeflate_zlib_compress_bound(compressor, rows.size()));
    const std::size_t compressed =
        libdeflate_zlib_compress(compressor, rows.data(), rows.size(), imageData.data(), imageData.size());
    if (compressed == 0) throw EStreamError(Tr("Cannot encode a page as PNG"));

    std::vector<std::uint8_t> out;
    out.reserve(compressed + 128);
    if (!WritePng(out, imageData.data(), compressed, width, height, depth))
        throw EStreamError(Tr("Cannot encode a page as PNG"));
    return out;
}
