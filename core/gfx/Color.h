#pragma once

#include <array>
#include <cstdint>

// A colour value: red in the low byte, green in the next, blue in the third. Values with the
// high bit set name a system colour by its index in the low byte.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

// The standard 16-colour palette of a 4-bit page, in palette order.
const std::array<TColor, 16>& StandardPalette();

// Resolves system colours to plain RGB colour values; plain colours come back unchanged.
TColor ColorToRGB(TColor color);

// The entry of the 16-colour palette that shows a colour: the exact entry where there is one,
// otherwise the nearest by the sum of squared channel differences.
std::uint8_t NearestPaletteIndex(TColor color);
