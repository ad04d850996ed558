/*
 * Holds the rules and names of the output formats and byte orders. Two tables serve both
 * directions, value to name and name to value, so that the two cannot disagree. The predicates and
 * depth limits are separate lists, and a new format has to be considered in each of them.
 */
#include "core/pages/OutputOptions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The size is written out, so a new format needs it raised along with its row.
constexpr std::array<std::pair<PageFormat, std::string_view>, 10> kFormats{{
    {PageFormat::bmp, "bmp"},
    {PageFormat::png, "png"},
    {PageFormat::pbm, "pbm"},
    {PageFormat::xbm, "xbm"},
    {PageFormat::raw, "raw"},
    {PageFormat::c, "c"},
    {PageFormat::cbz, "cbz"},
    {PageFormat::xtc, "xtc"},
    {PageFormat::xtch, "xtch"},
    {PageFormat::pgm, "pgm"},
}};

constexpr std::array<std::pair<ByteOrder, std::string_view>, 4> kOrders{{
    {ByteOrder::hMsb, "h-msb"},
    {ByteOrder::hLsb, "h-lsb"},
    {ByteOrder::vLsb, "v-lsb"},
    {ByteOrder::xth, "xth"},
}};

}  // namespace

// MakeBookFile has a case for each of these and throws for the others, so the two lists must
// match.
bool IsOneFileFormat(PageFormat format) {
    return format == PageFormat::raw || format == PageFormat::c || format == PageFormat::cbz ||
           format == PageFormat::xtc || format == PageFormat::xtch;
}

bool CarriesChapters(PageFormat format) {
    return format == PageFormat::xtc || format == PageFormat::xtch;
}

bool FollowsByteOrder(PageFormat format) {
    return format == PageFormat::raw || format == PageFormat::c;
}

// A choice of 4 becomes 2 for xtch, 1 for xtc and stays 4 for raw in h-msb order. The byte order
// counts only for raw and c, so v-lsb left set with png does not lower the depth.
int DepthToWrite(std::optional<int> chosen, const OutputOptions& output) {
    if (!chosen) return output.format == PageFormat::xtch ? 2 : 1;
    if (FollowsByteOrder(output.format) && output.byteOrder == ByteOrder::vLsb) return 1;
    // The depths are powers of two, so the largest a format holds below the one chosen is
    // its own.
    return std::clamp(*chosen, 1, MaxDepth(output.format));
}

int MaxDepth(PageFormat format) {
    switch (format) {
        case PageFormat::bmp:
        case PageFormat::pbm:
        case PageFormat::xbm:
        case PageFormat::xtc:
            return 1;
        case PageFormat::xtch:
            return 2;
        // Covers png, raw, c, cbz and pgm; a format added without its own case gets 4 as well.
        default:
            return 4;
    }
}

std::string_view FormatName(PageFormat format) {
    for (const auto& [value, name] : kFormats)
        if (value == format) return name;
    return "bmp";
}

std::string_view ByteOrderName(ByteOrder order) {
    for (const auto& [value, name] : kOrders)
        if (value == order) return name;
    return "h-msb";
}

// The match is exact and case-sensitive: "png" is found, "PNG" gives nullopt, leaving the caller
// to decide what an unknown name means.
std::optional<PageFormat> ParseFormat(std::string_view name) {
    for (const auto& [value, known] : kFormats)
        if (known == name) return value;
    return std::nullopt;
}

std::optional<ByteOrder> ParseByteOrder(std::string_view name) {
    for (const auto& [value, known] : kOrders)
        if (known == name) return value;
    return std::nullopt;
}

// Kept apart from the names because two differ: raw is saved as .bin and c as .h.
std::string_view FormatExtension(PageFormat format) {
    switch (format) {
        case PageFormat::bmp:
            return ".bmp";
        case PageFormat::png:
            return ".png";
        case PageFormat::pbm:
            return ".pbm";
        case PageFormat::xbm:
            return ".xbm";
        case PageFormat::raw:
            return ".bin";
        case PageFormat::c:
            return ".h";
        case PageFormat::cbz:
            return ".cbz";
        case PageFormat::xtc:
            return ".xtc";
        case PageFormat::xtch:
            return ".xtch";
        case PageFormat::pgm:
            return ".pgm";
    }
    return ".bmp";
}
