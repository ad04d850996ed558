#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What DecodeUtf8 gives for a sequence that is not UTF-8.
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;
// U+FFFD, what a reader shows in place of a character that could not be read.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether a surrogate in three bytes counts as a character. Only text carried over from UTF-16
// that may hold a lone surrogate (the registry's) takes it: strict UTF-8 never has one.
enum class Surrogates { refused, kept };

// The character whose UTF-8 sequence starts at text[i], strictly: no overlong forms, no
// surrogates unless kept, nothing past U+10FFFF, nothing read past the end. i moves past the
// sequence; on a bad one it moves a single byte and kBadUtf8 comes back, so a caller can go on
// from there. Every character of a text goes through here: ASCII and the two-byte letters of
// most alphabets are read inline, the rest by DecodeUtf8Sequence.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& i,
                           Surrogates surrogates = Surrogates::refused);
char32_t DecodeUtf8Sequence(std::string_view text, std::size_t& i, Surrogates surrogates);

inline char32_t DecodeUtf8(std::string_view text, std::size_t& i, Surrogates surrogates) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF && text.size() - i > 1) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((next & 0xC0) == 0x80) {
            i += 2;
            return static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F));
        }
    }
    return DecodeUtf8Sequence(text, i, surrogates);
}

// True when the whole text is UTF-8 (an empty text is).
bool IsUtf8(std::string_view text);

// Appends the UTF-8 form of ch, a Unicode scalar value.
void AppendUtf8(std::string& out, char32_t ch);

// The longest start of text of at most maxBytes that ends at a whole character (a bad byte
// counts as one character), so that a field of fixed size never holds half a letter.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);
