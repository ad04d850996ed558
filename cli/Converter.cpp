#include "cli/Converter.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "cli/PageList.h"
#include "cli/PageWriter.h"
#include "cli/UsageError.h"
#include "core/base/Exceptions.h"
#include "core/base/TextFileCheck.h"
#include "core/i18n/Tr.h"
#include "core/pages/PageFileHandler.h"
#include "core/pages/XtcBook.h"
#include "core/plan/BookPlan.h"
#include "core/preview/ChapterPages.h"
#include "core/preview/PageIndex.h"
#include "core/render/PageLayout.h"
#include "core/text/StringList.h"

namespace {

// Ends a run of --pages once its last page is written.
struct LastListedPageDone {};

// The title and author a one-file book carries: the book's own, or the file's name without its
// folder and extension for a text (or a book that names no title).
BookContents ContentsOf(const BookPlan& plan) {
    BookContents contents;
    contents.author = plan.loaded.author;
    contents.title = plan.title;
    return contents;
}

}  // namespace

std::int64_t Converter::Run(const Sinks& sinks) {
    std::optional<PageList> listed;
    if (options_.pages) listed = PageList::Parse(*options_.pages);
    if (!IsTextFileToConvert(options_.textFile, StreamTexts::accepted))
        throw UsageError::NotATextFile(options_.textFile);
    if (!IsExistingFolder(options_.outputDir)) throw UsageError::NotAFolder(options_.outputDir);

    TStringList lines;
    const BookPlan plan = PlanBook(lines, options_.textFile, request_, BookReading::Convert);
    loaded_ = plan.loaded;
    if (sinks.note)
        for (const std::string& note : loaded_.notes) sinks.note(note);

    const OutputOptions output = options_.output.output;
    const bool oneFile = IsOneFileFormat(output.format);
    // Nothing changes the text during the run, and the handler takes pages from any thread.
    // Pages written a file each already share the cores with the writer's thread.
    const bool layoutAhead = layoutAhead_ && oneFile;
    PageWriter writer(64, PageEncoderFor(output));
    PageSinks pageSinks;
    pageSinks.stopRequested = sinks.stopRequested;
    pageSinks.save = [&](const TBitmap& page, const std::string& path) { writer.Save(page, path); };
    PageFileHandler handler(options_.prefix, options_.outputDir, std::move(pageSinks), output);
    BookContents contents = ContentsOf(plan);
    // The page each chapter begins on, for a book that lists them, comes from an index built on
    // a thread of its own beside the run: the book needs it only once its pages are done.
    // A framed book's plan has already found every page's start for its status lines.
    PageIndex chapterPages;
    const bool listsChapters = CarriesChapters(output.format) && !loaded_.chapters.empty();
    const SharedStatusFacts& framed = plan.params.frame.facts;
    if (listsChapters && !framed)
        chapterPages.Start(std::shared_ptr<const TStrings>(&lines, [](const TStrings*) {}), plan.params);
    std::int64_t pagesLaidOut = 0;
    bool listedPageLaidOut = false;
    const auto onPage = [&](std::int64_t numPage, int percentText, TBitmap& bmp) {
        pagesLaidOut = numPage + 1;
        if (listed && !listed->Contains(numPage)) {
            // The pages before the listed ones take as long to lay out, and a stop should not
            // wait for them.
            if (sinks.stopRequested && sinks.stopRequested()) throw EAbort();
            return;
        }
        listedPageLaidOut = true;
        handler.HandlePage(numPage, percentText, bmp);
        if (sinks.progress) sinks.progress(oneFile ? handler.PagesWritten() : writer.Written(), percentText);
        if (listed && numPage >= listed->Last()) throw LastListedPageDone{};
    };
    std::exception_ptr failure;
    try {
        PageLayout(plan.params).Run(lines.Text(), layoutAhead, onPage);
    } catch (const LastListedPageDone&) {
    } catch (...) {
        failure = std::current_exception();
    }
    // A list that names no page the book has writes nothing and says so, rather than put a book
    // of no pages over one written before.
    if (!failure && listed && !listedPageLaidOut) {
        failure = std::make_exception_ptr(Exception(
            TrN("There is no page %1: the book has %2 page", "There is no page %1: the book has %2 pages",
                pagesLaidOut, {std::to_string(listed->First()), std::to_string(pagesLaidOut)})));
    }
    // Whatever ended the run, the pages laid out before it are written; a page that could
    // not be written outweighs a stop.
    try {
        writer.Finish();
    } catch (...) {
        failure = std::current_exception();
    }
    // A book is written only whole, after a run that ended well.
    bool bookWritten = false;
    if (!failure) {
        try {
            if (listsChapters && framed) {
                contents.chapters = ChaptersOnPages(lines, loaded_.chapters, [&](std::int64_t position) {
                    return PageHolding(framed->pageStarts, position);
                });
            } else if (listsChapters) {
                chapterPages.WaitUntilDone();
                if (const std::exception_ptr indexFailure = chapterPages.Failure())
                    std::rethrow_exception(indexFailure);
                contents.chapters = ChaptersOnPages(lines, loaded_.chapters, [&](std::int64_t position) {
                    return chapterPages.PageHolding(position);
                });
            }
            handler.SetContents(std::move(contents));
            handler.Finish();
            bookWritten = true;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    pagesWritten_ = !oneFile ? writer.Written() : bookWritten ? handler.PagesWritten() : 0;
    if (!failure) return pagesWritten_;
    try {
        std::rethrow_exception(failure);
    } catch (const EPageLimit& e) {
        throw Exception(Tr("%1; --split N writes it as volumes of N pages", {e.Message()}));
    }
}
