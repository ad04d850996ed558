#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Makes what has been written to a file durable a step at a time, on a thread of its own, while
// the writer goes on. A disk (or the host under a virtual machine) takes about as long to flush
// as it was given to flush: a book flushed only at its end would make its last fsync wait for
// every megabyte of it, while flushed step by step it leaves that fsync little but the last step.
// The file descriptor must stay open until the syncer is gone.
class FileSyncer {
public:
    explicit FileSyncer(int fd);
    // Waits for a flush under way; starts none.
    ~FileSyncer();
    FileSyncer(const FileSyncer&) = delete;
    FileSyncer& operator=(const FileSyncer&) = delete;

    // Asks for a flush of what is written so far; one asked for during a flush follows it.
    void Start();
    // Waits until every flush asked for is done: 0, or the error of the first that failed.
    int Finish();

private:
    void Run();

    int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool wanted_ = false;
    bool busy_ = false;
    bool stop_ = false;
    int error_ = 0;
    std::thread thread_;
};
