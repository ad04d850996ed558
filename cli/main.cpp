// folimar-convert: a text file to numbered one-bit pages (BMP and other formats) from the command line.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Batch.h"
#include "cli/BatchOptions.h"
#include "cli/BatchProgress.h"
#include "cli/BookCommands.h"
#include "cli/BookShelf.h"
#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "cli/ParseErrorText.h"
#include "cli/StoredSettingsOptions.h"
#include "cli/TerminalProgress.h"
#include "cli/UsageError.h"
#include "core/base/Exceptions.h"
#include "core/base/Processors.h"
#include "core/base/TextFileCheck.h"
#include "core/books/BookError.h"
#include "core/i18n/Language.h"
#include "core/i18n/Tr.h"
#include "core/settings/SettingsStore.h"

namespace {

constexpr const char* kProgram = "folimar-convert";
// Exit statuses: 1 for work that failed or was stopped, 2 for a command line that cannot be used.
// --check uses them differently, see LookAtBook.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Read by the threads that convert books; a lock-free atomic is safe in a signal handler.
std::atomic<bool> interrupted = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// Only raises the flag; the conversions ask for it through stopRequested. Nothing clears it, so a
// stop holds for the rest of the run.
void OnInterrupt(int) {
    interrupted = true;
}

// Ctrl-C stops between two pages, so that no page file is left half written.
void CatchInterrupts() {
    // The empty braces zero the flags: the handler stays installed after the first signal, so a
    // second Ctrl-C just sets the flag again, and a blocking system call may return early with
    // EINTR.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The words CLI11 puts into --help around the options' own descriptions.
void WordHelpLabels(CLI::FormatterBase& formatter) {
    formatter.label("Usage", Tr("Usage"));
    formatter.label("OPTIONS", Tr("OPTIONS"));
    formatter.label("Positionals", Tr("Positionals"));
    formatter.label("REQUIRED", Tr("REQUIRED"));
    formatter.label("Excludes", Tr("Excludes"));
    formatter.label("Needs", Tr("Needs"));
    formatter.label("TEXT", Tr("TEXT"));
    formatter.label("INT", Tr("INT"));
    formatter.label("UINT", Tr("UINT"));
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

// --show, --check and --fit: no page file is written and no output folder is needed.
int LookAtBook(const ConvertOptions& options, const BookRequest& request) {
    try {
        if (options.fit) return FitBook(options, request, stdout) ? 0 : kFailed;
        if (options.show >= 0) {
            ShowPage(options, request, options.show, stdout);
            return 0;
        }
        return CheckBook(options, request, stdout) ? 0 : kFailed;
    } catch (const EBookError& e) {
        // A book that cannot be read fails as its conversion would: it is no bad usage.
        PrintError(e.Message());
        return kFailed;
    } catch (const std::exception& e) {
        PrintError(e.what());
        // For --check, 1 says that some character cannot be drawn and nothing else.
        return options.check ? kBadUsage : kFailed;
    }
}

int ConvertOneBook(const ConvertOptions& options, const BookRequest& request) {
    TerminalProgress progress(stderr, !options.quiet && isatty(STDERR_FILENO));
    Converter::Sinks sinks;
    sinks.stopRequested = [] { return interrupted.load(); };
    sinks.progress = [&](std::int64_t pages, int percent) { progress.Update(pages, percent); };
    // Said before the first page, while the progress line is not yet drawn.
    sinks.note = [](const std::string& note) { PrintError(note); };

    Converter converter(options, request);
    std::int64_t pages = 0;
    try {
        pages = converter.Run(sinks);
    } catch (const UsageError& e) {
        progress.Finish();
        PrintError(e.Message());
        return kBadUsage;
    } catch (const EAbort&) {
        progress.Finish();
        const std::int64_t written = converter.PagesWritten();
        PrintError(TrN("stopped after %1 page written to %2", "stopped after %1 pages written to %2", written,
                       {std::to_string(written), options.outputDir}));
        return kFailed;
    } catch (const Exception& e) {
        progress.Finish();
        PrintError(e.Message());
        return kFailed;
    } catch (const std::exception& e) {
        progress.Finish();
        PrintError(e.what());
        return kFailed;
    }
    progress.Finish();
    if (!options.quiet)
        std::printf("%s\n", TrN("%1 page written to %2", "%1 pages written to %2", pages,
                                {std::to_string(pages), options.outputDir})
                                .c_str());
    return 0;
}

std::string Books(std::size_t count) {
    return TrN("%1 book", "%1 books", static_cast<long long>(count), {std::to_string(count)});
}

std::string Pages(std::int64_t count) {
    return TrN("%1 page", "%1 pages", count, {std::to_string(count)});
}

// Many books: each into a subfolder of the output folder, several at a time.
int ConvertManyBooks(const ConvertOptions& options, const BookRequest& request,
                     const BatchOptions& batchOptions) {
    if (!IsExistingFolder(batchOptions.outputDir)) {
        PrintError(UsageError::NotAFolder(batchOptions.outputDir).what());
        return kBadUsage;
    }
    BookShelf shelf(batchOptions.recursive);
    for (const auto& book : batchOptions.books) shelf.Add(book);
    std::vector<BookFailure> failures = shelf.Failures();
    for (const auto& failure : failures) PrintError(failure.book + ": " + failure.message);
    if (shelf.Books().empty()) {
        if (!failures.empty()) return kFailed;
        PrintError(UsageError::NotATextFile(batchOptions.books.front()).what());
        return kBadUsage;
    }

    BatchProgress progress(stderr, !options.quiet && isatty(STDERR_FILENO));
    Batch::Sinks sinks;
    sinks.stopRequested = [] { return interrupted.load(); };
    sinks.progress = [&](const BatchStatus& status) { progress.Update(status); };
    sinks.failed = [&](const BookFailure& failure) {
        progress.Clear();
        PrintError(failure.book + ": " + failure.message);
    };
    Batch batch(options, request, batchOptions.outputDir,
                batchOptions.jobs > 0 ? batchOptions.jobs : UsableProcessors());
    Batch::Summary summary;
    try {
        summary = batch.Run(shelf.Books(), sinks);
    } catch (const std::exception& e) {
        progress.Clear();
        PrintError(e.what());
        return kFailed;
    }
    progress.Clear();

    const BatchStatus& status = summary.status;
    const std::size_t converted = status.booksDone - status.booksFailed;
    if (!options.quiet)
        std::printf("%s\n", Tr("%1 of %2 converted, %3 written to %4",
                               {Books(converted), std::to_string(status.booksTotal), Pages(status.pages),
                                batchOptions.outputDir})
                                .c_str());
    for (const std::string& note : summary.notes) PrintError(note);
    failures.insert(failures.end(), summary.failures.begin(), summary.failures.end());
    if (!failures.empty()) {
        PrintError(TrN("%1 book failed:", "%1 books failed:", static_cast<long long>(failures.size()),
                       {std::to_string(failures.size())}));
        for (const auto& failure : failures)
            std::fprintf(stderr, "  %s: %s\n", failure.book.c_str(), failure.message.c_str());
    }
    if (summary.stopped) {
        const std::string stopped = Tr("stopped; %1 cut short, %2 not begun",
                                       {Books(summary.cutShort.size()), std::to_string(summary.notBegun)});
        PrintError(stopped + (summary.cutShort.empty() ? "" : ":"));
        for (const auto& book : summary.cutShort) std::fprintf(stderr, "  %s\n", book.c_str());
    }
    return failures.empty() && !summary.stopped ? 0 : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the options are declared: their descriptions are --help's text.
    try {
        SetLanguage(LanguageFromArguments(argc, argv));
    } catch (const Exception& e) {
        PrintError(e.Message());
        return kBadUsage;
    }
    ConvertOptions options;
    BatchOptions batchOptions;
    // With --fit, --show takes no page number: it draws the worst page of the best setting.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--fit") != arguments.end())
        std::replace(arguments.begin(), arguments.end(), std::string("--show"), std::string("--show-worst"));
    std::reverse(arguments.begin(), arguments.end());
    CLI::App app(Tr("Turns texts and books (TXT, FictionBook, EPUB) into numbered pages for small screens."),
                 kProgram);
    app.option_defaults()->group(Tr("Options"));
    app.set_help_flag("-h,--help", Tr("Print this help message and exit"));
    app.set_version_flag("--version", std::string(kProgram) + " " + FOLIMAR_VERSION,
                         Tr("Display program version information and exit"));
    std::string language;
    app.add_option("--lang", language, Tr("the language of every message: ru or en (default: the locale's)"))
        ->check(CLI::IsMember({"ru", "en"}));
    batchOptions.Declare(app);
    options.Declare(app);
    WordHelpLabels(*app.get_formatter());
    try {
        app.parse(arguments);
        // --show, --check and --fit look at one book and write nothing: they need no output folder.
        if (!options.LooksOnly()) batchOptions.TakeOutputDir();
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        PrintError(Tr("%1 (see --help)", {ParseErrorText(e.what())}));
        return kBadUsage;
    }
    if (options.useSettings) {
        try {
            SettingsStore store;
            for (const std::string& notice : TakeStoredSettings(options, app, store)) PrintError(notice);
        } catch (const Exception& e) {
            PrintError(e.Message());
            return kFailed;
        }
    }

    // What the options ask of a conversion, made once: every book of a run, and --show, --check
    // and --fit, read by the same request, and an option that cannot be had is refused once,
    // as bad usage, before any book is read.
    BookRequest request;
    try {
        ApplyOutputOptions(options, app);
        request = RequestOf(options);
    } catch (const UsageError& e) {
        PrintError(e.Message());
        return kBadUsage;
    } catch (const Exception& e) {
        PrintError(e.Message());
        // For --check, 1 says that some character cannot be drawn and nothing else.
        return options.check ? kBadUsage : kFailed;
    }
    if (options.LooksOnly()) {
        if (batchOptions.books.size() != 1) {
            PrintError(Tr("--show, --check and --fit take one TEXT_FILE and no OUTPUT_DIR (see --help)"));
            return kBadUsage;
        }
        options.textFile = batchOptions.books.front();
        return LookAtBook(options, request);
    }

    CatchInterrupts();
    if (!batchOptions.SingleBook()) return ConvertManyBooks(options, request, batchOptions);
    options.textFile = batchOptions.books.front();
    options.outputDir = batchOptions.outputDir;
    return ConvertOneBook(options, request);
}
