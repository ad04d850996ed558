#include "cli/BatchOptions.h"
#include "core/i18n/Tr.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <utility>

namespace {

// OUTPUT_DIR is taken by hand (see TakeOutputDir), yet it is no less required than BOOK.
class UsageFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        const std::string optional = "[OUTPUT_DIR]";
        if (const auto at = usage.find(optional); at != std::string::npos)
            usage.replace(at, optional.size(), "OUTPUT_DIR");
        return usage;
    }
};

}  // namespace

void BatchOptions::Declare(CLI::App& app) {
    app.formatter(std::make_shared<UsageFormatter>());
    app.add_option(
           "BOOK", books,
           Tr("A book (a text, FictionBook or EPUB file), or a folder of them (its *.txt, *.fb2, *.fb2.zip "
              "and *.epub files). With more than one book, each book's pages go to a subfolder of "
              "OUTPUT_DIR named after the book"))
        ->type_name("TEXT_FILE|FOLDER")
        ->required();
    // Declared for the help alone: BOOK takes every name given, and the last one becomes the
    // output folder (see TakeOutputDir), so that options may follow the names as they always could.
    app.add_option("OUTPUT_DIR", outputDir, Tr("The existing folder the page files go to (REQUIRED)"));
    app.add_flag("-r,--recursive", recursive, Tr("Take the books of subfolders of a folder too"));
    app.add_option("-j,--jobs", jobs, Tr("Convert N books at a time (default: one for every processor)"))
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
}

bool BatchOptions::SingleBook() const {
    struct stat info {};
    return books.size() == 1 && !(::stat(books.front().c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

void BatchOptions::TakeOutputDir() {
    if (books.size() < 2) throw CLI::RequiredError("OUTPUT_DIR");
    outputDir = std::move(books.back());
    books.pop_back();
}
