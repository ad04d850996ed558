#include "cli/PageWriter.h"

#include <algorithm>

#include "core/pages/PageFile.h"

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
        std::deque<std::pair<std::string, std::vector<std::uint8_t>>> batch;
        batch.swap(queue_);
        changed_.notify_all();
        lock.unlock();
        std::int64_t written = 0;
        std::exception_ptr error;
        std::string failedPath;
        for (const auto& [path, file] : batch) {
            try {
                WritePageFile(file, path);
                ++written;
            } catch (...) {
                error = std::current_exception();
                failedPath = path;
                break;
            }
        }
        lock.lock();
        written_ += written;
        if (error) {
            error_ = error;
            failedPath_ = failedPath;
            queue_.clear();
        }
        changed_.notify_all();
    }
}

void PageWriter::RethrowLocked() const {
    if (error_) std::rethrow_exception(error_);
}

void PageWriter::Save(const TBitmap& page, const std::string& path) {
    std::vector<std::uint8_t> file = encode_ ? encode_(page, path) : EncodePageFile(page);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return error_ || queue_.size() < maxQueued_; });
    RethrowLocked();
    queue_.emplace_back(path, std::move(file));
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

std::string PageWriter::FailedPath() const {
    std::lock_guard lock(mutex_);
    return failedPath_;
}
