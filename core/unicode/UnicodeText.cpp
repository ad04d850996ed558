#include "core/unicode/UnicodeText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "core/base/Exceptions.h"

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
struct TextDeleter {
    void operator()(UText* text) const { utext_close(text); }
};

}  // namespace

bool UnicodeText::IsMark(char32_t ch) {
    const auto type = u_charType(static_cast<UChar32>(ch));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

UnicodeText::UnicodeText(std::string_view text, std::size_t first, std::size_t end)
    : text_(text.substr(first, end - first)), first_(first) {
    if (text_.size() >= kLongestText) throw Exception("The text is too long for the Unicode layout");
    // Room for a character a byte; pages never written to cost no memory.
    units_.reserve(text_.size());
    offset_.reserve(text_.size() + 1);
    for (std::size_t i = 0; i < text_.size();) {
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
    offset_.push_back(static_cast<std::uint32_t>(text_.size()));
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
    if (offset < first_) return 0;
    const std::size_t relative = offset - first_;
    if (relative >= text_.size()) return Size();
    const auto found =
        std::upper_bound(offset_.begin(), offset_.end() - 1, static_cast<std::uint32_t>(relative));
    return static_cast<std::size_t>(found - offset_.begin()) - (found == offset_.begin() ? 0 : 1);
}

void UnicodeText::FindBreaks() {
    if (units_.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakIteratorDeleter> breaks(
        ubrk_open(UBRK_LINE, "", nullptr, 0, &status));
    if (U_FAILURE(status)) return;  // no breaks but at blanks, as in the 8-bit layout
    std::unique_ptr<UText, TextDeleter> utext;
    // The iterator runs once over each stretch of whole paragraphs: a line break ends a line
    // anyway, and offsets stay small.
    std::size_t unit = 0;
    while (unit < Size()) {
        const std::size_t chunkFirst = unit;
        std::size_t chunkEnd = std::min(Size(), unit + kChunkUnits);
        while (chunkEnd < Size() && chunkEnd < unit + kLongestChunk && Base(chunkEnd - 1) != '\n') ++chunkEnd;
        const std::size_t from = offset_[chunkFirst];
        const std::size_t to = offset_[chunkEnd];
        status = U_ZERO_ERROR;
        utext.reset(utext_openUTF8(utext.release(), text_.data() + from, static_cast<std::int64_t>(to - from),
                                   &status));
        ubrk_setUText(breaks.get(), utext.get(), &status);
        if (U_FAILURE(status)) return;
        // Boundaries and units both go forward: one pass over each.
        std::size_t k = chunkFirst;
        for (std::int32_t at = ubrk_next(breaks.get()); at != UBRK_DONE; at = ubrk_next(breaks.get())) {
            const std::size_t offset = from + static_cast<std::size_t>(at);
            while (k < chunkEnd && offset_[k] < offset) ++k;
            if (k == chunkEnd) break;
            if (k > 0 && offset_[k] == offset) units_[k - 1] |= kBreak;
        }
        unit = chunkEnd;
    }
}
