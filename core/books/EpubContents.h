#pragma once

#include <string>
#include <vector>

struct EpubPackage;
class ZipArchive;

// One entry of an EPUB's own table of contents: its title (collapsed), how deep it is nested
// (0 at the top), the member it leads to and the id in it ("" for the member's start).
struct EpubContentsEntry {
    std::string title;
    int level = 0;
    std::string member;
    std::string fragment;
};

// The book's own table of contents: the navigation document's (its nav of type toc, else its
// first nav), else the NCX's navigation points. A table that is missing, broken or empty gives
// nothing rather than an error: the book is read without it.
std::vector<EpubContentsEntry> ReadEpubContents(ZipArchive& zip, const EpubPackage& package,
                                                const std::string& book);
