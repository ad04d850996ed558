#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the pages become. bmp is the program's own page file and the default; png, pbm and xbm
// are one file a page too; raw, c and cbz put the whole book in one file, and so do xtc and
// xtch, the books of the pocket e-readers (one-bit and two-bit pages); pgm is a grey map a page.
enum class PageFormat { bmp, png, pbm, xbm, raw, c, cbz, xtc, xtch, pgm };

// How the packed formats (raw, c) lay a page's bits out.
//   hMsb: rows top to bottom, a row padded to whole bytes, leftmost pixel in the top bit;
//   hLsb: the same with the leftmost pixel in the low bit (the X bitmap order);
//   vLsb: bands of 8 rows top to bottom, a byte a column, the band's top pixel in the low bit
//         (the memory of the common small OLED controllers); the last band padded with 0;
//         one bit a pixel only.
//   xth:  the bit planes of the e-readers' XTH pages, the top bit's plane first: a plane's
//         columns from the right edge to the left, 8 rows a byte with the top pixel in the top
//         bit, the last byte of a column padded with 0.
// At 2 and 4 bits a pixel hMsb and hLsb hold 4 or 2 pixels a byte, the leftmost in the top bits
// (hMsb: the memory of the SSD1327 and SSD1322 grey OLED controllers) or in the low bits.
enum class ByteOrder { hMsb, hLsb, vLsb, xth };

// The output settings a front end chooses; the defaults give today's BMP files.
struct OutputOptions {
    PageFormat format = PageFormat::bmp;
    ByteOrder byteOrder = ByteOrder::hMsb;
    // Swaps ink and paper: a set bit becomes paper in the packed formats and XBM, ink white on
    // black in the picture formats.
    bool invert = false;
    // Pages a subfolder (0000/, 0001/, ...) for the per-page formats; 0: all in the folder.
    int perFolder = 0;
    // Volumes of this many pages (xtc, xtch): PREFIX.1.xtc, PREFIX.2.xtc, ...; 0: one book.
    int split = 0;

    bool operator==(const OutputOptions&) const = default;
};

// True for the formats that write the whole book as one file.
bool IsOneFileFormat(PageFormat format);
// True for the formats whose book has a table of chapters (xtc, xtch).
bool CarriesChapters(PageFormat format);
// The bits a pixel a format can hold: 1 for bmp, pbm, xbm and xtc, 2 for xtch, else 4.
int MaxDepth(PageFormat format);
// True for the formats whose bits follow the byte order (raw, c).
bool FollowsByteOrder(PageFormat format);
// The bits a pixel an output's pages are written at when a depth (1, 2 or 4) was chosen for
// it, or none: the one chosen as far as the output holds it (v-lsb holds one bit), and with
// none chosen 2 for xtch, 1 for every other.
int DepthToWrite(std::optional<int> chosen, const OutputOptions& output);

// The names used on the command line and in the settings: "bmp", "h-msb", ...
std::string_view FormatName(PageFormat format);
std::string_view ByteOrderName(ByteOrder order);
std::optional<PageFormat> ParseFormat(std::string_view name);
std::optional<ByteOrder> ParseByteOrder(std::string_view name);

// The file name extension of a format, with its dot: ".bmp", ".h", ...
std::string_view FormatExtension(PageFormat format);
