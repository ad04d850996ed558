#include "core/gfx/InstalledFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSymbolsOtf = "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf";
const std::string kSymbolsType1 = "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1";
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The Symbol font's OpenType character map gives the Latin letters' codes its Greek letters:
// it is no font for a Latin text, though fontconfig says it covers one. Its Type 1 form maps
// the Greek letters to their own codes, and is a font for a Greek text.
TEST(InstalledFonts, AFontDrawingGreekForLatinIsNoneForALatinText) {
    const struct {
        std::string only;
        std::vector<char32_t> chars;
        bool offered;
    } cases[] = {
        {kSymbolsOtf, {U'a', U'b', U'c'}, false},
        {kSymbolsOtf, {U'A', U'B'}, false},
        {"Standard Symbols PS", {U'a', U'b', U'c'}, false},
        {kSymbolsType1, {U'\u03b1', U'\u03b2'}, true},
        {kDejaVuSans, {U'a', U'b', U'c'}, true},
        {"DejaVu Sans", {U'A', U'b'}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.only + " " + std::to_string(c.chars[0]));
        EXPECT_EQ(!InstalledFonts::Covering(c.chars, c.only).empty(), c.offered);
    }
}

}  // namespace
