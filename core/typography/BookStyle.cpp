/*
 * Turns a paragraph mode into its stored name and back, and settles the automatic mode by
 * measuring the lines at the start of a text. The lookup by name compares against the names the
 * first function returns, so each spelling stands in one place.
 */
#include "core/typography/BookStyle.h"

#include <algorithm>

namespace {

constexpr std::size_t kSample = 16 * 1024;
constexpr std::size_t kLongestWrappedLine = 200;

}  // namespace

const char* ParagraphModeName(ParagraphMode mode) {
    switch (mode) {
        case ParagraphMode::lines:
            return "lines";
        case ParagraphMode::blank:
            return "blank";
        case ParagraphMode::automatic:
            return "auto";
        case ParagraphMode::none:
            break;
    }
    return "none";
}

std::optional<ParagraphMode> ParagraphModeFromName(std::string_view name) {
    for (const auto mode :
         {ParagraphMode::none, ParagraphMode::lines, ParagraphMode::blank, ParagraphMode::automatic})
        if (name == ParagraphModeName(mode)) return mode;
    return std::nullopt;
}

ParagraphMode ResolveParagraphMode(ParagraphMode mode, std::string_view text) {
    if (mode != ParagraphMode::automatic) return mode;
    const std::string_view sample = text.substr(0, std::min(text.size(), kSample));
    int emptyLines = 0;
    std::size_t lineStart = 0;
    bool blankOnly = true;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const char c = sample[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= sample.size() || sample[i + 1] != '\n'))) {
            // The CR of a CR LF is the line's end, not one of its characters.
            const bool crlf = c == '\n' && i > lineStart && sample[i - 1] == '\r';
            if (i - lineStart - (crlf ? 1 : 0) > kLongestWrappedLine) return ParagraphMode::lines;
            // The text's first line is left out even when empty: "\n\nA\n\nB" counts two empty
            // lines, the second and the fourth. A line of spaces or control bytes counts as empty
            // too.
            if (blankOnly && lineStart > 0) ++emptyLines;
            lineStart = i + 1;
            blankOnly = true;
        } else if (static_cast<unsigned char>(c) > 0x20) {
            blankOnly = false;
        }
    }
    // The sample may stop inside a line, which the loop has not measured; a long text without line
    // ends is settled here.
    if (sample.size() - lineStart > kLongestWrappedLine) return ParagraphMode::lines;
    return emptyLines >= 2 ? ParagraphMode::blank : ParagraphMode::lines;
}
