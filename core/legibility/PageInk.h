#pragma once

#include <cstdint>
#include <vector>

struct GlyphImage;

// One glyph as a page drew it: its cell's left and its line's top, and its image (owned by the
// face or the test that made it, alive while the ink is looked at).
struct InkGlyph {
    int x = 0;
    int y = 0;
    const GlyphImage* image = nullptr;
    bool wordStart = false;  // the first letter of a word (or of a line)
    bool lineStart = false;  // the first glyph of a line
};

// The glyphs of one laid-out page, in the order they were drawn, with the words and lines they
// make. Filled by the layout while it draws a page, for the legibility measure.
class PageInk {
public:
    // The letter space of the layout: two glyphs of a line are one word when the second starts
    // exactly where the first's advance and the letter space end, with no blank between.
    explicit PageInk(int letterSpace = 0) : letterSpace_(letterSpace) {}

    void Clear();
    void SetLetterSpace(int letterSpace) { letterSpace_ = letterSpace; }
    // A glyph drawn with its cell at (x, y); a blank ends the word before it and is not kept.
    void Place(std::int64_t x, std::int64_t y, const GlyphImage& image, int advance, bool blank);

    // A glyph placed as it is, its word and line already told.
    void Add(const InkGlyph& glyph) { glyphs_.push_back(glyph); }

    const std::vector<InkGlyph>& Glyphs() const { return glyphs_; }

private:
    std::vector<InkGlyph> glyphs_;
    int letterSpace_ = 0;
    std::int64_t nextX_ = 0;  // where the next letter of the word would start
    std::int64_t lineY_ = 0;
    bool afterBlank_ = true;
};
