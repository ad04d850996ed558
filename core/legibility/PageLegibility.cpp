/*
 * Counts where a page's ink runs together and measures how far its lines reach. Measure groups the
 * glyphs into lines by their lineStart marks and boxes the visible ink of each; then it compares
 * each letter with the one before it in its word, and each line with those after it. The boxes
 * settle distant pairs cheaply, and Near looks at the pixels of the rest.
 */
#include "core/legibility/PageLegibility.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/gfx/FontFace.h"
#include "core/legibility/PageInk.h"

namespace {

// Glyphs of different lines collide when their ink comes within this many pixels (one blank
// pixel between them); letters of a word touch within one.
constexpr int kLineReach = 2;
constexpr int kLetterReach = 1;

// A glyph's ink on the page: its box, empty when nothing of it shows.
struct InkBox {
    const InkGlyph* glyph = nullptr;
    int left = 0;
    int top = 0;
    int right = 0;  // exclusive
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// px and py are the page's; a value above 0 is ink here, however faint.
bool Ink(const InkGlyph& g, int px, int py) {
    const GlyphImage& image = *g.image;
    const int c = px - g.x - image.left;
    const int r = py - g.y - image.top;
    if (c < 0 || r < 0 || c >= image.width || r >= image.height) return false;
    return image.mask[static_cast<std::size_t>(r) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(c)] != 0;
}

InkBox BoxOf(const InkGlyph& g, int width, int height) {
    // Left and top start at the far edges, right and bottom at 0, so a glyph with no ink on the
    // page stays Empty.
    InkBox box{&g, width, height, 0, 0};
    const GlyphImage& image = *g.image;
    for (int r = 0; r < image.height; ++r)
        for (int c = 0; c < image.width; ++c) {
            if (image.mask[static_cast<std::size_t>(r * image.width + c)] == 0) continue;
            const int px = g.x + image.left + c;
            const int py = g.y + image.top + r;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            box.left = std::min(box.left, px);
            box.top = std::min(box.top, py);
            box.right = std::max(box.right, px + 1);
            box.bottom = std::max(box.bottom, py + 1);
        }
    return box;
}

// Whether some ink pixel of a lies within reach (in rows and columns) of some of b's, both on the
// page.
bool Near(const InkBox& a, const InkBox& b, int reach) {
    if (a.Empty() || b.Empty()) return false;
    // With a reach of 2, b.right 10 and a.left 12, the nearest columns are 9 and 12, too far
    // apart; a.left 11 leaves one blank column between and goes on.
    if (a.left >= b.right + reach || b.left >= a.right + reach || a.top >= b.bottom + reach ||
        b.top >= a.bottom + reach)
        return false;
    // Only the part of a within reach of b's box can matter. The boxes lie on the page, so staying
    // inside them also leaves out ink beyond its edges.
    const int top = std::max(a.top, b.top - reach);
    const int bottom = std::min(a.bottom, b.bottom + reach);
    const int left = std::max(a.left, b.left - reach);
    const int right = std::min(a.right, b.right + reach);
    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px) {
            if (!Ink(*a.glyph, px, py)) continue;
            for (int qy = std::max(py - reach, b.top); qy <= std::min(py + reach, b.bottom - 1); ++qy)
                for (int qx = std::max(px - reach, b.left); qx <= std::min(px + reach, b.right - 1); ++qx)
                    if (Ink(*b.glyph, qx, qy)) return true;
        }
    return false;
}

struct InkLine {
    std::vector<InkBox> boxes;
    int top = 0;
    int bottom = 0;
};

}  // namespace

PageLegibility PageLegibility::Measure(const PageInk& ink, int width, int height) {
    PageLegibility result;
    std::vector<InkLine> lines;
    for (const InkGlyph& g : ink.Glyphs()) {
        // A glyph given through Add may lack the mark, so the first one opens a line regardless.
        if (g.lineStart || lines.empty()) lines.push_back({{}, height, 0});
        InkLine& line = lines.back();
        line.boxes.push_back(BoxOf(g, width, height));
        const InkBox& box = line.boxes.back();
        // An empty box is not counted as a letter but stays in the line, so that boxes[k - 1]
        // below is the glyph recorded just before.
        if (box.Empty()) continue;
        ++result.letters;
        line.top = std::min(line.top, box.top);
        line.bottom = std::max(line.bottom, box.bottom);
    }
    result.lines = static_cast<int>(lines.size());
    // The divisions below need at least one line and a width; without them lineFill stays 0.
    if (lines.empty() || width <= 0) return result;

    double fill = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const InkLine& line = lines[i];
        int reached = 0;
        for (std::size_t k = 0; k < line.boxes.size(); ++k) {
            const InkBox& box = line.boxes[k];
            if (box.Empty()) continue;
            // Only the rightmost ink matters, not the gaps before it: ink ending at 450 of 600
            // gives 0.75.
            reached = std::max(reached, box.right);
            if (k > 0 && !box.glyph->wordStart && Near(line.boxes[k - 1], box, kLetterReach))
                ++result.touchingLetters;
        }
        fill += static_cast<double>(reached) / width;
        // Tightly set lines may reach past their neighbour, so all later ones are tried; starting
        // at i + 1 counts each pair of glyphs once.
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const InkLine& other = lines[j];
            if (other.top >= line.bottom + kLineReach || line.top >= other.bottom + kLineReach) continue;
            for (const InkBox& a : line.boxes)
                for (const InkBox& b : other.boxes)
                    if (Near(a, b, kLineReach)) ++result.lineCollisions;
        }
    }
    result.lineFill = fill / static_cast<double>(lines.size());
    return result;
}
