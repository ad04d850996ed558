/*
 * Takes the pages of a run one by one and sees each to disk. A page is reduced to ink and paper
 * where needed, previewed, then either stored as its own file or added to a book made on first
 * use. A book's run numbers are noted as stretches, which Finish uses to move the chapters onto
 * the book's own pages before committing. Finish has to follow the last page: it lets go of the
 * book, and a later page would begin another.
 */
#include "core/pages/PageFileHandler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/pages/BookFile.h"
#include "core/pages/PageFile.h"
#include "core/pages/PageOutput.h"

namespace {

// Often enough for a window to stay responsive, rare enough to cost nothing per page.
constexpr std::chrono::microseconds kInputInterval{1'000'000 / 60};

}  // namespace

PageFileHandler::PageFileHandler(std::string prefix, std::string folder, PageSinks sinks,
                                 OutputOptions output)
    : prefix_(std::move(prefix)), folder_(std::move(folder)), sinks_(std::move(sinks)), output_(output) {}

// Defined here, where BookFile is a complete type; the header only declares it, and the unique_ptr
// could not delete it there.
PageFileHandler::~PageFileHandler() = default;

BookFile& PageFileHandler::Book() {
    if (!book_) {
        lastPath_ = PageFilePath(folder_, BookFileName(prefix_, output_.format));
        book_ = MakeBookFile(output_, lastPath_, prefix_);
    }
    return *book_;
}

void PageFileHandler::Finish() {
    if (!IsOneFileFormat(output_.format)) return;
    Book().SetContents(ContentsOnBookPages());
    Book().Commit();
    book_.reset();
}

BookContents PageFileHandler::ContentsOnBookPages() const {
    // One unbroken stretch from page 0 has equal run and book numbers, so no chapter needs moving.
    if (bookStretches_.size() <= 1 && (bookStretches_.empty() || bookStretches_.front().first == 0))
        return contents_;
    BookContents contents = contents_;
    contents.chapters.clear();
    const std::vector<BookChapter>& chapters = contents_.chapters;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // A chapter's text runs on to where the next one of its level or above begins.
        std::int64_t end = std::numeric_limits<std::int64_t>::max();
        for (std::size_t next = i + 1; next < chapters.size(); ++next) {
            if (chapters[next].level <= chapters[i].level) {
                // A chapter that starts on the same page as the next still gets that page: with
                // both on 7, end is 8, since 7 would make the range empty.
                end = std::max(chapters[next].firstPage, chapters[i].firstPage + 1);
                break;
            }
        }
        if (const auto page = BookPageWithin(chapters[i].firstPage, end)) {
            BookChapter chapter = chapters[i];
            chapter.firstPage = *page;
            contents.chapters.push_back(std::move(chapter));
        }
    }
    return contents;
}

// Relies on the stretches rising in run number. Run pages 5, 6, 9 and 10 make the stretches (5, 0)
// and (9, 2); for [7, 12) the first ends too early and is passed over, and the second gives run
// page 9, which is book page 2. For [7, 9) there is none.
std::optional<std::int64_t> PageFileHandler::BookPageWithin(std::int64_t first, std::int64_t end) const {
    for (std::size_t i = 0; i < bookStretches_.size(); ++i) {
        const auto [number, page] = bookStretches_[i];
        const std::int64_t pages =
            (i + 1 < bookStretches_.size() ? bookStretches_[i + 1].second : pagesWritten_) - page;
        if (number + pages <= first) continue;
        const std::int64_t at = std::max(first, number);
        if (at >= end) return std::nullopt;
        return page + (at - number);
    }
    return std::nullopt;
}

void PageFileHandler::ProcessPendingInput() {
    if (!sinks_.processPendingInput) return;
    const auto now = std::chrono::steady_clock::now();
    if (lastInput_ && now - *lastInput_ < kInputInterval) return;
    sinks_.processPendingInput();
    // Read again after the call, so that time spent handling input does not count towards the
    // interval.
    lastInput_ = std::chrono::steady_clock::now();
}

bool PageFileHandler::MaskKeepsBrushAsPaper(const TBitmap& bmp, TColor paper) {
    if (bmp.PixelFormat() != TPixelFormat::pf4bit) return false;
    const MaskColours colours{bmp.Canvas().Brush().Color, bmp.Canvas().Font().Color(), paper};
    if (!maskKept_ || maskKept_->first != colours)
        maskKept_.emplace(colours, bmp.MaskKeepsBrushAsPaper(paper));
    return maskKept_->second;
}

void PageFileHandler::HandlePage(std::int64_t numPage, int percentText, TBitmap& bmp) {
    if (sinks_.progress) sinks_.progress(percentText);
    ProcessPendingInput();
    // Asked after the pending input, so a stop which that input brings about already holds for
    // this page.
    if (sinks_.stopRequested && sinks_.stopRequested()) throw EAbort();

    bmp.SetHandleType(TBitmapHandleType::bmDIB);
    const TColor paper = bmp.Canvas().Brush().Color;
    // A one-file book only packs its pages, and the packer reads ink and paper from a four-bit
    // page as well: when nobody shows the page and the one-bit mask would keep the brush's
    // pixels as paper, the page goes in as it is, which spares a pass over all its pixels.
    // A grey page is written with its levels.
    const bool grey = bmp.PixelFormat() == TPixelFormat::pfGrey;
    if (!grey && !(IsOneFileFormat(output_.format) && !sinks_.preview && MaskKeepsBrushAsPaper(bmp, paper))) {
        bmp.SetPixelFormat(TPixelFormat::pf1bit);
        bmp.Mask(paper);
    }
    bmp.SetTransparent(true);
    if (sinks_.preview) sinks_.preview(bmp);

    if (IsOneFileFormat(output_.format)) {
        Book().AddPage(bmp);
        // lastBookPage_ starts at -1, so a first page 0 looks like a continuation; the test for an
        // empty list still opens its stretch. pagesWritten_, not yet raised, is this page's place
        // in the book.
        if (numPage != lastBookPage_ + 1 || bookStretches_.empty())
            bookStretches_.emplace_back(numPage, pagesWritten_);
        lastBookPage_ = numPage;
        ++pagesWritten_;
        return;
    }
    const std::string subfolder = PageSubfolder(numPage, output_);
    if (subfolder != lastSubfolder_) {
        const std::string path = PageFilePath(folder_, subfolder);
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) throw EFCreateError(path, errno);
        // Noted only once the folder is there, so after a failed mkdir the next page tries again.
        lastSubfolder_ = subfolder;
    }
    lastPath_ = PageOutputPath(folder_, prefix_, numPage, output_);
    if (sinks_.save)
        sinks_.save(bmp, lastPath_);
    else
        WritePageFile(EncodePage(bmp, output_, lastPath_), lastPath_);
    ++pagesWritten_;
}
