#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Hyphenator;

// How the line breaks of a text mark paragraphs.
enum class ParagraphMode : std::uint8_t {
    none,   // no paragraphs: every line break is a blank, as the plain layout has it
    lines,  // every line break ends a paragraph
    blank,  // an empty line ends a paragraph; the lines inside one are joined by a blank
    automatic,
};

// The name used on the command line and in stored settings ("none", "lines", "blank", "auto"),
// and back; nothing for an unknown name.
const char* ParagraphModeName(ParagraphMode mode);
std::optional<ParagraphMode> ParagraphModeFromName(std::string_view name);

// Decides "auto" from the start of the text. A hard-wrapped text has short lines and marks its
// paragraphs with empty lines, so: at least two empty lines and no line longer than 200 bytes
// in the first 16 KB give `blank`; anything else (one paragraph a line) gives `lines`.
ParagraphMode ResolveParagraphMode(ParagraphMode mode, std::string_view text);

// The book typography of a layout. With everything off (the default) the plain layout runs.
struct BookStyle {
    ParagraphMode paragraphs = ParagraphMode::none;
    int indent = -1;       // pixels of the first line of a paragraph; negative: two blanks
    int paragraphGap = 0;  // extra pixels above a paragraph that does not start a page
    bool justify = false;
    std::shared_ptr<const Hyphenator> hyphenator;
    // Lines of a paragraph kept together at a page turn: at least orphans of them at the foot of
    // the page it starts on, at least widows at the top of the page it ends on, when the page
    // can spare the lines that must move. Either one on (1 or more) also keeps a heading, a
    // paragraph of one line ending in a letter or digit, from ending a page. 0: off. They act
    // within the book layout only, so they turn no other option on.
    int widows = 0;
    int orphans = 0;

    bool KeepsLines() const { return widows > 0 || orphans > 0; }

    bool Any() const { return paragraphs != ParagraphMode::none || justify || hyphenator != nullptr; }
};
