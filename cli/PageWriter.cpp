#include "cli/PageWriter.h"

#include <algorithm>

#include "core/gfx/Bitmap.h"
#include "core/pages/PageFile.h"
#include "core/pages/PageOutput.h"

namespace {

// Pages up to this many pixels are copied (a byte a pixel) and encoded on the thread.
constexpr long kCopiedPixels = 256 * 256;

}  // namespace

PageWriter::PageWriter(std::size_t maxQueued, Encoder encode)
    : maxQueued_(std::max<std::size_t>(maxQueued, 1)),
      encode_(std::move(encode)),
      batch_((maxQueued_ + 1) / 2),
      thread_([this] { Run(); }) {}

PageWriter::~PageWriter() {
    Close();
}

void PageWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || queue_.size() >= batch_; });
        if (queue_.empty() || error_) return;
        // Take the whole batch: one wake-up for many pages, not one for each.
        std::deque<Job> batch;
        batch.swap(queue_);
        busy_ = true;
        changed_.notify_all();
        lock.unlock();
        std::int64_t written = 0;
        std::exception_ptr error;
        for (auto& job : batch) {
            try {
                if (job.page) job.file = Encode(*job.page, job.path);
                WritePageFile(job.file, job.path);
                ++written;
            } catch (...) {
                error = std::current_exception();
                break;
            }
        }
        lock.lock();
        busy_ = false;
        written_ += written;
        if (error) {
            error_ = error;
            queue_.clear();
        }
        changed_.notify_all();
    }
}

void PageWriter::RethrowLocked() const {
    if (error_) std::rethrow_exception(error_);
}

std::vector<std::uint8_t> PageWriter::Encode(const TBitmap& page, const std::string& path) const {
    return encode_ ? encode_(page, path) : EncodePageFile(page);
}

bool PageWriter::Busy() const {
    std::lock_guard lock(mutex_);
    return busy_ || queue_.size() >= batch_;
}

void PageWriter::Save(const TBitmap& page, const std::string& path) {
    Job job{path, nullptr, {}};
    // A page is encoded on whichever thread has the time: creating a file takes about as long
    // as laying a page out, and encoding a PNG page as long again, so the writer encodes only
    // the pages that come while it waits for work, and this thread the rest.
    // A copy keeps the pixels, not the canvas a four-bit page's colours are read with.
    if (page.PixelFormat() == TPixelFormat::pf1bit &&
        static_cast<long>(page.Width()) * page.Height() <= kCopiedPixels && !Busy()) {
        job.page = std::make_unique<TBitmap>();
        job.page->Assign(page);
    } else {
        job.file = Encode(page, path);
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return error_ || queue_.size() < maxQueued_; });
    RethrowLocked();
    queue_.push_back(std::move(job));
    if (queue_.size() >= batch_) changed_.notify_all();
}

void PageWriter::Close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PageWriter::Finish() {
    Close();
    std::lock_guard lock(mutex_);
    RethrowLocked();
}

std::int64_t PageWriter::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

PageWriter::Encoder PageEncoderFor(const OutputOptions& output) {
    return [output](const TBitmap& page, const std::string& path) { return EncodePage(page, output, path); };
}
