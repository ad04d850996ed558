#include "core/unicode/UnicodeWindows.h"

#include <algorithm>
#include <functional>

namespace {

// This much before a page's start and after it. A run moves its window on once a page starts
// within kWindowAhead of its end.
constexpr std::size_t kWindowBefore = 1 << 12;
constexpr std::size_t kWindowAfter = 1 << 20;
constexpr std::size_t kWindowAhead = 1 << 18;
// A run's first window reaches only this far after its page: it is read before the first page
// can come out, and the next one is read in steps from the first page on.
constexpr std::size_t kFirstWindowAfter = 2 * kWindowAhead;

// The stretch of a window for a page whose first byte is at offset from, cut at character starts.
struct Stretch {
    std::size_t first;
    std::size_t end;
};

Stretch StretchAround(std::string_view text, std::size_t from, std::size_t after = kWindowAfter) {
    const auto leads = [&text](std::size_t at) {
        while (at > 0 && at < text.size() && (static_cast<std::uint8_t>(text[at]) & 0xC0) == 0x80) --at;
        return at;
    };
    const std::size_t first = leads(from - std::min(from, kWindowBefore));
    const std::size_t end = text.size() - from <= after ? text.size() : leads(from + after);
    return {first, end};
}

std::size_t FirstByte(std::string_view text, std::int64_t start) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(start - 1, 0, std::ssize(text)));
}

// The last window read on this thread serves again while its stretch holds the same bytes at
// the same place: a window lays out its preview page at every change of a parameter, and a run
// starts where the preview did. A hash of the bytes costs far less than reading them into
// characters again.
struct KeptWindow {
    const char* data = nullptr;
    Stretch stretch{};
    std::size_t hash = 0;
    std::shared_ptr<const UnicodeText> window;
};

KeptWindow& Kept() {
    thread_local KeptWindow kept;
    return kept;
}

std::size_t HashOf(std::string_view text, const Stretch& stretch) {
    return std::hash<std::string_view>{}(text.substr(stretch.first, stretch.end - stretch.first));
}

// The kept window when it was read over this stretch of this text; else null.
std::shared_ptr<const UnicodeText> KeptAround(std::string_view text, const Stretch& stretch,
                                              std::size_t hash) {
    const KeptWindow& kept = Kept();
    if (kept.window && kept.data == text.data() && kept.stretch.first == stretch.first &&
        kept.stretch.end == stretch.end && kept.hash == hash)
        return kept.window;
    return nullptr;
}

}  // namespace

std::shared_ptr<const UnicodeText> UnicodeWindows::Around(std::string_view text, std::int64_t start) {
    const Stretch stretch = StretchAround(text, FirstByte(text, start));
    const std::size_t hash = HashOf(text, stretch);
    if (auto window = KeptAround(text, stretch, hash)) return window;
    Kept() = {text.data(), stretch, hash, std::make_shared<UnicodeText>(text, stretch.first, stretch.end)};
    return Kept().window;
}

UnicodeWindows::UnicodeWindows() = default;
UnicodeWindows::~UnicodeWindows() = default;
UnicodeWindows::UnicodeWindows(UnicodeWindows&&) noexcept = default;
UnicodeWindows& UnicodeWindows::operator=(UnicodeWindows&&) noexcept = default;

void UnicodeWindows::Reset() {
    current_.reset();
    next_.reset();
    textOf_ = nullptr;
    textSize_ = 0;
}

bool UnicodeWindows::Serves(const UnicodeText& window, std::size_t from) const {
    return from >= window.First() + std::min(window.First(), kWindowBefore) &&
           (window.End() >= textSize_ || from + kWindowAhead <= window.End());
}

bool UnicodeWindows::MoveTo(std::string_view text, std::int64_t start) {
    if (text.data() != textOf_ || text.size() != textSize_) {
        Reset();
        textOf_ = text.data();
        textSize_ = text.size();
    }
    const std::size_t from = FirstByte(text, start);
    if (current_ && Serves(*current_, from)) {
        ReadAhead(from);
        return false;
    }
    if (next_ && (next_->Grow(next_->End() - next_->First()), Serves(*next_, from))) {
        current_ = std::move(next_);
    } else {
        current_ = FirstWindow(text, start);
    }
    next_.reset();
    lastFrom_ = from;
    return true;
}

void UnicodeWindows::ReadAhead(std::size_t from) {
    if (current_->End() >= textSize_) return;
    if (!next_) {
        // Where the current window stops serving a run that goes forward page by page.
        const Stretch stretch = StretchAround({textOf_, textSize_}, current_->End() - kWindowAhead);
        next_ = UnicodeText::InSteps({textOf_, textSize_}, stretch.first, stretch.end);
    }
    const std::size_t taken = from > lastFrom_ ? from - lastFrom_ : 0;
    lastFrom_ = from;
    // About twice what the page took, and more where that would not finish the next window by
    // the page where the current one stops serving (after a short first window).
    const std::size_t servingLeft = std::max<std::size_t>(current_->End() - kWindowAhead, from + 1) - from;
    const std::size_t due = (next_->Unread() + servingLeft - 1) / servingLeft * taken;
    next_->Grow(std::max(2 * taken + 64, due));
}

std::shared_ptr<const UnicodeText> UnicodeWindows::FirstWindow(std::string_view text, std::int64_t start) {
    const std::size_t from = FirstByte(text, start);
    // The page laid out before the run (the window's preview) may have read the window already.
    const Stretch around = StretchAround(text, from);
    if (auto window = KeptAround(text, around, HashOf(text, around))) return window;
    const Stretch stretch = StretchAround(text, from, kFirstWindowAfter);
    return std::make_shared<UnicodeText>(text, stretch.first, stretch.end);
}
