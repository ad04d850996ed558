#pragma once

#include <string>
#include <vector>

// An installed font as fontconfig lists it.
struct InstalledFont {
    std::string name;  // the family (the most particular of its names) or, given so, the file
    bool scalable = true;
};

// The fonts that can draw a text, for trying them.
class InstalledFonts {
public:
    // The upright fonts of regular weight that have a glyph of their own for every character
    // given, one a family, by name. With only set, that family or font file alone (if it covers
    // the characters). Empty when fontconfig cannot answer.
    static std::vector<InstalledFont> Covering(const std::vector<char32_t>& chars, const std::string& only);
};
