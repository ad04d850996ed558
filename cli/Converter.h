#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "cli/ConvertOptions.h"
#include "core/books/BookLoader.h"

// One conversion from the command line: checks the text file and the output folder like the
// window's conversion command, lays the text out and writes the page files.
class Converter {
public:
    struct Sinks {
        std::function<bool()> stopRequested;
        // Pages written so far and the share of the text done, after every page.
        std::function<void(std::int64_t pages, int percent)> progress;
        // What the reader should know of how the book was read, a line each, before its pages.
        std::function<void(const std::string& note)> note;
    };

    // The request is what the options ask (RequestOf), made once for every book of a run.
    Converter(ConvertOptions options, BookRequest request)
        : options_(std::move(options)), request_(std::move(request)) {}

    // Returns the number of pages written. Throws UsageError when the file or folder is
    // unusable, EAbort after a stop, and Exception (naming the file) for any other failure.
    std::int64_t Run(const Sinks& sinks);
    // Whether pages are laid out on a thread of their own while the ones before are written
    // (on by default); off where other books already keep every core busy.
    void SetLayoutAhead(bool value) { layoutAhead_ = value; }
    // Pages written by the last run, also when it ended by a stop or an error.
    std::int64_t PagesWritten() const { return pagesWritten_; }
    // What the last run loaded: the kind of input, a book's title and author, and the
    // paragraph mode a book asks for.
    const LoadedBook& Loaded() const { return loaded_; }

private:
    ConvertOptions options_;
    BookRequest request_;
    LoadedBook loaded_;
    std::int64_t pagesWritten_ = 0;
    bool layoutAhead_ = true;
};
