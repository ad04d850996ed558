#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/TextDecoder.h"

class FontFace;
class PageIndex;

// How a text file reads and which of its characters the font cannot draw: what a reader wants
// to know before converting a whole book.
struct TextCheck {
    // A character that comes out wrong: the font has no glyph for it, the code page leaves its
    // byte undefined, or it had to become "?" on the way into the code page.
    struct Missing {
        std::string shown;  // "— (U+2014)", or "byte 0x98 (undefined in code page 1251)"
        std::int64_t count = 0;
        std::int64_t firstPosition = 0;  // in the laid-out text, from 1
    };

    TextReading reading = TextReading::EightBit;
    // For a text not read as UTF-8: its first line holding non-ASCII characters (cut to a
    // screenful), in UTF-8 as cp1251, KOI8-R and cp866 would show it. Empty when all is ASCII.
    std::string sampleCp1251;
    std::string sampleKoi8r;
    std::string sampleCp866;
    std::vector<Missing> missing;  // in the order of their first use
};

// Checks the bytes of a text file as DecodeText(bytes, encoding, codePage) reads them, for the
// font face. Positions count as the laid-out text does (every line break as CR LF).
TextCheck CheckText(const std::string& bytes, const std::string& encoding, int codePage,
                    const FontFace& face);

// The report, one line a string: the reading, the sample lines, every missing character with
// its count and the page of its first use, and the page count. The index must be complete.
std::vector<std::string> ReportLines(const TextCheck& check, const PageIndex& index);
