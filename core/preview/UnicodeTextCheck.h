#pragma once

#include <string_view>

#include "core/preview/TextCheck.h"

class FontFace;

// Checks a UTF-8 text as the Unicode layout draws it with the face, and with the fonts it
// falls back on when fallback is true: the characters that come from another font, those that
// no font has (missing) and the scripts laid out unshaped. Positions count in the text given.
TextCheck CheckUnicodeText(std::string_view utf8, TextReading reading, const FontFace& face, bool fallback);
