#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TBitmap;

// A page as an X bitmap file: C text defining name_width, name_height and name_bits, a set bit
// being ink unless inverted. The name is made into a C identifier first.
std::vector<std::uint8_t> EncodeXbmPage(const TBitmap& page, std::string_view name, bool invert);

// A valid C identifier made of a name: every character but ASCII letters, digits and '_'
// becomes '_', and one that would start with a digit, or is empty, gets a leading "p".
std::string CIdentifier(std::string_view name);

// Appends bytes as C text: "0x00," with the given number a line, each line indented.
void AppendCBytes(std::string& text, const std::uint8_t* bytes, std::size_t count, std::size_t perLine,
                  std::string_view indent);
