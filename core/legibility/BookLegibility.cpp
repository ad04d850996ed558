/*
 * Lays a text out page by page and sums up how legibly it reads. Measure judges the letter shapes
 * once, from the whole text; then the layout records each page in the same PageInk, PageLegibility
 * measures it, and Add takes the figures in.
 */
#include "core/legibility/BookLegibility.h"

#include "core/gfx/Bitmap.h"
#include "core/legibility/PageInk.h"
#include "core/render/PageLayout.h"

void BookLegibility::Add(std::int64_t page, const PageLegibility& figures) {
    ++pages;
    lines += figures.lines;
    letters += figures.letters;
    lineCollisions += figures.lineCollisions;
    touchingLetters += figures.touchingLetters;
    // A page's fill is a mean over its lines, so it is weighted by them: 10 lines at 0.8 and 2 at
    // 0.2 make 8.4, or 0.7 a line.
    fillSum += figures.lineFill * figures.lines;
    // Worse is strict, so the first of equally bad pages stays.
    if (worstPage < 0 || Worse(figures, worst)) {
        worstPage = page;
        worst = figures;
    }
}

bool BookLegibility::Worse(const PageLegibility& a, const PageLegibility& b) {
    if (a.Collisions() != b.Collisions()) return a.Collisions() > b.Collisions();
    return a.lineFill < b.lineFill;
}

BookLegibility BookLegibility::Measure(const PageParams& params, std::string_view text,
                                       const std::atomic<bool>* stop) {
    BookLegibility book;
    book.alikeLetters = LetterShapes::Alike(params, text);
    book.xHeight = LetterShapes::XHeight(params.GlyphFont(), LetterShapes::LettersOf(text, params));
    const PageLayout layout(params);
    PageLayout::PageRunState state;
    PageInk ink;
    state.ink = &ink;
    TBitmap bmp;
    const auto length = static_cast<std::int64_t>(text.size());
    // Pages are numbered as their files are: a cover and contents pages come before the text's
    // first, though only the text's own pages are measured.
    for (std::int64_t start = 1, page = layout.FrontPages(); start <= length; ++page) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        // Positions count from 1, and RunPage gives the start of the next page.
        start = layout.RunPage(text, start, bmp, &state);
        book.Add(page, PageLegibility::Measure(ink, params.TextWidth(), params.TextHeight()));
    }
    return book;
}
