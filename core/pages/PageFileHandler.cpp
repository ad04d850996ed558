#include "core/pages/PageFileHandler.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/pages/BookFile.h"
#include "core/pages/PageFile.h"
#include "core/pages/PageOutput.h"

namespace {

// Often enough for a window to stay responsive, rare enough to cost nothing per page.
constexpr std::chrono::microseconds kInputInterval{1'000'000 / 60};

}  // namespace

PageFileHandler::PageFileHandler(std::string prefix, std::string folder, PageSinks sinks,
                                 OutputOptions output)
    : prefix_(std::move(prefix)), folder_(std::move(folder)), sinks_(std::move(sinks)), output_(output) {}

PageFileHandler::~PageFileHandler() = default;

BookFile& PageFileHandler::Book() {
    if (!book_) {
        lastPath_ = PageFilePath(folder_, BookFileName(prefix_, output_.format));
        book_ = MakeBookFile(output_, lastPath_, prefix_);
    }
    return *book_;
}

void PageFileHandler::Finish() {
    if (!IsOneFileFormat(output_.format)) return;
    Book().SetContents(contents_);
    Book().Commit();
    book_.reset();
}

void PageFileHandler::ProcessPendingInput() {
    if (!sinks_.processPendingInput) return;
    const auto now = std::chrono::steady_clock::now();
    if (lastInput_ && now - *lastInput_ < kInputInterval) return;
    sinks_.processPendingInput();
    lastInput_ = std::chrono::steady_clock::now();
}

bool PageFileHandler::MaskKeepsBrushAsPaper(const TBitmap& bmp, TColor paper) {
    if (bmp.PixelFormat() != TPixelFormat::pf4bit) return false;
    const MaskColours colours{bmp.Canvas().Brush().Color, bmp.Canvas().Font().Color(), paper};
    if (!maskKept_ || maskKept_->first != colours)
        maskKept_.emplace(colours, bmp.MaskKeepsBrushAsPaper(paper));
    return maskKept_->second;
}

void PageFileHandler::HandlePage(std::int64_t numPage, int percentText, TBitmap& bmp) {
    if (sinks_.progress) sinks_.progress(percentText);
    ProcessPendingInput();
    if (sinks_.stopRequested && sinks_.stopRequested()) throw EAbort();

    bmp.SetHandleType(TBitmapHandleType::bmDIB);
    const TColor paper = bmp.Canvas().Brush().Color;
    // A one-file book only packs its pages, and the packer reads ink and paper from a four-bit
    // page as well: when nobody shows the page and the one-bit mask would keep the brush's
    // pixels as paper, the page goes in as it is, which spares a pass over all its pixels.
    // A grey page is written with its levels.
    const bool grey = bmp.PixelFormat() == TPixelFormat::pfGrey;
    if (!grey && !(IsOneFileFormat(output_.format) && !sinks_.preview && MaskKeepsBrushAsPaper(bmp, paper))) {
        bmp.SetPixelFormat(TPixelFormat::pf1bit);
        bmp.Mask(paper);
    }
    bmp.SetTransparent(true);
    if (sinks_.preview) sinks_.preview(bmp);

    if (IsOneFileFormat(output_.format)) {
        Book().AddPage(bmp);
        ++pagesWritten_;
        return;
    }
    const std::string subfolder = PageSubfolder(numPage, output_);
    if (subfolder != lastSubfolder_) {
        const std::string path = PageFilePath(folder_, subfolder);
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) throw EFCreateError(path, errno);
        lastSubfolder_ = subfolder;
    }
    lastPath_ = PageOutputPath(folder_, prefix_, numPage, output_);
    if (sinks_.save)
        sinks_.save(bmp, lastPath_);
    else
        WritePageFile(EncodePage(bmp, output_, lastPath_), lastPath_);
    ++pagesWritten_;
}
