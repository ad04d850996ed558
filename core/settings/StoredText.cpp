/*
 * Converts a text between UTF-8 and its settings form, turning to marked UTF-8 at the first
 * character the code page lacks.
 */
#include "core/settings/StoredText.h"

#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string StoredText::FromUtf8(std::string_view utf8) {
    // Not UTF-8 at all: the bytes are taken to be in the code page already.
    if (!IsUtf8(utf8)) return std::string(utf8);
    const auto& reverse = CodePageReverseTable(SystemCodePage());
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const int byte = CodePageByte(reverse, DecodeUtf8(utf8, i));
        // One missing character discards out: the whole text goes behind the mark, so a stored
        // text never mixes both forms.
        if (byte < 0) return std::string(kByteOrderMark) + std::string(utf8);
        out += static_cast<char>(byte);
    }
    return out;
}

std::string StoredText::ToUtf8(std::string_view stored) {
    // The check of the rest keeps code page text that merely begins with these three bytes
    // readable as such.
    if (stored.starts_with(kByteOrderMark) && IsUtf8(stored.substr(kByteOrderMark.size())))
        return std::string(stored.substr(kByteOrderMark.size()));
    return CodePageToUtf8(stored, SystemCodePage(), kReplacementCharacter);
}
