#include "core/unicode/UnicodeText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The line breaker is run over stretches of at least this many characters, ending after a line
// break, or cut at the longest (a text of no line breaks).
constexpr std::size_t kChunkUnits = 1 << 16;
constexpr std::size_t kLongestChunk = 1 << 22;

bool IsMark(char32_t ch) {
    const auto type = u_charType(static_cast<UChar32>(ch));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

struct BreakIteratorDeleter {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct TextDeleter {
    void operator()(UText* text) const { utext_close(text); }
};

}  // namespace

UnicodeText::UnicodeText(std::string_view text, std::size_t first, std::size_t end)
    : text_(text.substr(first, end - first)), first_(first) {
    base_.reserve(text_.size());
    byte_.reserve(text_.size() + 1);
    for (std::size_t i = 0; i < text_.size();) {
        const std::size_t at = i;
        const char32_t ch = Decode(i);
        // A mark joins the character before it; after a blank or at the start it stands alone.
        if (!base_.empty() && base_.back() > 0x20 && IsMark(ch)) {
            flags_.back() |= kMarks;
            continue;
        }
        base_.push_back(ch);
        byte_.push_back(first_ + at);
        flags_.push_back(0);
    }
    byte_.push_back(first_ + text_.size());
    FindBreaks();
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
    const auto found = std::upper_bound(byte_.begin(), byte_.end() - 1, offset);
    return static_cast<std::size_t>(found - byte_.begin()) - (found == byte_.begin() ? 0 : 1);
}

void UnicodeText::FindBreaks() {
    if (base_.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakIteratorDeleter> breaks(
        ubrk_open(UBRK_LINE, "", nullptr, 0, &status));
    if (U_FAILURE(status)) return;  // no breaks but at blanks, as in the 8-bit layout
    std::unique_ptr<UText, TextDeleter> utext;
    // The iterator runs once over each stretch of whole paragraphs: a line break ends a line
    // anyway, and offsets stay small.
    std::size_t unit = 0;
    while (unit < base_.size()) {
        const std::size_t chunkFirst = unit;
        std::size_t chunkEnd = std::min(base_.size(), unit + kChunkUnits);
        while (chunkEnd < base_.size() && chunkEnd < unit + kLongestChunk && base_[chunkEnd - 1] != '\n')
            ++chunkEnd;
        const std::size_t from = byte_[chunkFirst] - first_;
        const std::size_t to = byte_[chunkEnd] - first_;
        status = U_ZERO_ERROR;
        utext.reset(utext_openUTF8(utext.release(), text_.data() + from, static_cast<std::int64_t>(to - from),
                                   &status));
        ubrk_setUText(breaks.get(), utext.get(), &status);
        if (U_FAILURE(status)) return;
        // Boundaries and units both go forward: one pass over each.
        std::size_t k = chunkFirst;
        for (std::int32_t at = ubrk_next(breaks.get()); at != UBRK_DONE; at = ubrk_next(breaks.get())) {
            const std::size_t offset = first_ + from + static_cast<std::size_t>(at);
            while (k < chunkEnd && byte_[k] < offset) ++k;
            if (k == chunkEnd) break;
            if (k > 0 && byte_[k] == offset) flags_[k - 1] |= kBreak;
        }
        unit = chunkEnd;
    }
}
