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
