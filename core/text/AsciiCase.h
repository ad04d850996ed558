#pragma once

#include <string>
#include <string_view>

// Letter case as the settings file, encoding names and font names compare it: A to Z only, so
// that bytes of a code page or of UTF-8 never match by accident of a locale.
char LowerAscii(char c);
std::string LowerAscii(std::string_view text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
