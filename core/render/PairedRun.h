#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>

#include "core/render/PageLayout.h"
#include "core/render/PageParams.h"

class TBitmap;

// A run of pages shared by two threads, the caller's and one of its own. The pages go in blocks
// of a few, and each thread takes every other block: it lays its block out into bitmaps of its
// own and, when its turn comes, hands them on in order. The other thread's blocks it passes
// over with PageLayout::SkipPage, which finds where a page ends without drawing it, so neither
// thread ever waits for the other's layout, and a page is drawn and handed on by the same core
// (a page drawn on one core and written from another costs its every byte moved between
// them). Once the other thread has laid its block out, the rest of the passing over is taken
// from it: where the block ended and what its last page learnt about the word it stopped in.
// Both threads walk every page from the first, so their pages are the very pages of a run on
// one thread.
//
// The handler is called from either thread, in page order, never from two at once.
class PairedRun {
public:
    using Handler = std::function<void(std::int64_t numPage, std::int64_t next, TBitmap& bmp)>;

    // The params are copied; their glyphs are rendered here, on the caller's thread, so that
    // the other thread only ever reads the face they share. text must not change during Run.
    PairedRun(const PageParams& params, std::string_view text, Handler handler);
    PairedRun(const PairedRun&) = delete;
    PairedRun& operator=(const PairedRun&) = delete;

    // Lays the whole text out. Rethrows the first failure of either thread, of the layout or
    // of the handler; no page after it is handed on. A page that fails in its own thread's
    // block still comes after the pages of the block before it.
    void Run();

private:
    void Walk(int side);
    // Waits until the block's turn; false when the run is stopping.
    bool AwaitTurn(std::int64_t block);
    void PassTurn(std::int64_t block);
    // Where a block laid out ends, for the other thread, which passes over it.
    void PublishEnd(std::int64_t block, std::int64_t next, const PageLayout::WordMemo& memo);
    // Takes the end of a block once the other thread has laid it out; false until then.
    bool TakeEnd(std::int64_t block, std::int64_t& next, PageLayout::WordMemo& memo);
    void Fail(std::exception_ptr failure);

    struct BlockEnd {
        std::int64_t block = -1;
        std::int64_t next = 0;
        PageLayout::WordMemo memo;
    };

    PageParams params_;
    PageLayout layout_{params_};
    std::string_view text_;
    Handler handler_;
    std::int64_t blockPages_ = 1;

    std::mutex mutex_;
    std::condition_variable changed_;
    // The block whose pages are handed on next; set under the mutex, read without it by the
    // thread whose block it may be, which alone moves it on.
    std::atomic<std::int64_t> turn_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
    // The last block each thread laid out, by the block's parity.
    std::array<BlockEnd, 2> ends_;
};
