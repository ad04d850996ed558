#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pages/OutputOptions.h"

class TBitmap;

// The path of a per-page file: folder/prefixNNNNN.ext, or folder/FFFF/prefixNNNNN.ext with
// pages a subfolder, FFFF being the page number divided by perFolder in four digits or more.
std::string PageOutputPath(const std::string& folder, const std::string& prefix, std::int64_t numPage,
                           const OutputOptions& options);

// The file a page goes to, relative to the output folder: [FFFF/]prefixNNNNN.ext for the
// per-page formats, the book's file for a one-file format.
std::string PageOutputName(const std::string& prefix, std::int64_t numPage, const OutputOptions& options);

// The subfolder a page's file goes to ("" without pages a subfolder).
std::string PageSubfolder(std::int64_t numPage, const OutputOptions& options);

// One page file in a per-page format; path names the page in an X bitmap.
std::vector<std::uint8_t> EncodePage(const TBitmap& page, const OutputOptions& options,
                                     const std::string& path);
