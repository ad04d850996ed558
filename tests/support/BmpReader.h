#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a page file back for the tests: the fields the writer sets and the pixels as rows of
// '#' (bit 0, black) and '.' (bit 1, white), top row first.
struct BmpFile {
    std::uint32_t fileSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t stride = 0;
    std::string picture;
    bool paddingClear = true;  // every bit past the last pixel of a row is 0
};

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at);
BmpFile ReadBmp(const std::vector<std::uint8_t>& bytes);
