#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/gfx/Color.h"
#include "core/pages/BookContents.h"
#include "core/pages/OutputOptions.h"

class BookFile;
class TBitmap;

// What a front end lends the page handler: where progress goes, how it lets its own input be
// handled, whether the user asked to stop, where the finished page is shown and how it is
// stored. Any may be empty: no progress, no input handling, never stop, no preview, saved at once.
struct PageSinks {
    std::function<void(int percent)> progress;
    std::function<void()> processPendingInput;
    std::function<bool()> stopRequested;
    std::function<void(const TBitmap& page)> preview;
    // Stores the reduced page under its path; empty: written at once in the output's format.
    std::function<void(const TBitmap& page, const std::string& path)> save;
};

// Turns each page of a run into a numbered page file in the output folder (a one-bit BMP
// unless the output options say otherwise), or into a page of the one book file of a one-file
// format. Hand it every page of a run (HandlePage), and call Finish when the run has ended well.
class PageFileHandler {
public:
    PageFileHandler(std::string prefix, std::string folder, PageSinks sinks, OutputOptions output = {});
    // A book never finished is removed, and an earlier book of its name left as it was.
    ~PageFileHandler();

    // For one page, in this order: progress; pending input (before the first page, then once
    // about 1/60 s has passed since the last time); EAbort when a stop was asked for, so the
    // page is neither shown nor written; reduce to one bit with the canvas brush colour as
    // the white background (a page of a one-file book that nobody is shown may go in with its
    // four bits, when they read as the same ink and paper); transparent; preview; save.
    // Throws EFCreateError or EWriteError when the file cannot be written. Per-page files go
    // to folder/[FFFF/]prefixNNNNN.ext, the subfolder made when its first page comes; pages of
    // a one-file format go into the book, which the save sink never sees.
    void HandlePage(std::int64_t numPage, int percentText, TBitmap& bmp);
    // Puts a one-file book in place under folder/prefix.ext (also a book of no pages); nothing
    // to do for per-page files. Throws EFCreateError or EStreamError naming the book.
    void Finish();
    // What a one-file book that has a place for them carries: title, author, chapters on the
    // run's page numbers. Any time before Finish. A book of some of the run's pages only
    // carries each chapter on the first of its pages that the chapter's text reaches, and
    // leaves out a chapter it holds no page of.
    void SetContents(BookContents contents) { contents_ = std::move(contents); }

    std::int64_t PagesWritten() const { return pagesWritten_; }
    // The path of the last page that reached the saving step, written or not; the book's path
    // for a one-file format.
    const std::string& LastPath() const { return lastPath_; }

private:
    // The colours a page's mask depends on.
    struct MaskColours {
        TColor brush;
        TColor ink;
        TColor transparent;
        bool operator==(const MaskColours&) const = default;
    };

    void ProcessPendingInput();
    BookFile& Book();
    // TBitmap::MaskKeepsBrushAsPaper, worked out again only when the colours change.
    bool MaskKeepsBrushAsPaper(const TBitmap& bmp, TColor paper);
    // The contents with each chapter on the one-file book's own pages.
    BookContents ContentsOnBookPages() const;
    // The book's first page whose number in the run is within [first, end), if it holds one.
    std::optional<std::int64_t> BookPageWithin(std::int64_t first, std::int64_t end) const;

    std::string prefix_;
    std::string folder_;
    PageSinks sinks_;
    OutputOptions output_;
    std::unique_ptr<BookFile> book_;
    BookContents contents_;
    // Where each stretch of consecutive run pages starts: its number in the run and its page
    // in the one-file book.
    std::vector<std::pair<std::int64_t, std::int64_t>> bookStretches_;
    std::int64_t lastBookPage_ = -1;
    std::string lastSubfolder_;
    std::int64_t pagesWritten_ = 0;
    std::string lastPath_;
    std::optional<std::chrono::steady_clock::time_point> lastInput_;
    std::optional<std::pair<MaskColours, bool>> maskKept_;
};
