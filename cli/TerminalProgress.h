#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

// A one-line progress bar for a terminal: pages written, share of the text, pages a second.
// Redrawn a few times a second at most, so a fast run does not spend its time printing.
class TerminalProgress {
public:
    // Draws nothing unless enabled.
    TerminalProgress(std::FILE* out, bool enabled);

    void Update(std::int64_t pages, int percent);
    // Clears the line, so that what follows starts on a clean one.
    void Finish();

private:
    void Draw(std::int64_t pages, int percent);

    std::FILE* out_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};
