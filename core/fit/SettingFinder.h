#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/legibility/BookLegibility.h"
#include "core/render/PageParams.h"

// Measured by OCR of real prose at 100 x 125: beyond these shares misreadings grow fast.
constexpr double kTouchingShare = 0.06;
constexpr double kLineShare = 0.025;

// What to look for: the page and everything else that stays as the reader set it, and the
// limit on collisions a page.
struct FitRequest {
    PageParams base;       // its font's name, height, spacing and typography are what is tried
    std::string onlyFont;  // a family or a font file to keep to; empty: every installed font
    // The collisions any page may have; negative: the shares below instead, which a few glyph
    // pairs of a good font at its densest spacing touch without harm.
    int maxCollisions = -1;
    // Of the letters laid out: how many may touch their neighbour within a word, and how many
    // line collisions there may be.
    double maxTouchingShare = kTouchingShare;
    double maxLineShare = kLineShare;
    // The book typography tried: its paragraph mode and dictionary (empty: none).
    ParagraphMode paragraphs = ParagraphMode::automatic;
    std::string hyphenation;
    int threads = 0;  // 0: every usable processor
};

// One setting that stays within the limit, with what its pages were found to hold.
struct FitSetting {
    PageParams params;
    bool bookTypography = false;
    double charsPerPage = 0;
    std::int64_t pages = 0;
    bool pagesEstimated = false;  // from a sample of the book's pages
    BookLegibility figures;       // of the pages laid out
    std::int64_t worstStart = 1;  // where the worst of them starts
};

// Finds the densest legible setting for a page and a text: tries the installed fonts that
// cover the text's characters (outline fonts from 8 to 16 pixels, bitmap fonts at their own
// sizes), letter space -1 to 2, line space -3 to 2, with and without the book typography, on
// every processor, laying out the whole text when it is short and else a sample of its pages.
// A font at a size that draws two of the text's letters alike, or its lower-case letters too low
// (LetterShapes), is never chosen.
class SettingFinder {
public:
    static constexpr int kLeastLetterSpace = -1;
    static constexpr int kMostLetterSpace = 2;
    static constexpr int kLeastLineSpace = -3;
    static constexpr int kMostLineSpace = 2;
    static constexpr int kLeastOutlineHeight = 8;
    static constexpr int kMostOutlineHeight = 16;

    // The settings within the limit, the most characters a page first; for each font, size,
    // typography and letter space only the least line space that stays within it. Throws
    // Exception when no font covers the text; stops early, with what it found, once stop is set.
    static std::vector<FitSetting> Find(const FitRequest& request, std::string_view text,
                                        const std::atomic<bool>* stop = nullptr);

    // The dictionary for the text's language: "ru" when it holds more Cyrillic letters than
    // Latin ones, else "en"; empty when that dictionary is not installed.
    static std::string LanguageOf(std::string_view text, const PageParams& params);
};
