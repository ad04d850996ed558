#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/pages/OutputOptions.h"

class TBitmap;

// Makes and writes page files on a thread of its own, in order, while the next pages are laid
// out: the encoders' and the file system's time and the layout's then overlap. Semantics stay those of saving
// at once: when a page cannot be written, no later page is written, and the error comes back from the next
// Save or from Finish.
class PageWriter {
public:
    // Makes a page's file from the page and its path; empty: the BMP page file.
    using Encoder = std::function<std::vector<std::uint8_t>(const TBitmap& page, const std::string& path)>;

    explicit PageWriter(std::size_t maxQueued = 64, Encoder encode = {});
    // Writes whatever is still queued, e.g. the pages before a stop, and ends the thread.
    ~PageWriter();
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Queues a copy of the page (a large page is encoded at once instead, so that the queue
    // stays small, and so is any page while the thread is busy). Throws the error of an
    // earlier page.
    void Save(const TBitmap& page, const std::string& path);
    // Writes everything queued and waits for it. Throws the error of the page that failed.
    void Finish();

    std::int64_t Written() const;

private:
    void Run();
    bool Busy() const;
    void Close();
    void RethrowLocked() const;

    const std::size_t maxQueued_;
    const Encoder encode_;
    const std::size_t batch_;  // pages that wake the writer
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    struct Job {
        std::string path;
        std::unique_ptr<TBitmap> page;   // to encode on the thread, or
        std::vector<std::uint8_t> file;  // encoded already
    };
    std::vector<std::uint8_t> Encode(const TBitmap& page, const std::string& path) const;

    std::deque<Job> queue_;
    bool closing_ = false;
    bool busy_ = false;  // writing a batch
    std::exception_ptr error_;
    std::int64_t written_ = 0;
    std::thread thread_;
};

// The encoder of the output options' per-page format, for PageWriter.
PageWriter::Encoder PageEncoderFor(const OutputOptions& output);
