#include "core/text/Utf16.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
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
        if (IsHigh(unit) && i + 1 < units && IsLow(unitAt(i + 1))) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if ((IsHigh(unit) || IsLow(unit)) && !keepLone) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// The character that starts at utf8[i], moving i past it; nothing for a byte that starts none.
std::optional<char32_t> NextChar(std::string_view utf8, std::size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t ch = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        ch = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + extra >= utf8.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        ch = (ch << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (ch < kSmallest[extra] || ch > 0x10FFFF) return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return ch;
}

std::optional<std::string> Encode(std::string_view utf8, bool lossy) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        auto ch = NextChar(utf8, i);
        if (!ch) {
            if (!lossy) return std::nullopt;
            ch = kReplacement;
            ++i;
        }
        if (*ch < 0x10000) {
            AppendUnit(out, *ch);
        } else {
            AppendUnit(out, 0xD800 + ((*ch - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((*ch - 0x10000) & 0x3FF));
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
    return *Encode(utf8, true);
}
