#include "core/settings/StoredText.h"

#include <map>
#include <optional>

#include "core/text/CodePage.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i]; nothing for a byte that starts no valid sequence.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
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
    if (i + extra >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        ch = (ch << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (ch < kSmallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return ch;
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

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (!NextUtf8(text, i)) return false;
    return true;
}

}  // namespace

std::string StoredText::FromUtf8(std::string_view utf8) {
    const auto& table = CodePageTable(SystemCodePage());
    static std::map<int, std::map<char32_t, char>> reverses;
    auto& reverse = reverses[SystemCodePage()];
    if (reverse.empty())
        for (int b = 255; b >= 0; --b)
            if (table[b] != kUndefinedChar) reverse[table[b]] = static_cast<char>(b);

    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto ch = NextUtf8(utf8, i);
        // Not UTF-8 at all: the bytes are taken to be in the code page already.
        if (!ch) return std::string(utf8);
        const auto found = reverse.find(*ch);
        if (found == reverse.end()) return std::string(kByteOrderMark) + std::string(utf8);
        out += found->second;
    }
    return out;
}

std::string StoredText::ToUtf8(std::string_view stored) {
    if (stored.starts_with(kByteOrderMark) && IsUtf8(stored.substr(kByteOrderMark.size())))
        return std::string(stored.substr(kByteOrderMark.size()));
    const auto& table = CodePageTable(SystemCodePage());
    std::string out;
    for (char c : stored) {
        const char32_t ch = table[static_cast<unsigned char>(c)];
        AppendUtf8(out, ch == kUndefinedChar ? kReplacement : ch);
    }
    return out;
}
