/*
 * Turns output options into the object that writes a one-file book, and holds the size check and
 * error wording the book classes share. MakeBookFile picks the class by format; with a split it
 * returns a SplitBook that calls back into MakeBookFile for its volumes.
 */
#include "core/pages/BookFile.h"

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/i18n/Tr.h"
#include "core/pages/CHeaderBook.h"
#include "core/pages/CbzBook.h"
#include "core/pages/RawBook.h"
#include "core/pages/SplitBook.h"
#include "core/pages/XtcBook.h"

// A prefix ending in a slash names only a folder, so "out/" with raw gives "out/pages.bin", while
// "out/novel" gives "out/novel.bin".
std::string BookFileName(const std::string& prefix, PageFormat format) {
    const bool noName = prefix.empty() || prefix.back() == '/';
    return (noName ? prefix + "pages" : prefix) + std::string(FormatExtension(format));
}

std::unique_ptr<BookFile> MakeBookFile(const OutputOptions& options, const std::string& path,
                                       const std::string& prefix) {
    if (options.split > 0) {
        // The copy's split is cleared so that the call for a volume reaches the switch below;
        // otherwise it would make another SplitBook. The lambda holds copies because it is used
        // after this call returns.
        OutputOptions whole = options;
        whole.split = 0;
        return std::make_unique<SplitBook>(
            path, options.split,
            [whole, prefix](const std::string& volume) { return MakeBookFile(whole, volume, prefix); },
            XtcBook::kTitleBytes - 1);
    }
    switch (options.format) {
        case PageFormat::raw:
            return std::make_unique<RawBook>(path, options.byteOrder, options.invert);
        case PageFormat::c:
            return std::make_unique<CHeaderBook>(path, prefix, options.byteOrder, options.invert);
        case PageFormat::cbz:
            return std::make_unique<CbzBook>(path, options.invert);
        case PageFormat::xtc:
            return std::make_unique<XtcBook>(path, XtcDepth::oneBit, options.invert);
        case PageFormat::xtch:
            return std::make_unique<XtcBook>(path, XtcDepth::twoBit, options.invert);
        // The formats of one file a page end up here and throw.
        default:
            break;
    }
    throw Exception(Tr("Not a one-file format: %1", {FormatName(options.format)}));
}

void CheckPageSize(const std::string& path, int width, int height, const TBitmap& page) {
    if (page.Width() != width || page.Height() != height)
        throw EStreamError(BookWriteError(path, Tr("pages of different sizes")));
}

std::string BookWriteError(const std::string& path, const std::string& why) {
    return Tr("Stream write error: %1: %2", {path, why});
}
