#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBitmap;

// The page number after the prefix: "%05d.bmp", five digits at least and more when needed.
// The prefix is copied as it is; a "%" in it means nothing.
std::string PageFileName(const std::string& prefix, std::int64_t numPage);

// The folder, "/", the name. The separator is always inserted, also after a folder that
// already ends in one, and the path goes to the file system unchanged.
std::string PageFilePath(const std::string& folder, const std::string& name);

// The whole page file: a one-bit BMP (62-byte header, colour table black then white, rows
// bottom-up, leftmost pixel in the most significant bit, rows padded with zero bits).
// Bit 1 (white) is the background. A one-bit bitmap keeps its pixel indexes, index 1 being the
// background (white once masked); a four-bit page is reduced on the way, the pixels of its
// canvas brush colour becoming white and all others black, so any page comes out readable.
std::vector<std::uint8_t> EncodePageFile(const TBitmap& bmp);

// Writes an encoded page under path with one write call, replacing a file of that name.
// Throws EFCreateError when the file cannot be created and EWriteError when writing stops part
// way; a partly written file is removed so that no truncated page is left behind.
void WritePageFile(const std::vector<std::uint8_t>& file, const std::string& path);

// WritePageFile(EncodePageFile(bmp), path).
void SavePageFile(const TBitmap& bmp, const std::string& path);
