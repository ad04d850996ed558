#include "core/unicode/UnicodeText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"

namespace {

// No combining mark comes before the combining diacritical marks.
constexpr char32_t kFirstMark = 0x300;
constexpr std::size_t kLongestText = std::size_t{1} << 32;
// The line breaker is run over stretches of at least this many characters, ending after a line
// break, or cut at the longest (a text of no line breaks).
constexpr std::size_t kChunkUnits = 1 << 16;
constexpr std::size_t kLongestChunk = 1 << 22;

struct BreakIteratorDeleter {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

}  // namespace

bool UnicodeText::IsMark(char32_t ch) {
    const auto mark = [](char32_t c) {
        const auto type = u_charType(static_cast<UChar32>(c));
        return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
    };
    // Every character of most texts is asked about: the first plane's answers are kept.
    static const std::vector<bool> inFirstPlane = [&mark] {
        std::vector<bool> marks(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) marks[c] = mark(c);
        return marks;
    }();
    return ch < 0x10000 ? inFirstPlane[ch] : mark(ch);
}

// The line breaker, kept from one step of the units to the next, and the stretch it runs
// over: in UTF-16, which it reads twice as fast as UTF-8, with where each unit starts there.
struct UnicodeText::Breaker {
    std::unique_ptr<UBreakIterator, BreakIteratorDeleter> breaks;
    std::vector<UChar> text;
    std::vector<std::uint32_t> unitAt;
    bool failed = false;  // no breaks but at blanks from here on, as in the 8-bit layout
};

UnicodeText::UnicodeText(std::string_view text, std::size_t first, std::size_t end)
    : UnicodeText(text, first, end, Deferred{}) {
    Grow(text_.size());
}

UnicodeText::UnicodeText(std::string_view text, std::size_t first, std::size_t end, Deferred)
    : text_(text.substr(first, end - first)), first_(first), breaker_(std::make_unique<Breaker>()) {
    if (text_.size() >= kLongestText) throw Exception(Tr("The text is too long for the Unicode layout"));
    // Room for a character a byte; pages never written to cost no memory.
    units_.reserve(text_.size());
    offset_.reserve(text_.size() + 1);
}

std::unique_ptr<UnicodeText> UnicodeText::InSteps(std::string_view text, std::size_t first, std::size_t end) {
    return std::unique_ptr<UnicodeText>(new UnicodeText(text, first, end, Deferred{}));
}

UnicodeText::~UnicodeText() = default;

bool UnicodeText::Grow(std::size_t bytes) {
    if (complete_) return true;
    DecodeUpTo(decoded_ + std::min(bytes, text_.size() - decoded_));
    if (decoded_ == text_.size()) {
        offset_.push_back(static_cast<std::uint32_t>(text_.size()));
        complete_ = true;
    }
    FindBreaks();
    if (complete_) breaker_.reset();
    return complete_;
}

void UnicodeText::DecodeUpTo(std::size_t limit) {
    std::size_t i = decoded_;
    while (i < limit) {
        const auto at = static_cast<std::uint32_t>(i);
        const char32_t ch = Decode(i);
        // A mark joins the character before it; after a blank or at the start it stands alone.
        if (ch >= kFirstMark && !units_.empty() && Base(units_.size() - 1) > 0x20 && IsMark(ch)) {
            units_.back() |= kMarks;
            continue;
        }
        units_.push_back(ch);
        offset_.push_back(at);
    }
    decoded_ = i;
}

char32_t UnicodeText::Decode(std::size_t& i) const {
    // ICU's decoder takes a bad sequence as its longest start that could have been good, so a
    // bad sequence is one replacement character, and it never reads past the end.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text_.data());
    const auto length = static_cast<std::int64_t>(text_.size());
    auto at = static_cast<std::int64_t>(i);
    UChar32 ch = 0;
    U8_NEXT(bytes, at, length, ch);
    i = static_cast<std::size_t>(at);
    return ch < 0 ? kReplacement : static_cast<char32_t>(ch);
}

std::size_t UnicodeText::UnitAt(std::size_t offset) const {
    if (offset < first_) return 0;
    const std::size_t relative = offset - first_;
    if (relative >= text_.size()) return Size();
    const auto found =
        std::upper_bound(offset_.begin(), offset_.end() - 1, static_cast<std::uint32_t>(relative));
    return static_cast<std::size_t>(found - offset_.begin()) - (found == offset_.begin() ? 0 : 1);
}

void UnicodeText::FindBreaks() {
    Breaker& breaker = *breaker_;
    // The iterator runs once over each stretch of whole paragraphs: a line break ends a line
    // anyway, and offsets stay small. Until the stretch is read whole, the unit after a
    // stretch's end must be read too, for the stretch's last bytes and its last marks.
    const std::size_t known =
        complete_ ? units_.size() : units_.size() - std::min<std::size_t>(units_.size(), 1);
    while (breaksUpTo_ < known && !breaker.failed) {
        const std::size_t chunkFirst = breaksUpTo_;
        std::size_t chunkEnd = std::min(known, chunkFirst + kChunkUnits);
        while (chunkEnd < known && chunkEnd < chunkFirst + kLongestChunk && Base(chunkEnd - 1) != '\n')
            ++chunkEnd;
        const bool whole = chunkEnd == chunkFirst + kLongestChunk || Base(chunkEnd - 1) == '\n';
        if (!complete_ && chunkEnd == known && !(chunkEnd >= chunkFirst + kChunkUnits && whole)) return;
        // The characters as read, a bad sequence as U+FFFD, so the breaker sees what is drawn.
        // No more UTF-16 units than bytes.
        const std::size_t units = chunkEnd - chunkFirst;
        breaker.text.resize(offset_[chunkEnd] - offset_[chunkFirst]);
        breaker.unitAt.resize(units + 1);
        UChar* out = breaker.text.data();
        const auto put = [&out](char32_t ch) {
            if (ch < 0x10000) {
                *out++ = static_cast<UChar>(ch);
            } else {
                *out++ = static_cast<UChar>(U16_LEAD(ch));
                *out++ = static_cast<UChar>(U16_TRAIL(ch));
            }
        };
        for (std::size_t k = 0; k < units; ++k) {
            breaker.unitAt[k] = static_cast<std::uint32_t>(out - breaker.text.data());
            if (HasMarks(chunkFirst + k))
                ForEachChar(chunkFirst + k, put);
            else
                put(Base(chunkFirst + k));
        }
        const auto length = static_cast<std::int32_t>(out - breaker.text.data());
        breaker.unitAt[units] = static_cast<std::uint32_t>(length);
        UErrorCode status = U_ZERO_ERROR;
        if (!breaker.breaks) breaker.breaks.reset(ubrk_open(UBRK_LINE, "", nullptr, 0, &status));
        ubrk_setText(breaker.breaks.get(), breaker.text.data(), length, &status);
        if (U_FAILURE(status)) {
            breaker.failed = true;
            return;
        }
        // Boundaries and units both go forward: one pass over each.
        std::size_t k = 0;
        for (std::int32_t at = ubrk_next(breaker.breaks.get()); at != UBRK_DONE;
             at = ubrk_next(breaker.breaks.get())) {
            const auto offset = static_cast<std::uint32_t>(at);
            while (k < units && breaker.unitAt[k] < offset) ++k;
            if (k == units) break;
            if (chunkFirst + k > 0 && breaker.unitAt[k] == offset) units_[chunkFirst + k - 1] |= kBreak;
        }
        breaksUpTo_ = chunkEnd;
    }
}
