/*
 * Decodes base64 in one pass: a table built at compile time turns each character into its digit
 * value or a marker, and the decoder packs digits into groups of four, each giving three bytes. A
 * shorter last group is settled after the loop.
 */
#include "core/books/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint8_t kSpace = 0xFE;
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    for (const char c : {' ', '\t', '\r', '\n', '\f', '\v'}) table[static_cast<unsigned char>(c)] = kSpace;
    return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int held = 0;  // base64 digits in bits
    bool padded = false;
    for (const char c : text) {
        const std::uint8_t value = kTable[static_cast<unsigned char>(c)];
        if (value == kSpace) continue;
        // The table marks = as invalid, so it has to be tested before that check. After the first
        // = only white space and more = may follow.
        if (c == '=') {
            padded = true;
            continue;
        }
        if (value == kInvalid || padded) return std::nullopt;
        bits = (bits << 6) | value;
        if (++held == 4) {
            bytes.push_back(static_cast<char>(bits >> 16));
            bytes.push_back(static_cast<char>(bits >> 8));
            bytes.push_back(static_cast<char>(bits));
            bits = 0;
            held = 0;
        }
    }
    // A lone digit holds less than a byte.
    if (held == 1) return std::nullopt;
    // Three digits hold 18 bits, two bytes and 2 spare bits: TWE gives 79236, shifted by 10 it is
    // 77 (M), by 2 its low byte is 97 (a).
    if (held >= 2) bytes.push_back(static_cast<char>(bits >> (held == 2 ? 4 : 10)));
    if (held == 3) bytes.push_back(static_cast<char>(bits >> 2));
    return bytes;
}
