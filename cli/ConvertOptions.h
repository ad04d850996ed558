#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/OutputCommandLine.h"
#include "cli/TypographyOptions.h"
#include "core/gfx/GlyphRendering.h"
#include "core/plan/BookPlan.h"
#include "core/settings/CnvDesign.h"
#include "core/text/TextDecoder.h"

class TFont;

namespace CLI {
class App;
}

// What one run of folimar-convert is asked to do. The defaults are the main window's design
// values, so a text gives the same pages from the window and from the command line.
struct ConvertOptions {
    // The one book and the folder its pages go to, set by the run (see BatchOptions).
    std::string textFile;
    std::string outputDir;
    std::string prefix = "Txt";
    int width = kCnvDesign.width;
    int height = kCnvDesign.height;
    int letterSpace = kCnvDesign.letterSpace;
    int lineSpace = kCnvDesign.lineSpace;
    bool landscape = false;
    std::optional<std::string> margin;  // --margin T[,R,B,L] in pixels; none: no margins
    // --header and --footer: the status lines' items, comma-separated; none: no line.
    std::optional<std::string> header;
    std::optional<std::string> footer;
    int statusFontHeight = 0;  // the status lines' font height; 0: the text's
    int progressHeight = 2;    // the progress bar's thickness in pixels
    bool noWholeWords = !kCnvDesign.whollyWords;
    std::string font;                        // a family name or a font file; empty: the default font
    int fontHeight = kCnvDesign.fontHeight;  // negative: character height, positive: cell height
    int fontSize = 0;                        // points; 0: use fontHeight
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;  // DEFAULT_CHARSET: the system code page
    // Bits a pixel: 1, or grey pages of 2 and 4 bits; set by ApplyOutputOptions when not given
    // (the format's or the device's).
    int depth = 1;
    // The depth the window chose for its output (--settings), which stands where no --depth is
    // given and no device sets one.
    std::optional<int> storedDepth;
    std::string hinting;  // none, light or full; empty: the standard hinting
    int threshold = 0;    // at depth 1: anti-aliased glyphs cut at this coverage; 0: one-bit glyphs
    double gamma = kDefaultGamma;
    std::string encoding = "auto";
    bool unicode = false;        // --unicode: the Unicode layout whatever the text holds
    bool noFallback = false;     // --no-fallback: no glyphs from other fonts in the Unicode layout
    std::string input = "auto";  // text, fb2, epub or auto: what the file is
    bool chapterBreak = false;   // every chapter of a book after the first on a new page
    // --chapters: how a plain text's chapters are found (auto, none or a pattern); not given:
    // auto, for the book's contents only, with no page break of its own.
    std::optional<std::string> chapters;
    std::string cover = "page";       // none or page: a book's cover as its first page
    bool contents = false;            // --contents: pages listing the chapters after the cover
    std::string images = "block";     // none or block: the pictures in a book's text
    std::string dither = "atkinson";  // how pictures come down to one-bit and 2-bit pages
    bool quiet = false;
    std::optional<std::string> pages;  // --pages: only these pages, "0-9,120"; none: all
    std::int64_t show = -1;            // --show: print this page instead of writing files
    bool check = false;                // --check: print the text and font check instead of writing files
    bool fit = false;                  // --fit: print the densest legible settings instead of writing files
    bool showWorst = false;            // --fit --show: draw the worst page of the best setting
    int maxCollisions = -1;            // --max-collisions: a page's collisions a setting may have; -1: shares
    int fitCount = 20;                 // --fit-count: settings printed
    // Take what the window stored for every option not given.
    bool useSettings = false;
    TypographyOptions typography;
    // What the pages become and the device they are for.
    OutputCommandLine output;

    // Declares the command line on app, each option storing into this object.
    void Declare(CLI::App& app);
    // --show, --check and --fit look at one book and write no page file.
    bool LooksOnly() const { return show >= 0 || check || fit; }
};

// The page parameters the options set, without the book typography: size, spacing,
// orientation, margins, words, font, colour, fallback. Throws UsageError for margins that do not
// read or leave no text area.
PageParams DesignParams(const ConvertOptions& options);

// What the options ask of a conversion, the typography and chapter breaks too. Throws
// UsageError for a hyphenation language or dictionary that cannot be had.
BookRequest RequestOf(const ConvertOptions& options);

// The font the options describe, in black.
TFont MakeFont(const ConvertOptions& options);
