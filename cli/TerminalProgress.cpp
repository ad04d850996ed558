/*
 * Keeps one progress line up to date by drawing over it: Update drops calls that come too soon,
 * Draw paints the line and marks it present, and Finish erases it only when present.
 */
#include "cli/TerminalProgress.h"
#include "core/i18n/Tr.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{200};
constexpr int kBarWidth = 30;

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* out, bool enabled)
    : out_(out), enabled_(enabled), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

void TerminalProgress::Update(std::int64_t pages, int percent) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first call draws at once; after that, one 150 ms after the last drawing is skipped.
    if (drawn_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    Draw(pages, percent);
}

void TerminalProgress::Draw(std::int64_t pages, int percent) {
    // Keeps both repeat counts below from going negative; 50 percent gives 15 marks and 15 dashes.
    percent = std::clamp(percent, 0, 100);
    const int filled = percent * kBarWidth / 100;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '-');
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(pages) / seconds : 0.0;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f", rate);
    const std::string line =
        TrN("%1 page  %2 pages/s", "%1 pages  %2 pages/s", pages, {std::to_string(pages), speed});
    // The closing escape erases what a longer earlier line left behind.
    std::fprintf(out_, "\r[%s] %3d%%  %s\x1b[K", bar.c_str(), percent, line.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void TerminalProgress::Finish() {
    if (!drawn_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    drawn_ = false;
}
