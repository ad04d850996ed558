#include "core/unicode/UnicodeWindows.h"

#include <algorithm>
#include <functional>

namespace {

// This much before a page's start and after it. A run moves its window on once a page starts
// within kWindowAhead of its end.
constexpr std::size_t kWindowBefore = 1 << 12;
constexpr std::size_t kWindowAfter = 1 << 20;
constexpr std::size_t kWindowAhead = 1 << 18;

// The stretch of a window for a page whose first byte is at offset from, cut at character starts.
struct Stretch {
    std::size_t first;
    std::size_t end;
};

Stretch StretchAround(std::string_view text, std::size_t from) {
    const auto leads = [&text](std::size_t at) {
        while (at > 0 && at < text.size() && (static_cast<std::uint8_t>(text[at]) & 0xC0) == 0x80) --at;
        return at;
    };
    const std::size_t first = leads(from - std::min(from, kWindowBefore));
    const std::size_t end = text.size() - from <= kWindowAfter ? text.size() : leads(from + kWindowAfter);
    return {first, end};
}

std::size_t FirstByte(std::string_view text, std::int64_t start) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(start - 1, 0, std::ssize(text)));
}

}  // namespace

std::shared_ptr<const UnicodeText> UnicodeWindows::Around(std::string_view text, std::int64_t start) {
    const Stretch stretch = StretchAround(text, FirstByte(text, start));
    // The last window read on this thread serves again while its stretch holds the same bytes
    // at the same place: a window lays out its preview page at every change of a parameter,
    // and a run starts where the preview did. A hash of the bytes costs far less than reading
    // them into characters again.
    struct Kept {
        const char* data = nullptr;
        Stretch stretch{};
        std::size_t hash = 0;
        std::shared_ptr<const UnicodeText> window;
    };
    thread_local Kept kept;
    const std::string_view bytes = text.substr(stretch.first, stretch.end - stretch.first);
    const std::size_t hash = std::hash<std::string_view>{}(bytes);
    if (kept.window && kept.data == text.data() && kept.stretch.first == stretch.first &&
        kept.stretch.end == stretch.end && kept.hash == hash)
        return kept.window;
    kept = {text.data(), stretch, hash, std::make_shared<UnicodeText>(text, stretch.first, stretch.end)};
    return kept.window;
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
        current_ = Around(text, start);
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
    next_->Grow(2 * taken + 64);
}
