#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/BookShelf.h"
#include "cli/ConvertOptions.h"

// Where a run of many books stands.
struct BatchStatus {
    std::size_t booksTotal = 0;
    std::size_t booksDone = 0;  // finished, whether converted or failed
    std::size_t booksFailed = 0;
    std::int64_t pages = 0;  // written so far, by all books
};

// Converts many books, several at a time, each exactly as a run of that book alone would: the
// same options, its own subfolder of the output folder. A book that fails is reported and the
// others go on. At most `jobs` books are held in memory at once.
class Batch {
public:
    struct Sinks {
        // Asked from the converting threads between two pages.
        std::function<bool()> stopRequested;
        // Both on the thread that called Run: the status a few times a second and after every
        // book, and each failure as it happens.
        std::function<void(const BatchStatus& status)> progress;
        std::function<void(const BookFailure& failure)> failed;
    };
    struct Summary {
        BatchStatus status;
        std::vector<BookFailure> failures;  // in the order of the books
        // Books a stop cut short, and the number it kept from beginning.
        std::vector<std::string> cutShort;
        std::size_t notBegun = 0;
        bool stopped = false;
        // What the books' readers should know of how they were read, in the order of the books.
        std::vector<std::string> notes;
    };

    // The request (RequestOf the options) is shared by every book; nothing in it has found a
    // font face yet, so each book's thread finds its own.
    Batch(ConvertOptions options, BookRequest request, std::string outputDir, int jobs);

    Summary Run(const std::vector<ShelfBook>& books, const Sinks& sinks);

private:
    struct Outcome;
    Outcome ConvertOne(const ShelfBook& book, const std::function<bool()>& stopRequested,
                       std::function<void(std::int64_t pages)> pagesWritten) const;
    // What became of each book (nothing: not begun), in the order of the books.
    static Summary SummaryOf(const std::vector<ShelfBook>& books,
                             const std::vector<std::optional<Outcome>>& outcomes, const BatchStatus& status,
                             bool stopped);

    ConvertOptions options_;
    BookRequest request_;
    std::string outputDir_;
    int jobs_;
};
