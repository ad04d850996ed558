#include "core/render/ContentsPages.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/gfx/Canvas.h"
#include "core/gfx/FontFace.h"

namespace {

// The width of characters drawn one after the other with the letter space between them.
int RunWidth(const std::u32string& chars, const ContentsPages::GlyphOf& glyphOf, int letterSpace) {
    int width = 0;
    int drawn = 0;
    for (const char32_t c : chars) {
        const ContentsPages::Glyph glyph = glyphOf(c);
        if (glyph.mark && glyph.advance == 0) continue;
        width += glyph.advance + (drawn++ > 0 ? letterSpace : 0);
    }
    return width;
}

// Draws characters from x on, as the layout draws a word: a mark with no advance over the
// character before it. Returns where the next character would start.
int DrawRun(const std::u32string& chars, int x, int y, const ContentsPages::GlyphOf& glyphOf, int letterSpace,
            TCanvas& canvas) {
    int baseX = x;
    int baseAdvance = 0;
    for (const char32_t c : chars) {
        const ContentsPages::Glyph glyph = glyphOf(c);
        if (glyph.mark && glyph.advance == 0) {
            canvas.DrawGlyph(baseX + baseAdvance, y, *glyph.image);
            continue;
        }
        canvas.DrawGlyph(x, y, *glyph.image);
        baseX = x;
        baseAdvance = glyph.advance;
        x += glyph.advance + letterSpace;
    }
    return x;
}

// As much of the title as ends at or before limit, whole characters with their marks, and
// whether all of it does.
std::pair<std::u32string, bool> Fitting(const std::u32string& title, int x, int limit,
                                        const ContentsPages::GlyphOf& glyphOf, int letterSpace) {
    std::u32string kept;
    int end = x;  // where the last character kept ends
    for (const char32_t c : title) {
        const ContentsPages::Glyph glyph = glyphOf(c);
        if (glyph.mark && glyph.advance == 0) {
            if (!kept.empty()) kept += c;
            continue;
        }
        const int from = kept.empty() ? x : end + letterSpace;
        if (from + glyph.advance > limit) return {kept, false};
        kept += c;
        end = from + glyph.advance;
    }
    return {kept, true};
}

}  // namespace

ContentsPages::ContentsPages(std::vector<ContentsLine> lines, int linesPerPage)
    : lines_(std::move(lines)), linesPerPage_(std::max(linesPerPage, 1)) {}

int ContentsPages::LinesPerPage(const Area& area) {
    const int step = std::max(area.cellHeight + area.lineSpace, 1);
    if (area.height < area.cellHeight) return 1;
    return (area.height - area.cellHeight) / step + 1;
}

int ContentsPages::PageCount() const {
    const auto count = static_cast<int>(lines_.size());
    return (count + linesPerPage_ - 1) / linesPerPage_;
}

void ContentsPages::Draw(int page, const Area& area, const GlyphOf& glyphOf, TCanvas& canvas) const {
    const int blank = glyphOf(U' ').advance + area.letterSpace;
    const int step = area.cellHeight + area.lineSpace;
    const std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(linesPerPage_);
    for (std::size_t k = first; k < lines_.size() && k < first + static_cast<std::size_t>(linesPerPage_);
         ++k) {
        const ContentsLine& line = lines_[k];
        const int y = area.top + static_cast<int>(k - first) * step;
        std::u32string number;
        for (const char c : std::to_string(line.page)) number += static_cast<char32_t>(c);
        const int numberX = area.width - RunWidth(number, glyphOf, area.letterSpace);
        DrawRun(number, area.left + numberX, y, glyphOf, area.letterSpace, canvas);
        // Two blanks a level, never more than half the line.
        const int indent = std::min(2 * blank * line.level, area.width / 2);
        // A blank keeps the title off the number.
        const int limit = numberX - blank;
        auto [kept, whole] = Fitting(line.title, indent, limit, glyphOf, area.letterSpace);
        if (!whole) {
            const std::u32string dots = U"...";
            const int dotsWidth = RunWidth(dots, glyphOf, area.letterSpace) + area.letterSpace;
            kept = Fitting(line.title, indent, limit - dotsWidth, glyphOf, area.letterSpace).first;
            kept += dots;
        }
        DrawRun(kept, area.left + indent, y, glyphOf, area.letterSpace, canvas);
    }
}
