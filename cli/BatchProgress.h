#pragma once

#include <chrono>
#include <cstdio>

struct BatchStatus;

// The one progress line of a run of many books on a terminal: books done of all, pages written,
// pages a second, and failures so far.
class BatchProgress {
public:
    // Draws nothing unless enabled.
    BatchProgress(std::FILE* out, bool enabled);

    void Update(const BatchStatus& status);
    // Clears the line, so that a message can be printed; the next Update draws it again.
    void Clear();

private:
    std::FILE* out_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};
