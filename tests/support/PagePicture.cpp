/*
 * Turns page bitmaps into text the tests can compare, and prepares converters and pages with known
 * content. Pictures hold one line per pixel row, each ended by a newline; InkCorner relies on that
 * shape to turn a text offset back into a row and column.
 */
#include "support/PagePicture.h"

#include <algorithm>

#include "core/render/Txt2Bmp.h"

std::string PagePicture(const TBitmap& bmp, TColor background) {
    return PagePicture(bmp, background, 0, 0, bmp.Width(), bmp.Height());
}

std::string PagePicture(const TBitmap& bmp, TColor background, int left, int top, int columns, int rows) {
    const std::uint8_t backgroundIndex = bmp.IndexOf(background);
    std::string picture;
    for (int y = top; y < top + rows; ++y) {
        for (int x = left; x < left + columns; ++x) {
            // Pixels outside the page give '.', so the area asked for may reach past its edges.
            const bool inside = x >= 0 && y >= 0 && x < bmp.Width() && y < bmp.Height();
            picture += inside && bmp.IndexAt(x, y) != backgroundIndex ? '#' : '.';
        }
        picture += '\n';
    }
    return picture;
}

std::string TestFontPath() {
    return FOLIMAR_TEST_FIXTURES "/fixed6x10.bdf";
}

void UseTestFont(TTxt2Bmp& cnv) {
    TFont font;
    font.SetName(TestFontPath());
    font.SetHeight(-10);
    font.SetColor(clBlack);
    cnv.SetFont(font);
    cnv.SetColor(clWhite);
    cnv.SetLetterSpace(1);
    cnv.SetLineSpace(2);
}

void UseThreeWordPages(TTxt2Bmp& cnv) {
    UseTestFont(cnv);
    cnv.SetWidth(70);
    cnv.SetHeight(36);
    std::string text;
    // The last digit wraps after ten words, so word 12 reads the same as word 2.
    for (int word = 0; word < 15; ++word) text += "abcdefghi" + std::to_string(word % 10) + " ";
    cnv.GetText().SetText(text);
}

// The width comes from the first row, so rows must not be empty and no row may be longer than the
// first.
void DrawPicture(TBitmap& page, const std::vector<std::string>& rows) {
    page.SetPixelFormat(TPixelFormat::pf1bit);
    page.SetWidth(static_cast<int>(rows[0].size()));
    page.SetHeight(static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            page.ScanLine(static_cast<int>(y))[x] = rows[y][x] == '#' ? 0 : 1;
}

std::string LevelsPicture(const TBitmap& bmp) {
    std::string rows;
    for (int y = 0; y < bmp.Height(); ++y) {
        // Only the low four bits show: index 17 prints as 1.
        for (int x = 0; x < bmp.Width(); ++x) rows += "0123456789abcdef"[bmp.ScanLine(y)[x] & 15];
        rows += '\n';
    }
    return rows;
}

// Gives the topmost row and leftmost column with ink, which may come from different pixels. In
// "..\n.#\n" rowWidth is 3 and the '#' at 4 gives {1, 1}; without ink the result would be {6, 3},
// outside the picture.
std::pair<std::size_t, std::size_t> InkCorner(const std::string& picture) {
    const std::size_t rowWidth = picture.find('\n') + 1;
    std::size_t top = picture.size();
    std::size_t left = rowWidth;
    for (std::size_t at = picture.find('#'); at != std::string::npos; at = picture.find('#', at + 1)) {
        top = std::min(top, at / rowWidth);
        left = std::min(left, at % rowWidth);
    }
    return {top, left};
}
