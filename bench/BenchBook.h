#pragma once

#include <cstddef>
#include <string>

// Russian-looking prose in code page 1251, the same for every benchmark and run: words of 1 to
// 12 letters, commas, full stops, lines of about 70 characters.
std::string MakeBook(std::size_t bytes);
