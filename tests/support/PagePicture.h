#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Color.h"

class TTxt2Bmp;

// A page as rows of '#' (ink) and '.' (background), one row a line, so that a failing
// comparison shows what went wrong. Background is whatever shows the given colour.
std::string PagePicture(const TBitmap& bmp, TColor background);

// The same for part of a page: rows top to top + rows - 1, columns left to left + columns - 1.
std::string PagePicture(const TBitmap& bmp, TColor background, int left, int top, int columns, int rows);

// The first row and column with ink ('#') on a page picture; past its size where none has.
std::pair<std::size_t, std::size_t> InkCorner(const std::string& picture);

// A grey page's levels as rows of hexadecimal digits, 0 for black.
std::string LevelsPicture(const TBitmap& bmp);

// The other way round: a one-bit page as the handler leaves it, index 0 ink ('#') and
// index 1 paper ('.'), a row a string.
void DrawPicture(TBitmap& page, const std::vector<std::string>& rows);

// The path of the test font: every character 6 pixels wide in a 10-pixel cell (ascent 8).
std::string TestFontPath();

// Sets up a component as the layout's worked examples assume: the test font in black on white,
// letter space 1, line space 2.
void UseTestFont(TTxt2Bmp& cnv);

// The test font on pages of three lines of ten letters, and a text of fifteen ten-letter words
// for them: every three words make one page, and the last space a page of its own.
void UseThreeWordPages(TTxt2Bmp& cnv);
