#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pages/BookContents.h"
#include "core/pages/OutputOptions.h"
#include "core/pages/PageFileHandler.h"
#include "core/render/Txt2Bmp.h"
#include "support/ScratchDir.h"

// The pages of one text written by a whole run, through the page handler, in as many formats as
// a test asks for, each into a folder of its own: the BMP pages are the ones every other format
// is compared with. A test sets the text and page up in cnv.
class PageRun : public ::testing::Test {
protected:
    // Writes the text's pages in the format to dir / name, carrying contents where the format
    // has a place for them; returns the folder.
    std::filesystem::path Write(const std::string& name, const OutputOptions& output, PageSinks sinks = {},
                                const BookContents& contents = {});
    // The BMP pages of the text, as pictures.
    std::vector<std::string> BmpPictures();

    TTxt2Bmp cnv;
    ScratchDir dir;
};
