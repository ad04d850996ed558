#pragma once

#include <string>

#include "core/typography/BookStyle.h"

class BookSettings;
class TTxt2Bmp;

// The book typography as it is kept under Book beside the window's values: what the book
// view's group sets and what `folimar-convert --settings` takes. Every value is a text; one
// that is absent or does not read keeps the default, which is the plain layout's.
struct BookTypography {
    static constexpr const char* kParagraphs = "Paragraphs";      // none, lines, blank, auto
    static constexpr const char* kIndent = "Indent";              // pixels; negative: two blanks
    static constexpr const char* kParagraphGap = "ParagraphGap";  // pixels
    static constexpr const char* kHyphenation = "Hyphenation";    // a language or a file; empty: none
    static constexpr const char* kJustify = "Justify";            // 1 or true; anything else: off
    static constexpr const char* kChapterBreak = "ChapterBreak";  // 1 or true; anything else: off
    static constexpr const char* kWidows = "Widows";              // lines; 0: off
    static constexpr const char* kOrphans = "Orphans";            // lines; 0: off
    static constexpr int kMaxPixels = 1000;
    static constexpr int kMaxLines = 20;

    ParagraphMode paragraphs = ParagraphMode::none;
    int indent = -1;
    int paragraphGap = 0;
    std::string hyphenation;
    bool justify = false;
    bool chapterBreak = false;
    int widows = 0;
    int orphans = 0;

    bool operator==(const BookTypography&) const = default;

    static BookTypography Read(const BookSettings& settings);
    // Sets every value on settings; its Save writes them.
    void Write(BookSettings& settings) const;

    // Sets the values on the component, each only where it differs, so that an unchanged
    // dictionary is not set again. A dictionary that cannot be had leaves the component without
    // one; the message to show is returned then, else an empty text.
    std::string ApplyTo(TTxt2Bmp& cnv) const;
};
