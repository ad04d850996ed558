#pragma once

#include "core/gfx/Color.h"
#include "core/gfx/Font.h"

class TTxt2Bmp;

// The page parameters the main window is designed with: what a first run shows, what the
// command line converts with when told nothing else, and what the tests compare both against.
// One record, so the window and folimar-convert cannot drift apart.
struct CnvDesign {
    int width = 100;
    int height = 125;
    int letterSpace = 1;
    int lineSpace = -4;
    bool whollyWords = true;
    TColor color = clWhite;
    const char* fontName = TFont::kDefaultName;
    int fontHeight = -11;
    TColor fontColor = clWindowText;
};

inline constexpr CnvDesign kCnvDesign{};

// Sets the design values on cnv through its setters, in the order the window's design is read.
void ApplyCnvDesign(TTxt2Bmp& cnv);
