#include "core/pages/BookFile.h"

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/i18n/Tr.h"
#include "core/pages/CHeaderBook.h"
#include "core/pages/CbzBook.h"
#include "core/pages/RawBook.h"

std::string BookFileName(const std::string& prefix, PageFormat format) {
    const bool noName = prefix.empty() || prefix.back() == '/';
    return (noName ? prefix + "pages" : prefix) + std::string(FormatExtension(format));
}

std::unique_ptr<BookFile> MakeBookFile(const OutputOptions& options, const std::string& path,
                                       const std::string& prefix) {
    switch (options.format) {
        case PageFormat::raw:
            return std::make_unique<RawBook>(path, options.byteOrder, options.invert);
        case PageFormat::c:
            return std::make_unique<CHeaderBook>(path, prefix, options.byteOrder, options.invert);
        case PageFormat::cbz:
            return std::make_unique<CbzBook>(path, options.invert);
        default:
            break;
    }
    throw Exception(Tr("Not a one-file format: %1", {FormatName(options.format)}));
}

void CheckPageSize(const std::string& path, int width, int height, const TBitmap& page) {
    if (page.Width() != width || page.Height() != height)
        throw EStreamError(Tr("Stream write error: %1: %2", {path, Tr("pages of different sizes")}));
}
