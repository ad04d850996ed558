#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/FontFace.h"
#include "core/render/PageParams.h"

class TBitmap;
class UnicodeGlyphs;

// The header and footer lines of a page's frame (see StatusFrame), drawn in the status font
// through its Unicode glyphs, whatever the text's layout: a book's title and chapters are
// UTF-8 and may hold what the text's code page lacks.
//
// A line spans the text area's width. Its items stand in the order given: with a progress bar
// the texts keep their widths, a gap apart, and the bar takes the rest of the line; without one
// a single item is centred and several are spread from the left edge to the right. A title or
// chapter too long for what is left is cut at a whole character and ends in an ellipsis.
class StatusLines {
public:
    // Rows a progress bar's chapter ticks stand above the bar.
    static constexpr int kTickRise = 2;

    // The status font as the pages draw it, and what finds its face on any thread.
    static TFont Font(const PageParams& params);
    static FontRequest Request(const PageParams& params);
    // The height of a line of these items in a font of that cell height; 0 for no items.
    static int LineHeight(const std::vector<StatusItem>& items, int cellHeight, int barHeight);
    // The rows the frame of params takes from the text, the line's gap to the text included, in
    // facts' headerHeight and footerHeight. Loads the status font on the calling thread.
    static void Measure(const PageParams& params, StatusFacts& facts);

    // glyphs: the status font's (see Request), of the drawing thread. params must hold facts.
    StatusLines(const PageParams& params, UnicodeGlyphs& glyphs) : params_(params), glyphs_(glyphs) {}

    // Draws the lines of the page that starts at start onto bmp, which holds the page before
    // any turn, in the colour of the canvas's font.
    void Draw(std::int64_t start, TBitmap& bmp) const;

private:
    struct Piece {
        StatusItem item;
        std::u32string text;
        int width = 0;
    };
    void DrawLine(const std::vector<StatusItem>& items, int top, std::int64_t page, TBitmap& bmp) const;
    std::u32string TextOf(StatusItem item, std::int64_t page) const;
    int WidthOf(const std::u32string& text) const;
    // The longest start of text, with an ellipsis when cut, no wider than width.
    std::u32string Cut(const std::u32string& text, int width) const;
    void DrawBar(int left, int width, int top, int lineHeight, std::int64_t page, TBitmap& bmp) const;

    const PageParams& params_;
    UnicodeGlyphs& glyphs_;
};
