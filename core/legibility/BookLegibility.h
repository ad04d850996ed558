#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/legibility/LetterShapes.h"
#include "core/legibility/PageLegibility.h"

struct PageParams;

// The legibility figures of many pages: their sums, the mean line fill and the worst page.
struct BookLegibility {
    std::int64_t pages = 0;
    std::int64_t lines = 0;
    std::int64_t letters = 0;
    std::int64_t lineCollisions = 0;
    std::int64_t touchingLetters = 0;
    double fillSum = 0;  // of every line's fill
    std::int64_t worstPage = -1;
    PageLegibility worst;
    // The book's letters its font draws too small to tell apart (LetterShapes).
    std::vector<LetterPair> alikeLetters;
    int xHeight = 0;  // of its lower-case letters; 0: none

    double LineFill() const { return lines > 0 ? fillSum / static_cast<double>(lines) : 0; }
    std::int64_t Collisions() const { return lineCollisions + touchingLetters; }

    // The page's figures, page counted from 0.
    void Add(std::int64_t page, const PageLegibility& figures);
    // Whether a reads worse than b: more collisions, or as many and emptier lines (wider gaps).
    static bool Worse(const PageLegibility& a, const PageLegibility& b);

    // Every page of the text laid out by the parameters. Throws Exception as the layout does;
    // stops early (with the pages measured so far) once stop is set.
    static BookLegibility Measure(const PageParams& params, std::string_view text,
                                  const std::atomic<bool>* stop = nullptr);
};
