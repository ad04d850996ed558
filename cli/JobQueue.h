#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed number of jobs, numbered 0 to count - 1, run on a few worker threads: each worker takes
// the lowest job not yet taken until none is left or a stop is asked for, so the jobs begin in
// order and a stop leaves the jobs after it not begun. The thread that started the workers waits
// on the queue and, between jobs, looks at what they reported under the queue's lock.
class JobQueue {
public:
    // slot: the worker running the job, below the number of workers; index: the job. A job must
    // not throw.
    using Job = std::function<void(std::size_t slot, std::size_t index)>;

    JobQueue(std::size_t count, std::size_t workers);
    // Waits for the workers still running.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Starts the workers and returns how many the system gave, which may be fewer than asked
    // for (still every job is run) and is 0 only when none could start. stopRequested is asked,
    // under the lock, before each job is taken.
    std::size_t Start(Job job, std::function<bool()> stopRequested);

    // For a job to hand its results to the waiting thread: runs report under the lock and wakes
    // the waiting thread.
    void Report(const std::function<void()>& report);

    // Waits until a job reports or interval passes, then runs look under the lock. Returns false
    // once every worker had ended before the wait, so that look has seen every report.
    bool Wait(std::chrono::milliseconds interval, const std::function<void()>& look);

    // Waits for every worker to end.
    void Join();

private:
    void Work(std::size_t slot);

    const std::size_t count_;
    const std::size_t workers_;
    Job job_;
    std::function<bool()> stopRequested_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_: the next job to take, and the workers that have not ended.
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    std::vector<std::thread> threads_;
};
