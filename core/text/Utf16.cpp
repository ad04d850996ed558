/*
 * Converts between UTF-16LE bytes and UTF-8 with two loops that the public functions share. Decode
 * joins surrogate pairs and passes characters to AppendUtf8; Encode reads characters through
 * DecodeUtf8 and splits those past U+FFFF into pairs. A flag given to each loop settles whether
 * input without a proper counterpart is kept, replaced or refused.
 */
#include "core/text/Utf16.h"

#include "core/text/Utf8.h"

namespace {

bool IsHigh(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUnit(std::string& out, char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

std::string Decode(std::string_view bytes, bool keepLone) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // The bound is tested before the second unitAt, so a high surrogate in the last unit
        // counts as lone and nothing past the bytes is read.
        if (IsHigh(unit) && i + 1 < units && IsLow(unitAt(i + 1))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if ((IsHigh(unit) || IsLow(unit)) && !keepLone) {
            AppendUtf8(out, kReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::optional<std::string> Encode(std::string_view utf8, bool lossy) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        // Surrogates are kept so that what ToWtf8 wrote in three bytes comes back as the same
        // unit.
        char32_t ch = DecodeUtf8(utf8, i, Surrogates::kept);
        if (ch == kBadUtf8) {
            if (!lossy) return std::nullopt;
            ch = kReplacementCharacter;
        }
        if (ch < 0x10000) {
            AppendUnit(out, ch);
        } else {
            AppendUnit(out, 0xD800 + ((ch - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((ch - 0x10000) & 0x3FF));
        }
    }
    return out;
}

}  // namespace

std::string Utf16::ToUtf8(std::string_view littleEndian) {
    return Decode(littleEndian, false);
}

std::string Utf16::ToWtf8(std::string_view littleEndian) {
    return Decode(littleEndian, true);
}

std::optional<std::string> Utf16::FromUtf8(std::string_view utf8) {
    return Encode(utf8, false);
}

std::string Utf16::FromUtf8Lossy(std::string_view utf8) {
    // A lossy Encode replaces bad bytes instead of returning nullopt, so there is a value to
    // dereference.
    return *Encode(utf8, true);
}
