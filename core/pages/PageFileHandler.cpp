#include "core/pages/PageFileHandler.h"

#include <utility>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/pages/PageFile.h"

namespace {

// Often enough for a window to stay responsive, rare enough to cost nothing per page.
constexpr std::chrono::microseconds kInputInterval{1'000'000 / 60};

}  // namespace

PageFileHandler::PageFileHandler(std::string prefix, std::string folder, PageSinks sinks)
    : prefix_(std::move(prefix)), folder_(std::move(folder)), sinks_(std::move(sinks)) {}

void PageFileHandler::ProcessPendingInput() {
    if (!sinks_.processPendingInput) return;
    const auto now = std::chrono::steady_clock::now();
    if (lastInput_ && now - *lastInput_ < kInputInterval) return;
    sinks_.processPendingInput();
    lastInput_ = std::chrono::steady_clock::now();
}

void PageFileHandler::HandlePage(TTxt2Bmp&, std::int64_t numPage, int percentText, TBitmap& bmp) {
    if (sinks_.progress) sinks_.progress(percentText);
    ProcessPendingInput();
    if (sinks_.stopRequested && sinks_.stopRequested()) throw EAbort();

    bmp.SetHandleType(TBitmapHandleType::bmDIB);
    bmp.SetPixelFormat(TPixelFormat::pf1bit);
    bmp.Mask(bmp.Canvas().Brush().Color);
    bmp.SetTransparent(true);
    if (sinks_.preview) sinks_.preview(bmp);

    lastPath_ = PageFilePath(folder_, PageFileName(prefix_, numPage));
    if (sinks_.save)
        sinks_.save(bmp, lastPath_);
    else
        SavePageFile(bmp, lastPath_);
    ++pagesWritten_;
}
