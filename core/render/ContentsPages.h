#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GlyphImage;
class TCanvas;

// A chapter as a contents page lists it: its title as the page's glyphs read it (bytes of the
// font's code page, or characters for the Unicode layout), how deep it sits and the number of
// the page it begins on as a reader counts (from 1, the contents pages and a cover included).
struct ContentsLine {
    std::u32string title;
    int level = 0;
    std::int64_t page = 1;

    bool operator==(const ContentsLine&) const = default;
};

// The pages at the start of a book that list its chapters, a line each: the title at the left,
// indented by its level, the page number at the right. A title that does not fit beside its
// number is cut at a whole character and ends in "...": a line a chapter keeps the number of
// contents pages known before their numbers are, which the numbers themselves count.
class ContentsPages {
public:
    // How a glyph is had: its image and advance, and whether it is a mark drawn over the
    // character before it.
    struct Glyph {
        const GlyphImage* image = nullptr;
        int advance = 0;
        bool mark = false;
    };
    using GlyphOf = std::function<Glyph(char32_t)>;

    // Where a page's lines go: the text area's corner and size on the page, and the spacing.
    struct Area {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int cellHeight = 0;
        int letterSpace = 0;
        int lineSpace = 0;
    };

    ContentsPages() = default;
    ContentsPages(std::vector<ContentsLine> lines, int linesPerPage);

    // The lines that fit one above the other in the area, at least one.
    static int LinesPerPage(const Area& area);

    const std::vector<ContentsLine>& Lines() const { return lines_; }
    int LinesPerPage() const { return linesPerPage_; }
    // Pages the lines take; 0 for none.
    int PageCount() const;

    // Draws the lines of contents page `page` (from 0) on the canvas.
    void Draw(int page, const Area& area, const GlyphOf& glyphOf, TCanvas& canvas) const;

    bool operator==(const ContentsPages&) const = default;

private:
    std::vector<ContentsLine> lines_;
    int linesPerPage_ = 1;
};
