/*
 * Records a page's glyphs in drawing order and tells from their positions where words and lines
 * begin.
 */
#include "core/legibility/PageInk.h"

#include <climits>

void PageInk::Clear() {
    glyphs_.clear();
    afterBlank_ = true;
}

void PageInk::Place(std::int64_t x, std::int64_t y, const GlyphImage& image, int advance, bool blank) {
    // A blank leaves lineY_ alone, so the first letter after a line's leading blanks still starts
    // the line.
    const bool newLine = glyphs_.empty() || y != lineY_;
    if (blank) {
        afterBlank_ = true;
        return;
    }
    // Far off the page nothing shows; the measure looks at the page's pixels only.
    if (x < INT_MIN / 2 || x > INT_MAX / 2 || y < INT_MIN / 2 || y > INT_MAX / 2) return;
    InkGlyph glyph;
    glyph.x = static_cast<int>(x);
    glyph.y = static_cast<int>(y);
    glyph.image = &image;
    glyph.lineStart = newLine;
    glyph.wordStart = newLine || afterBlank_ || x != nextX_;
    glyphs_.push_back(glyph);
    lineY_ = y;
    nextX_ = x + advance + letterSpace_;
    afterBlank_ = false;
}
