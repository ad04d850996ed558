#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/render/PageParams.h"

class TBitmap;
class TStrings;

// Where every page of a text starts, for page parameters, found on a thread of its own page
// after page, so that page k can be shown as soon as pages 0 to k-1 are laid out. Each page
// costs one position (8 bytes). A page is rendered from its start through PageLayout::RunPage,
// the step of every run, so it is the very page a run writes.
//
// Start, Cancel and RenderPage belong to one thread (the owner's); the queries may be asked
// from any thread.
class PageIndex {
public:
    PageIndex();
    ~PageIndex();
    PageIndex(const PageIndex&) = delete;
    PageIndex& operator=(const PageIndex&) = delete;

    // Stops a build under way and starts anew: the text (shared, never changed while indexed)
    // with a copy of the page parameters. Throws Exception when the font cannot be loaded at
    // all.
    void Start(std::shared_ptr<const TStrings> text, const PageParams& params);
    // Stops the build and waits for its thread (at most one page's layout). The pages found so
    // far stay known; the index is then not complete.
    void Cancel();

    // Pages whose start is known so far.
    std::int64_t PagesKnown() const;
    // True once every page is known; PagesKnown is then the page count.
    bool Complete() const;
    // The start position (from 1) of a known page.
    std::int64_t PageStart(std::int64_t page) const;
    // The last known page that starts at or before position; 0 when none is known.
    std::int64_t PageHolding(std::int64_t position) const;
    // Waits until the page is known or the build ends; true when the page is known.
    bool WaitForPage(std::int64_t page) const;
    // Waits until the build ends, complete or cancelled.
    void WaitUntilDone() const;
    // What stopped the build, if it failed (rethrown by WaitUntilDone's callers as they wish).
    std::exception_ptr Failure() const;

    // Lays out a known page into bmp exactly as a full run lays it out.
    void RenderPage(std::int64_t page, TBitmap& bmp) const;
    const TStrings* Text() const { return text_.get(); }

private:
    void Build();
    void Stop();

    std::shared_ptr<const TStrings> text_;
    PageParams params_;

    std::thread worker_;
    std::atomic<bool> cancel_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::int64_t> starts_;
    // The lowest page a caller of WaitForPage waits for, or -1. The builder wakes waiters only
    // when it reaches that page (or ends): waking them on every page would cost a thread switch
    // a page, most of the index's time on a book of small pages.
    mutable std::int64_t awaitedPage_ = -1;
    bool running_ = false;
    bool complete_ = false;
    std::exception_ptr failure_;
};
