#pragma once

class PageInk;

// How a laid-out page reads, from the ink of its glyphs as they lie on the page (what falls
// outside the page is not counted):
// - line collisions: pairs of glyphs of different lines whose ink touches or leaves at most one
//   blank pixel between them (a descender meeting the next line's ascender);
// - touching letters: neighbouring letters of one word whose ink touches (side by side, corner
//   to corner or overlapping), which reads as one shape;
// - line fill: how far the ink of a line reaches across the page, averaged over the lines.
struct PageLegibility {
    int lines = 0;
    int letters = 0;
    int lineCollisions = 0;
    int touchingLetters = 0;
    double lineFill = 0;  // 0 to 1

    int Collisions() const { return lineCollisions + touchingLetters; }

    static PageLegibility Measure(const PageInk& ink, int width, int height);
};
