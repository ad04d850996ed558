#include "cli/BatchOptions.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <utility>

void BatchOptions::Declare(CLI::App& app) {
    app.add_option("BOOK", books,
                   "A text file, or a folder of them (its *.txt files). With more than one book, each "
                   "book's pages go to a subfolder of OUTPUT_DIR named after the book")
        ->type_name("TEXT_FILE|FOLDER")
        ->required();
    // Declared for the help alone: BOOK takes every name given, and the last one becomes the
    // output folder (see TakeOutputDir), so that options may follow the names as they always could.
    app.add_option("OUTPUT_DIR", outputDir, "The existing folder the page files go to (REQUIRED)");
    app.add_flag("-r,--recursive", recursive, "Take the books of subfolders of a folder too");
    app.add_option("-j,--jobs", jobs, "Convert N books at a time (default: one for every processor)")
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
