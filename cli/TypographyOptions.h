#pragma once

#include <string>

struct PageParams;
class SettingsStore;

namespace CLI {
class App;
}

// The book typography of a run: paragraphs, indent, gap, hyphenation, justified lines. The
// defaults are the plain layout's.
struct TypographyOptions {
    std::string paragraphs = "none";
    int indent = -1;  // pixels; negative: two blanks
    int paragraphGap = 0;
    std::string hyphenate;  // a language or a dictionary file; empty: none
    bool justify = false;
    int widows = 0;  // lines; 0: off
    int orphans = 0;

    // Declares --paragraphs, --indent, --paragraph-gap, --hyphenate, --justify, --widows,
    // --orphans and
    // --list-languages (which prints the installed dictionaries and ends the program).
    void Declare(CLI::App& app);
    // Sets them on the page parameters. Throws UsageError with the line to show for a language
    // or dictionary that cannot be had.
    void ApplyTo(PageParams& params) const;
    // Takes the values stored under the `Book` key beside the window's for every option not
    // given on the command line; values that do not read are left at their defaults. A stored
    // dictionary that cannot be had leaves hyphenation off, as in the window; the line saying
    // why is returned (empty when there is none).
    std::string TakeStored(const CLI::App& app, SettingsStore& store);
};
