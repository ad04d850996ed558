// folimar-convert: a text file to numbered one-bit pages (BMP and other formats) from the command line.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <string>

#include "cli/BookCommands.h"
#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "cli/StoredSettingsOptions.h"
#include "cli/TerminalProgress.h"
#include "cli/UsageError.h"
#include "core/base/Exceptions.h"
#include "core/settings/SettingsStore.h"

namespace {

constexpr const char* kProgram = "folimar-convert";
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

// Ctrl-C stops between two pages, so that no page file is left half written.
void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

// --show and --check: no page file is written and no output folder is needed.
int LookAtBook(const ConvertOptions& options) {
    try {
        if (options.show >= 0) {
            ShowPage(options, options.show, stdout);
            return 0;
        }
        return CheckBook(options, stdout) ? 0 : kFailed;
    } catch (const std::exception& e) {
        PrintError(e.what());
        // For --check, 1 says that some character cannot be drawn and nothing else.
        return options.check ? kBadUsage : kFailed;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ConvertOptions options;
    CLI::App app("Turns a plain text file into numbered one-bit pages for small screens.", kProgram);
    app.set_version_flag("--version", std::string(kProgram) + " " + FOLIMAR_VERSION);
    options.Declare(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        PrintError(std::string(e.what()) + " (see --help)");
        return kBadUsage;
    }
    if (options.useSettings) {
        try {
            TSettingsStore store;
            TakeStoredSettings(options, app, store);
        } catch (const Exception& e) {
            PrintError(e.Message());
            return kFailed;
        }
    }

    try {
        ApplyOutputOptions(options, app);
    } catch (const UsageError& e) {
        PrintError(e.Message());
        return kBadUsage;
    }
    if (options.show >= 0 || options.check) return LookAtBook(options);
    if (app.get_option("OUTPUT_DIR")->count() == 0) {
        PrintError("OUTPUT_DIR is required (see --help)");
        return kBadUsage;
    }

    CatchInterrupts();
    TerminalProgress progress(stderr, !options.quiet && isatty(STDERR_FILENO));
    Converter::Sinks sinks;
    sinks.stopRequested = [] { return interrupted != 0; };
    sinks.progress = [&](std::int64_t pages, int percent) { progress.Update(pages, percent); };

    Converter converter(options);
    std::int64_t pages = 0;
    try {
        pages = converter.Run(sinks);
    } catch (const UsageError& e) {
        progress.Finish();
        PrintError(e.Message());
        return kBadUsage;
    } catch (const EAbort&) {
        progress.Finish();
        PrintError("stopped after " + std::to_string(converter.PagesWritten()) + " pages written to " +
                   options.outputDir);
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
        std::printf("%lld page%s written to %s\n", static_cast<long long>(pages), pages == 1 ? "" : "s",
                    options.outputDir.c_str());
    return 0;
}
