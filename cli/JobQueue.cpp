/*
 * Hands job numbers to worker threads from a counter kept under one mutex, which also guards the
 * count of workers the waiting thread reads. Start comes first, then Wait in a loop until it
 * returns false; the destructor joins whatever still runs.
 */
#include "cli/JobQueue.h"

#include <system_error>
#include <utility>

JobQueue::JobQueue(std::size_t count, std::size_t workers) : count_(count), workers_(workers) {}

JobQueue::~JobQueue() {
    Join();
}

std::size_t JobQueue::Start(Job job, std::function<bool()> stopRequested) {
    job_ = std::move(job);
    stopRequested_ = std::move(stopRequested);
    threads_.reserve(workers_);
    // Counted before any worker starts, so that none can end before it is counted.
    {
        std::lock_guard lock(mutex_);
        running_ = workers_;
    }
    try {
        for (std::size_t slot = 0; slot < workers_; ++slot)
            threads_.emplace_back(&JobQueue::Work, this, slot);
    } catch (const std::system_error&) {
        // The workers that started run every job between them.
    }
    std::lock_guard lock(mutex_);
    // Takes back the workers that were counted but never started, so that running_ can reach 0:
    // with 4 asked for and 2 started, it drops by 2.
    running_ -= workers_ - threads_.size();
    changed_.notify_all();
    return threads_.size();
}

void JobQueue::Work(std::size_t slot) {
    for (;;) {
        std::size_t index = 0;
        {
            std::lock_guard lock(mutex_);
            if (next_ >= count_ || (stopRequested_ && stopRequested_())) break;
            index = next_++;
        }
        // Runs with the mutex released, so that jobs overlap and may call Report, which takes the
        // same mutex.
        job_(slot, index);
    }
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
}

void JobQueue::Report(const std::function<void()>& report) {
    std::lock_guard lock(mutex_);
    report();
    changed_.notify_all();
}

bool JobQueue::Wait(std::chrono::milliseconds interval, const std::function<void()>& look) {
    std::unique_lock lock(mutex_);
    const bool finished = running_ == 0;
    if (!finished) changed_.wait_for(lock, interval);
    look();
    return !finished;
}

void JobQueue::Join() {
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}
