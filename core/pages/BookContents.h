#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A chapter of a book as its pages know it: its title (UTF-8), how deep it sits (0 for a
// top-level chapter, 1 for a part of one, ...) and its first page, counted from 0.
struct BookChapter {
    std::string title;
    int level = 0;
    std::int64_t firstPage = 0;

    bool operator==(const BookChapter&) const = default;
};

// What a one-file book may carry besides its pages: the book's title and author (UTF-8) and
// its chapters in reading order. The formats that have no place for them ignore them.
struct BookContents {
    std::string title;
    std::string author;
    std::vector<BookChapter> chapters;
};
