/*
 * Works out where a page is stored and as what bytes. Names start from the BMP name of
 * PageFileName, whose ending is swapped for other formats, and a numbered subfolder may go in
 * front. EncodePage then picks the encoder by format: the PNG, PBM, PGM and XBM encoders take the
 * invert flag themselves, while a BMP page is inverted here on its finished bytes.
 */
#include "core/pages/PageOutput.h"

#include <cinttypes>
#include <cstdio>

#include "core/gfx/Bitmap.h"
#include "core/pages/BookFile.h"
#include "core/pages/PageFile.h"
#include "core/pages/PbmPage.h"
#include "core/pages/PgmPage.h"
#include "core/pages/PngPage.h"
#include "core/pages/XbmPage.h"

namespace {

// Swaps ink and paper in a BMP page file's pixels; the bits that pad its rows stay 0.
std::vector<std::uint8_t> InvertBmpPage(std::vector<std::uint8_t> file, const TBitmap& page) {
    constexpr std::size_t kHeaderSize = 62;
    const auto width = static_cast<std::size_t>(page.Width());
    // At width 100 a row takes 16 bytes, of which 13 hold pixels; the last of those holds 4
    // pixels, so lastMask is 0xF0.
    const std::size_t stride = (width + 31) / 32 * 4;
    const std::size_t used = (width + 7) / 8;
    const auto lastMask = static_cast<std::uint8_t>(width % 8 == 0 ? 0xFF : 0xFF << (8 - width % 8));
    for (std::size_t row = kHeaderSize; row + stride <= file.size(); row += stride) {
        for (std::size_t i = 0; i < used; ++i) file[row + i] = static_cast<std::uint8_t>(~file[row + i]);
        // Inverting has turned the unused bits of the last pixel byte to 1; the whole padding
        // bytes after it were not touched.
        if (used != 0) file[row + used - 1] &= lastMask;
    }
    return file;
}

// prefixNNNNN.ext
std::string PerPageName(const std::string& prefix, std::int64_t numPage, const OutputOptions& options) {
    std::string name = PageFileName(prefix, numPage);
    if (options.format != PageFormat::bmp) {
        // Drops ".bmp" with its dot; the extension brings its own.
        name.resize(name.size() - 4);
        name += FormatExtension(options.format);
    }
    return name;
}

}  // namespace

std::string PageSubfolder(std::int64_t numPage, const OutputOptions& options) {
    if (options.perFolder <= 0) return {};
    char digits[32];
    // Whole division: with 1000 pages a folder, page 999 goes to 0000 and page 12345 to 0012.
    std::snprintf(digits, sizeof digits, "%04" PRId64, numPage / options.perFolder);
    return digits;
}

std::string PageOutputName(const std::string& prefix, std::int64_t numPage, const OutputOptions& options) {
    if (IsOneFileFormat(options.format)) return BookFileName(prefix, options.format);
    const std::string name = PerPageName(prefix, numPage, options);
    const std::string sub = PageSubfolder(numPage, options);
    return sub.empty() ? name : PageFilePath(sub, name);
}

std::string PageOutputPath(const std::string& folder, const std::string& prefix, std::int64_t numPage,
                           const OutputOptions& options) {
    const std::string sub = PageSubfolder(numPage, options);
    return PageFilePath(sub.empty() ? folder : PageFilePath(folder, sub),
                        PerPageName(prefix, numPage, options));
}

std::vector<std::uint8_t> EncodePage(const TBitmap& page, const OutputOptions& options,
                                     const std::string& path) {
    switch (options.format) {
        case PageFormat::png:
            return EncodePngPage(page, options.invert);
        case PageFormat::pbm:
            return EncodePbmPage(page, options.invert);
        case PageFormat::pgm:
            return EncodePgmPage(page, options.invert);
        case PageFormat::xbm: {
            // Without a "/" rfind gives npos, and npos + 1 is 0, so the whole path is taken. The
            // path must end in the extension, as its length is cut off next.
            std::string name = path.substr(path.rfind('/') + 1);
            name.resize(name.size() - FormatExtension(PageFormat::xbm).size());
            return EncodeXbmPage(page, name, options.invert);
        }
        default:
            return options.invert ? InvertBmpPage(EncodePageFile(page), page) : EncodePageFile(page);
    }
}
