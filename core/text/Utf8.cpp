/*
 * Reads, checks, writes and cuts UTF-8. The checking and cutting loops step through the text with
 * DecodeUtf8, which moves the index on even over a bad byte, so they come to an end on any input.
 */
#include "core/text/Utf8.h"

char32_t DecodeUtf8Sequence(std::string_view text, std::size_t& i, Surrogates surrogates) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t more;
    char32_t c;
    char32_t smallest;
    // C0 and C1 could only start overlong forms and F5 upwards only values past U+10FFFF, so they
    // fall through to the bad case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, c = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, c = lead & 0x07, smallest = 0x10000;
    } else {
        ++i;
        return kBadUtf8;
    }
    if (text.size() - i - 1 < more) {
        ++i;
        return kBadUtf8;
    }
    for (std::size_t k = 1; k <= more; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again: E2 41
            // 42 gives one kBadUtf8, then A and B.
            ++i;
            return kBadUtf8;
        }
        c = (c << 6) | (next & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // The lead alone does not rule out overlong forms: E0 80 80 decodes to 0, below the 0x800 that
    // three bytes must reach.
    if (c < smallest || c > 0x10FFFF || (surrogate && surrogates == Surrogates::refused)) {
        ++i;
        return kBadUtf8;
    }
    i += more + 1;
    return c;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (DecodeUtf8(text, i) == kBadUtf8) return false;
    return true;
}

void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        DecodeUtf8(text, i);
        // With a limit of 2, "a" and a two-byte letter leave end at 1: the letter ends at 3, so it
        // is dropped whole.
        if (i > maxBytes) break;
        end = i;
    }
    return text.substr(0, end);
}
