#include "cli/BatchOptions.h"
#include "core/i18n/Tr.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <memory>
#include <string>
#include <utility>

namespace {

// Characters, not bytes, of a UTF-8 text: what a terminal's columns count.
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// CLI11's words inside an option's value, "INT:INT in [1 - 1024]" or "TEXT:{ru,en}", worded like
// the rest of the help; the value names the program gives (ENCODING, OUTPUT_DIR) and the values
// themselves stay as they are typed.
std::string WordedTypeName(const std::string& type) {
    static const char* const kWords[] = {TR_NOOP("TEXT"),  TR_NOOP("INT"),         TR_NOOP("UINT"),
                                         TR_NOOP("FLOAT"), TR_NOOP("NONNEGATIVE"), TR_NOOP("POSITIVE"),
                                         TR_NOOP("AND"),   TR_NOOP("OR"),          TR_NOOP("NOT")};
    std::string worded;
    std::size_t at = 0;
    while (at < type.size()) {
        if (type[at] == '{' || type[at] == '[') {
            // A list of values or a range: typed as they are, but " in " before a range is a word.
            const std::size_t end = type.find(type[at] == '{' ? '}' : ']', at);
            const std::size_t stop = end == std::string::npos ? type.size() : end + 1;
            worded.append(type, at, stop - at);
            at = stop;
            continue;
        }
        std::size_t end = at;
        while (end < type.size() &&
               (std::isalnum(static_cast<unsigned char>(type[end])) != 0 || type[end] == '_'))
            ++end;
        if (end == at) {
            worded += type[at++];
            continue;
        }
        const std::string word = type.substr(at, end - at);
        std::string replacement = word;
        if (word == "in")
            replacement = TrC("a value's range", "in", {});
        else
            for (const char* known : kWords)
                if (word == known) replacement = Tr(known);
        worded += replacement;
        at = end;
    }
    return worded;
}

class UsageFormatter : public CLI::Formatter {
public:
    // OUTPUT_DIR is taken by hand (see TakeOutputDir), yet it is no less required than BOOK.
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        const std::string optional = "[OUTPUT_DIR]";
        if (const auto at = usage.find(optional); at != std::string::npos)
            usage.replace(at, optional.size(), "OUTPUT_DIR");
        return usage;
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        std::string opts = CLI::Formatter::make_option_opts(option);
        const std::string type = " " + get_label(option->get_type_name());
        if (option->get_option_text().empty() && !option->get_type_name().empty() && opts.rfind(type, 0) == 0)
            opts.replace(0, type.size(), " " + WordedTypeName(get_label(option->get_type_name())));
        return opts;
    }

    // As CLI11 lays an option out, with the descriptions' column found by characters: padded by
    // bytes, a Cyrillic value name would push its description to the right.
    std::string make_option(const CLI::Option* option, bool positional) const override {
        const std::size_t width = get_column_width();
        const std::string name = "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        const std::size_t columns = Columns(name);
        std::string out = name;
        if (columns >= width && !description.empty())
            out += "\n" + std::string(width, ' ');
        else if (columns < width)
            out += std::string(width - columns, ' ');
        for (const char c : description) {
            out += c;
            if (c == '\n') out += std::string(width, ' ');
        }
        return out + "\n";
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
