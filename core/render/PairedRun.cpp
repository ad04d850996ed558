#include "core/render/PairedRun.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/gfx/FontFace.h"

namespace {

// Pages of a block by their pixels (a byte each): a block of small pages makes a handover per
// few dozen pages, and a thread keeps at most one block of bitmaps, a couple of megabytes
// whatever the page size.
constexpr std::int64_t kBlockPixels = std::int64_t{1} << 18;
constexpr std::int64_t kMostBlockPages = 8;

std::int64_t BlockPagesFor(int width, int height) {
    const std::int64_t pixels = std::int64_t{std::max(width, 1)} * std::max(height, 1);
    return std::clamp<std::int64_t>(kBlockPixels / pixels, 1, kMostBlockPages);
}

}  // namespace

PairedRun::PairedRun(const PageParams& params, std::string_view text, Handler handler)
    : params_(params),
      text_(text),
      handler_(std::move(handler)),
      blockPages_(BlockPagesFor(params.width, params.height)) {
    layout_.Font().Face().RenderAllGlyphs();
}

void PairedRun::Run() {
    std::thread other([this] { Walk(1); });
    Walk(0);
    other.join();
    if (failure_) std::rethrow_exception(failure_);
}

bool PairedRun::AwaitTurn(std::int64_t block) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stop_ || turn_.load(std::memory_order_relaxed) == block; });
    return !stop_;
}

void PairedRun::PassTurn(std::int64_t block) {
    {
        const std::lock_guard lock(mutex_);
        turn_.store(block + 1, std::memory_order_release);
    }
    changed_.notify_all();
}

void PairedRun::PublishEnd(std::int64_t block, std::int64_t next, const PageLayout::WordMemo& memo) {
    // The memo of the Unicode layout counts characters of a window of the text that each thread
    // moves on by itself: its ends are never shared.
    if (params_.unicode) return;
    const std::lock_guard lock(mutex_);
    ends_[static_cast<std::size_t>(block % 2)] = BlockEnd{block, next, memo};
}

bool PairedRun::TakeEnd(std::int64_t block, std::int64_t& next, PageLayout::WordMemo& memo) {
    const std::lock_guard lock(mutex_);
    const BlockEnd& end = ends_[static_cast<std::size_t>(block % 2)];
    if (end.block != block) return false;
    next = end.next;
    memo = end.memo;
    return true;
}

void PairedRun::Fail(std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::move(failure);
        stop_ = true;
    }
    changed_.notify_all();
}

void PairedRun::Walk(int side) {
    try {
        PageLayout::PageRunState state;
        std::vector<TBitmap> pages(static_cast<std::size_t>(blockPages_));
        std::vector<std::int64_t> nexts(pages.size());
        const auto length = static_cast<std::int64_t>(text_.size());
        std::int64_t start = 1;
        for (std::int64_t block = 0; start <= length; ++block) {
            if (block % 2 != side) {
                // Once the other thread has laid its block out, its end is taken from there.
                for (std::int64_t k = 0; k < blockPages_ && start <= length; ++k) {
                    if (TakeEnd(block, start, state.memo)) break;
                    start = layout_.SkipPage(text_, start, &state);
                }
                continue;
            }
            // A page is handed on as soon as it is drawn when the block's turn has come, while
            // it is still in this core's cache; before that, the pages wait in this thread's
            // bitmaps. A page that fails to lay out fails the run, but only in its turn: the
            // pages before it are handed on first, as a run on one thread would.
            const std::int64_t first = block * blockPages_;
            std::size_t laid = 0;
            std::size_t handed = 0;
            bool ourTurn = false;
            std::exception_ptr failure;
            while (laid < pages.size() && start <= length) {
                TBitmap& page = pages[laid];
                try {
                    start = layout_.RunPage(text_, start, page, &state);
                } catch (...) {
                    failure = std::current_exception();
                    break;
                }
                nexts[laid++] = start;
                if (!ourTurn) ourTurn = turn_.load(std::memory_order_acquire) == block;
                for (; ourTurn && handed < laid; ++handed)
                    handler_(first + static_cast<std::int64_t>(handed), nexts[handed], pages[handed]);
            }
            if (!failure) PublishEnd(block, start, state.memo);
            if (!ourTurn && !AwaitTurn(block)) return;
            for (; handed < laid; ++handed)
                handler_(first + static_cast<std::int64_t>(handed), nexts[handed], pages[handed]);
            if (failure) std::rethrow_exception(failure);
            PassTurn(block);
        }
    } catch (...) {
        Fail(std::current_exception());
    }
}
