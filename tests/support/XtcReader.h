#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads an XTC or XTCH book back the way the pocket e-readers' firmwares do, with every check
// their parsers and page renderers make before they show a page, and fails the test (through
// ADD_FAILURE, returning what it could read) where one of them would refuse the book or read
// it wrongly. Pages come as rows of '#' (black) and '.' (white), one row a line; a grey XTH
// pixel shows as '1' (dark) or '2' (light).
struct XtcChapterEntry {
    std::string name;
    int firstPage = 0;  // counted from 1, as stored
    int lastPage = 0;
};

struct XtcFile {
    bool twoBit = false;
    int pageCount = 0;
    int width = 0;
    int height = 0;
    std::string title;
    std::string author;
    std::vector<XtcChapterEntry> chapters;
    std::vector<std::string> pages;
};

XtcFile ReadXtc(const std::vector<std::uint8_t>& bytes);
