#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/Color.h"
#include "core/gfx/Font.h"
#include "core/pictures/Dither.h"
#include "core/pictures/SharedPicture.h"
#include "core/render/SharedContents.h"
#include "core/render/StatusFrame.h"
#include "core/typography/BookStyle.h"

enum class TTextOrientation : std::uint8_t { toPortrait = 0, toLandscape = 1 };

// Pixels kept free at each edge of a page; the text is laid out in what remains. A page laid
// out on its side takes them at the edges of the text as it reads, before the turn.
struct PageMargins {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;

    bool operator==(const PageMargins&) const = default;
};

// Everything that decides how the pages of a text look, as a plain value: two equal values lay
// out the same pages. A new parameter is added here, to the layout that reads it and to where
// a user sets it (the window's controls, the command line's options, the stored settings);
// copies, comparisons and the paths that lay out pages follow by themselves.
struct PageParams {
    // The window's design values.
    int width = 100;
    int height = 125;
    int letterSpace = 1;
    int lineSpace = 1;
    TTextOrientation orientation = TTextOrientation::toPortrait;
    bool wholeWords = true;
    TFont font;
    TColor color = clAqua;

    // The book typography; all off, the plain layout runs, page for page as ever.
    ParagraphMode paragraphs = ParagraphMode::none;
    int indent = -1;  // pixels; negative: two blanks of the font
    int paragraphGap = 0;
    bool justify = false;
    // Lines of a paragraph kept together at a page turn (see BookStyle); 0: off.
    int widows = 0;
    int orphans = 0;
    // A language ("ru", "en_US", ...) or a dictionary file; empty: no dictionary.
    std::string hyphenation;
    // A form feed (0x0C) in the text ends the page; it is never drawn.
    bool chapterBreaks = false;

    // The Unicode layout: the text is UTF-8 and each character is drawn by its own glyph, from
    // another installed font when the font lacks it and fallback is on.
    bool unicode = false;
    bool fallback = true;

    // Bits a pixel: 1, the one-bit page as ever, or 2 and 4 for grey pages of 4 and 16 levels
    // whose glyphs are anti-aliased.
    int depth = 1;
    Hinting hinting = Hinting::standard;
    // At depth 1: 0 for the one-bit rendering, else the coverage (1 to 255) from which an
    // anti-aliased pixel is ink.
    int threshold = 0;
    // The gamma that maps coverage to the grey levels (see GlyphRendering).
    double gamma = kDefaultGamma;

    // None: the text has the whole page, as ever.
    PageMargins margins;
    // The header and footer lines; none, as ever.
    StatusFrame frame;

    // The text area: the page less the margins and the frame's lines; the layout needs both
    // above 0.
    int TextWidth() const { return width - margins.left - margins.right; }
    int TextHeight() const {
        return height - margins.top - margins.bottom - frame.HeaderHeight() - frame.FooterHeight();
    }
    int TextTop() const { return margins.top + frame.HeaderHeight(); }
    // A book's cover, made the page before the text's first (page 0), scaled to fill the page
    // and centred on it; none: the pages are the text's alone.
    SharedPicture cover;
    // The pictures a book's text shows: the n-th where the text has the mark of picture n (see
    // PictureMark.h), each a block of its own scaled down to the text area, centred, never
    // across a page turn; an empty one is passed over. None: a mark is no picture, and the
    // text is laid out as ever.
    std::vector<SharedPicture> pictures;
    // How pictures come down to the levels of a one-bit or 2-bit page; at depth 4 a picture's
    // greys are mapped to the nearest level.
    DitherMethod dither = DitherMethod::atkinson;
    // The book's contents pages, made after the cover and before the text's first page (see
    // ContentsPages); none: the pages are the cover's and the text's alone.
    SharedContents contents;

    // The font as the pages draw it: params' font with the rendering the depth, hinting,
    // threshold and gamma ask for.
    TFont GlyphFont() const;

    bool operator==(const PageParams&) const = default;
};
