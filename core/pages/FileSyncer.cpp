/*
 * Runs fdatasync on a worker thread, driven by flags that one mutex guards and one condition
 * variable announces. Start raises a request, Run serves it, and Finish waits until none is
 * pending or running.
 */
#include "core/pages/FileSyncer.h"

#include <unistd.h>

#include <cerrno>

FileSyncer::FileSyncer(int fd) : fd_(fd), thread_([this] { Run(); }) {}

FileSyncer::~FileSyncer() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FileSyncer::Start() {
    {
        const std::lock_guard lock(mutex_);
        wanted_ = true;
    }
    changed_.notify_all();
}

int FileSyncer::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !wanted_ && !busy_; });
    return error_;
}

void FileSyncer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return wanted_ || stop_; });
        if (stop_) return;
        // Cleared before the flush, so that a Start during it asks for another round.
        wanted_ = false;
        busy_ = true;
        lock.unlock();
        // Only the data and what finds it: the size and the blocks, as fdatasync promises.
        int error = 0;
        // EINVAL means that the descriptor cannot be synced, which is not counted as a failure.
        if (::fdatasync(fd_) != 0 && errno != EINVAL) error = errno;
        lock.lock();
        busy_ = false;
        if (error_ == 0) error_ = error;
        changed_.notify_all();
    }
}
