/*
 * Keeps one terminal line current by going back to its start and writing over it. drawn_ tells
 * whether a line is standing, so Clear wipes only what Update drew, and the first Update after a
 * Clear draws at once, whatever the interval.
 */
#include "cli/BatchProgress.h"

#include <string>

#include "cli/Batch.h"
#include "core/i18n/Tr.h"

namespace {

constexpr std::size_t kBarWidth = 30;
constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

BatchProgress::BatchProgress(std::FILE* out, bool enabled)
    : out_(out), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

void BatchProgress::Update(const BatchStatus& status) {
    if (!enabled_) return;
    // Many small books end many times a second; the line need not follow each.
    const auto now = std::chrono::steady_clock::now();
    // The update that brings booksDone up to booksTotal skips the interval, so the line ends on
    // the final counts.
    if (drawn_ && now - lastDraw_ < kRedrawInterval && status.booksDone < status.booksTotal) return;
    lastDraw_ = now;
    // Integer division rounds down, so 7 of 9 books fill 7 * 30 / 9 = 23 marks.
    const std::size_t filled =
        status.booksTotal == 0 ? kBarWidth : status.booksDone * kBarWidth / status.booksTotal;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '-');
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(status.pages) / seconds : 0.0;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f", rate);
    std::string line =
        TrN("%1/%2 books  %3 page  %4 pages/s", "%1/%2 books  %3 pages  %4 pages/s", status.pages,
            {std::to_string(status.booksDone), std::to_string(status.booksTotal),
             std::to_string(status.pages), speed});
    if (status.booksFailed > 0) line += "  " + Tr("%1 failed", {std::to_string(status.booksFailed)});
    // The closing escape erases what a longer earlier line left behind.
    std::fprintf(out_, "\r[%s] %s\x1b[K", bar.c_str(), line.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void BatchProgress::Clear() {
    if (!drawn_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    drawn_ = false;
}
