/*
 * Converts a list of books on several worker threads while the calling thread reports how far they
 * have got. Each worker runs one book at a time through its own Converter and posts an Outcome
 * under the queue's lock. The calling thread wakes at intervals, copies the totals and the new
 * failures under that lock, and passes them to the sinks. Once the workers are joined, the
 * outcomes are folded into a Summary in book order.
 */
#include "cli/Batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "cli/Converter.h"
#include "cli/JobQueue.h"
#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"
#include "core/pages/PageFile.h"

namespace {

constexpr std::chrono::milliseconds kStatusInterval{200};

}  // namespace

// With neither error nor stopped set, the book was converted to its end.
struct Batch::Outcome {
    std::int64_t pages = 0;
    std::optional<std::string> error;
    bool stopped = false;
    std::vector<std::string> notes;
};

// A job count of zero or less becomes 1, so Run has no workers only when there are no books.
Batch::Batch(ConvertOptions options, BookRequest request, std::string outputDir, int jobs)
    : options_(std::move(options)),
      request_(std::move(request)),
      outputDir_(std::move(outputDir)),
      jobs_(std::max(jobs, 1)) {}

Batch::Outcome Batch::ConvertOne(const ShelfBook& book, const std::function<bool()>& stopRequested,
                                 std::function<void(std::int64_t pages)> pagesWritten) const {
    Outcome outcome;
    ConvertOptions options = options_;
    options.textFile = book.source;
    options.outputDir = PageFilePath(outputDir_, book.folder);
    // The folder is made only for a book that is begun, and taken away again when the book
    // failed before its first page, so a failure leaves nothing behind.
    bool made = ::mkdir(options.outputDir.c_str(), 0777) == 0;
    // A folder that already exists is used as it is, but made stays false, so the clean-up below
    // leaves it alone.
    if (!made && errno != EEXIST) {
        outcome.error = Tr("Cannot create folder %1", {options.outputDir});
        return outcome;
    }
    Converter converter(options, request_);
    // This follows the job setting, not the number of books: one book run with four jobs still
    // goes without it.
    converter.SetLayoutAhead(jobs_ == 1);
    Converter::Sinks sinks;
    sinks.stopRequested = stopRequested;
    sinks.progress = [&](std::int64_t pages, int) { pagesWritten(pages); };
    try {
        outcome.pages = converter.Run(sinks);
    } catch (const EAbort&) {
        outcome.stopped = true;
    } catch (const Exception& e) {
        outcome.error = e.Message();
    } catch (const std::bad_alloc&) {
        outcome.error = Tr("Out of memory");
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    // When Run throws, its return value is lost, so the pages written up to then are taken from
    // the converter.
    if (outcome.error || outcome.stopped) outcome.pages = converter.PagesWritten();
    outcome.notes = converter.Loaded().notes;
    if (made && outcome.pages == 0 && (outcome.error || outcome.stopped)) ::rmdir(options.outputDir.c_str());
    return outcome;
}

Batch::Summary Batch::Run(const std::vector<ShelfBook>& books, const Sinks& sinks) {
    const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(jobs_), books.size());
    std::atomic<bool> stop = false;
    // The first yes is latched, so every worker stops even if the sink would later answer no.
    // Several workers may call the sink at once.
    auto stopRequested = [&] {
        if (!stop.load(std::memory_order_relaxed) && sinks.stopRequested && sinks.stopRequested())
            stop.store(true, std::memory_order_relaxed);
        return stop.load(std::memory_order_relaxed);
    };

    // What the workers report, under the queue's lock.
    std::vector<std::optional<Outcome>> outcomes(books.size());
    std::vector<std::size_t> newFailures;
    BatchStatus status;
    status.booksTotal = books.size();
    std::int64_t finishedPages = 0;
    // Pages of the books being converted, one counter a worker, read without the lock.
    auto livePages = std::make_unique<std::atomic<std::int64_t>[]>(std::max<std::size_t>(workers, 1));

    JobQueue queue(books.size(), workers);
    const auto convert = [&](std::size_t slot, std::size_t index) {
        Outcome outcome;
        try {
            outcome = ConvertOne(books[index], stopRequested, [&, slot](std::int64_t pages) {
                livePages[slot].store(pages, std::memory_order_relaxed);
            });
        } catch (const std::exception& e) {
            // Whatever escapes a book (memory to copy a name, ...) ends that book alone.
            outcome.error = e.what();
        }
        // Clearing the live counter and adding to finishedPages must share one locked step. With
        // 40 finished pages and 12 live, the total stays 52; split apart, a reader could see 40 or
        // 64.
        queue.Report([&] {
            livePages[slot].store(0, std::memory_order_relaxed);
            finishedPages += outcome.pages;
            if (!outcome.stopped) ++status.booksDone;
            if (outcome.error) {
                ++status.booksFailed;
                newFailures.push_back(index);
            }
            outcomes[index] = std::move(outcome);
        });
    };
    // Fewer threads than asked for still convert every book.
    if (queue.Start(convert, stopRequested) == 0 && workers > 0)
        throw Exception(Tr("Cannot start a thread to convert the books"));

    // The body still runs after Wait returns false, so the last failures and the final status
    // reach the sinks.
    for (bool running = true; running;) {
        std::vector<std::size_t> failures;
        BatchStatus now;
        running = queue.Wait(kStatusInterval, [&] {
            failures.swap(newFailures);
            now = status;
            now.pages = finishedPages;
            for (std::size_t slot = 0; slot < workers; ++slot)
                now.pages += livePages[slot].load(std::memory_order_relaxed);
        });
        // The sinks run after Wait has returned, so a slow one doesn't hold up reporting workers.
        // The outcome was stored in the same report that listed its index.
        if (sinks.failed)
            for (const std::size_t index : failures)
                sinks.failed({books[index].source, *outcomes[index]->error});
        if (sinks.progress) sinks.progress(now);
    }
    queue.Join();

    BatchStatus done = status;
    done.pages = finishedPages;
    return SummaryOf(books, outcomes, done, stop.load());
}

// Of five books with one converted, one failed, one cut short and two without an outcome,
// booksDone is 2, cutShort has one entry and notBegun is 2.
Batch::Summary Batch::SummaryOf(const std::vector<ShelfBook>& books,
                                const std::vector<std::optional<Outcome>>& outcomes,
                                const BatchStatus& status, bool stopped) {
    Summary summary;
    summary.status = status;
    summary.stopped = stopped;
    for (std::size_t index = 0; index < books.size(); ++index) {
        const auto& outcome = outcomes[index];
        if (outcome) summary.notes.insert(summary.notes.end(), outcome->notes.begin(), outcome->notes.end());
        if (!outcome)
            ++summary.notBegun;
        else if (outcome->stopped)
            summary.cutShort.push_back(books[index].source);
        else if (outcome->error)
            summary.failures.push_back({books[index].source, *outcome->error});
    }
    return summary;
}
