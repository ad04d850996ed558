#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A byte the code page leaves undefined.
constexpr char32_t kUndefinedChar = 0xFFFF;

// The code page that draws a font's character set (204: 1251, 0: 1252, 238: 1250, 161: 1253,
// 162: 1254, 186: 1257, 255: 866; 1: the system code page; others: the system code page).
int CodePageForCharset(std::uint8_t charset);

// The system code page stands in for Windows' ANSI code page: 1251 unless set otherwise.
int SystemCodePage();
void SetSystemCodePage(int codePage);

// The Unicode character of every byte of a code page; kUndefinedChar for undefined bytes.
// Throws Exception for a code page the system cannot convert.
const std::array<char32_t, 256>& CodePageTable(int codePage);

// The byte of a code page for every character of the Basic Multilingual Plane, -1 where the code
// page has none; the first byte wins where two show the same character. Built once a code page.
using CodePageReverse = std::array<std::int16_t, 0x10000>;
const CodePageReverse& CodePageReverseTable(int codePage);

// The byte that shows ch in the code page of reverse, or -1.
inline int CodePageByte(const CodePageReverse& reverse, char32_t ch) {
    return ch < reverse.size() ? reverse[ch] : -1;
}

// UTF-8 text in the code page: a character it cannot hold, or a bad sequence, becomes '?'.
std::string Utf8ToCodePage(std::string_view utf8, int codePage);

// A code page's bytes as UTF-8; a byte the code page leaves undefined gives undefinedAs.
std::string CodePageToUtf8(std::string_view bytes, int codePage, char32_t undefinedAs);
