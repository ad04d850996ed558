/*
 * Lays a text out on a worker thread and records each page's start, so early pages can be used
 * while later ones are still being found. The text and parameters are set before the thread exists
 * and replaced only after it is joined, so the builder reads them without the lock. The list of
 * starts, the flags and the failure are shared under mutex_, and changed_ announces progress to
 * waiters.
 */
#include "core/preview/PageIndex.h"

#include <algorithm>

#include "core/gfx/Bitmap.h"
#include "core/gfx/FontFace.h"
#include "core/render/PageLayout.h"
#include "core/text/StringList.h"

PageIndex::PageIndex() = default;

PageIndex::~PageIndex() {
    Stop();
}

void PageIndex::Start(std::shared_ptr<const TStrings> text, const PageParams& params) {
    // The old builder reads the parameters and text replaced below, so it must be joined first.
    Stop();
    params_ = params;
    // Glyphs are rendered on first use and faces are found through a shared cache: both happen
    // here, on the owner's thread, so the build only ever reads the face.
    params_.GlyphFont().Face().RenderAllGlyphs();
    text_ = std::move(text);

    {
        const std::lock_guard lock(mutex_);
        starts_.clear();
        complete_ = false;
        failure_ = nullptr;
        // Set before the thread exists, so that a wait right after Start does not take the build
        // for ended.
        running_ = true;
    }
    // Stop left this true; a thread started before the reset could end without finding a page.
    cancel_ = false;
    worker_ = std::thread([this] { Build(); });
}

void PageIndex::Cancel() {
    Stop();
}

void PageIndex::Stop() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void PageIndex::Build() {
    try {
        const std::string& text = text_->Text();
        const auto length = static_cast<std::int64_t>(text.size());
        PageLayout::PageRunState state;
        const PageLayout layout(params_);
        TBitmap bmp;
        std::int64_t start = layout.FirstStart();
        while (start <= length && !cancel_) {
            bool wake = false;
            {
                const std::lock_guard lock(mutex_);
                starts_.push_back(start);
                // Page 4 is known once five starts are stored: 5 > 4.
                wake = awaitedPage_ >= 0 && static_cast<std::int64_t>(starts_.size()) > awaitedPage_;
            }
            if (wake) changed_.notify_all();
            start = layout.RunPage(text, start, bmp, &state);
        }
        const std::lock_guard lock(mutex_);
        complete_ = !cancel_;
        running_ = false;
    } catch (...) {
        const std::lock_guard lock(mutex_);
        // An exception leaving a thread's function would end the program, so it is kept for
        // Failure.
        failure_ = std::current_exception();
        running_ = false;
    }
    changed_.notify_all();
}

std::int64_t PageIndex::PagesKnown() const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(starts_.size());
}

bool PageIndex::Complete() const {
    const std::lock_guard lock(mutex_);
    return complete_;
}

std::int64_t PageIndex::PageStart(std::int64_t page) const {
    const std::lock_guard lock(mutex_);
    // A page not yet known throws std::out_of_range, and so does a negative one, which becomes a
    // huge index.
    return starts_.at(static_cast<std::size_t>(page));
}

std::int64_t PageIndex::PageHolding(std::int64_t position) const {
    const std::lock_guard lock(mutex_);
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return after == starts_.begin() ? 0 : static_cast<std::int64_t>(after - starts_.begin()) - 1;
}

bool PageIndex::WaitForPage(std::int64_t page) const {
    std::unique_lock lock(mutex_);
    // Checked again after each wake, which may be spurious or meant for a caller waiting for a
    // lower page.
    while (static_cast<std::int64_t>(starts_.size()) <= page && running_) {
        awaitedPage_ = awaitedPage_ < 0 ? page : std::min(awaitedPage_, page);
        changed_.wait(lock);
    }
    // Whoever waits still sets it again before waiting; the builder then wakes at the lowest.
    awaitedPage_ = -1;
    return static_cast<std::int64_t>(starts_.size()) > page;
}

void PageIndex::WaitUntilDone() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !running_; });
}

std::exception_ptr PageIndex::Failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

void PageIndex::RenderPage(std::int64_t page, TBitmap& bmp) const {
    PageLayout(params_).RunPage(text_->Text(), PageStart(page), bmp, nullptr);
}
