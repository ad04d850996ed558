#pragma once

#include <cstdint>
#include <optional>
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
    // Set when the file looks like a program or data rather than text (it holds a NUL, or its
    // characters are mostly control characters): the byte where the text laid out ends.
    std::optional<std::int64_t> binaryEnd;

    // For the Unicode layout: the characters other installed fonts draw, a font at a time, and
    // the scripts that need shaping or right-to-left order, which the pages show unshaped in
    // the order of the text.
    struct FromFallback {
        std::string font;        // the font file's name
        std::string characters;  // the first of them, in the order of first use
        std::int64_t count = 0;  // every use of every one of them
    };
    bool unicode = false;
    bool fallback = true;  // whether other fonts were asked at all
    std::vector<FromFallback> fallbacks;
    std::vector<std::string> unshapedScripts;
};

// Checks the bytes of a text file as DecodeText(bytes, encoding, codePage) reads them, for the
// font face. Positions count as the laid-out text does (every line break as CR LF).
TextCheck CheckText(const std::string& bytes, const std::string& encoding, int codePage,
                    const FontFace& face);

// A character as a report names it: "— (U+2014)"; a control character by its code alone.
std::string ShownCharacter(char32_t c);

// Where the text ends when these bytes look like a binary file: at the first NUL (the text a
// conversion lays out stops there), else at their end when most of the characters before it are
// control characters other than tabs, line and page breaks. Nothing for a text.
std::optional<std::int64_t> BinaryTextEnd(const std::string& bytes);

// The report, one line a string: the reading, the warning of a binary file, the sample lines, every missing
// character with its count and the page of its first use, and the page count. The index must be complete.
std::vector<std::string> ReportLines(const TextCheck& check, const PageIndex& index);
