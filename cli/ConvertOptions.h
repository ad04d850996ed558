#pragma once

#include <string>

class TTxt2Bmp;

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
    int width = 100;
    int height = 125;
    int letterSpace = 1;
    int lineSpace = -4;
    bool landscape = false;
    bool noWholeWords = false;
    std::string font;      // a family name or a font file; empty: the default font
    int fontHeight = -11;  // negative: character height, positive: cell height, in pixels
    int fontSize = 0;      // points; 0: use fontHeight
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;  // DEFAULT_CHARSET: the system code page
    std::string encoding = "auto";
    bool quiet = false;
    // Take what the window stored for every option not given.
    bool useSettings = false;

    // Declares the command line on app, each option storing into this object.
    void Declare(CLI::App& app);
};

// Sets the page parameters of the options on the component: size, spacing, orientation, words.
void ApplyPageOptions(const ConvertOptions& options, TTxt2Bmp& cnv);
