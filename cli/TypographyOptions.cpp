/*
 * Carries the typography options from the command line to the page parameters. Declare binds each
 * option to a field, TakeStored then overwrites the fields whose options were not given, and
 * ApplyTo copies the fields out, so stored values count only if TakeStored runs before ApplyTo. A
 * dictionary that fails to load is an error in ApplyTo, but only a returned notice in TakeStored.
 */
#include "cli/TypographyOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/UsageError.h"
#include "core/base/Exceptions.h"
#include "core/i18n/LanguageName.h"
#include "core/i18n/Tr.h"
#include "core/render/PageParams.h"
#include "core/settings/BookSettings.h"
#include "core/settings/BookTypography.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/SettingsStore.h"
#include "core/typography/BookStyle.h"
#include "core/typography/Hyphenator.h"

namespace {

constexpr int kMaxPixels = BookTypography::kMaxPixels;

void ListLanguages() {
    const auto languages = Hyphenator::InstalledLanguages();
    // The hint goes to stderr, so stdout carries nothing but the tab-separated table, even when
    // that is empty.
    if (languages.empty())
        std::fprintf(stderr, "%s\n",
                     Tr("No hyphenation dictionaries in %1; install a Debian package such as hyphen-ru "
                        "or hyphen-en-us",
                        {Hyphenator::kDictionaryFolder})
                         .c_str());
    // The code is what --hyphenate takes, the name what a reader recognises.
    for (const auto& language : languages)
        std::printf("%s\t%s\t%s\n", language.name.c_str(), LanguageName(language.name).c_str(),
                    language.path.c_str());
}

}  // namespace

void TypographyOptions::Declare(CLI::App& app) {
    app.add_option("--paragraphs", paragraphs,
                   Tr("Paragraphs: none; lines (every line break ends one); blank (an empty line ends one); "
                      "auto (chosen from the text)"))
        ->check(CLI::IsMember({"none", "lines", "blank", "auto"}))
        ->capture_default_str();
    // The default of -1 lies outside the accepted range, so it cannot be typed; the help text
    // describes it in words instead of showing a captured default.
    app.add_option("--indent", indent, Tr("First-line indent of a paragraph in pixels (default: two blanks)"))
        ->check(CLI::Range(0, kMaxPixels));
    app.add_option("--paragraph-gap", paragraphGap, Tr("Extra pixels between paragraphs"))
        ->check(CLI::Range(0, kMaxPixels))
        ->capture_default_str();
    app.add_option("--hyphenate", hyphenate,
                   Tr("Hyphenate with the dictionary of a language (ru, en, ...) or a dictionary file"));
    app.add_flag("--justify", justify, Tr("Spread each line over the page width"));
    app.add_option("--widows", widows,
                   Tr("Lines of a paragraph kept together at the top of a page (0: off); with --orphans, "
                      "also keeps a heading off a page's foot"))
        ->check(CLI::Range(0, BookTypography::kMaxLines))
        ->capture_default_str();
    app.add_option("--orphans", orphans,
                   Tr("Lines of a paragraph kept together at the foot of a page (0: off)"))
        ->check(CLI::Range(0, BookTypography::kMaxLines))
        ->capture_default_str();
    // Throwing Success leaves the parse from inside the callback; main catches it as a ParseError
    // with the success code and lets app.exit end the run.
    app.add_flag_callback(
        "--list-languages",
        [] {
            ListLanguages();
            throw CLI::Success();
        },
        Tr("List the installed hyphenation languages and end"));
}

void TypographyOptions::ApplyTo(PageParams& params) const {
    // A name that stands for no mode falls back to no paragraph handling.
    params.paragraphs = ParagraphModeFromName(paragraphs).value_or(ParagraphMode::none);
    params.indent = indent;
    params.paragraphGap = paragraphGap;
    params.justify = justify;
    params.widows = widows;
    params.orphans = orphans;
    // Loaded here, once a process, so that a language that cannot be had is a bad option.
    try {
        // Only whether the load throws matters here, as the result is dropped and the parameters
        // receive the name. An empty name means no hyphenation and loads nothing.
        if (!hyphenate.empty()) Hyphenator::Load(hyphenate);
    } catch (const Exception& e) {
        // Rethrown as UsageError so that main ends with status 2, which a plain Exception would
        // not always give.
        throw UsageError(e.Message());
    }
    params.hyphenation = hyphenate;
}

std::string TypographyOptions::TakeStored(const CLI::App& app, SettingsStore& store) {
    // Counts appearances rather than comparing values, so an explicit "--widows 0" still beats a
    // stored 2. get_option throws for an undeclared name, so the names below must match those in
    // Declare.
    const auto given = [&app](const char* name) { return app.get_option(name)->count() > 0; };
    {
        // The key holds the settings file's lock while it is open: closed before the Book
        // section is read, which takes that lock again.
        SettingsKey key(store, TFormPlacement::kKey, false);
        if (auto notice = key.TakeNotice()) throw Exception(*notice);
        // Without the window's key the Book values are not read either, and the fields stay as the
        // parse left them.
        if (!key.Found()) return {};
    }
    const BookTypography stored = BookTypography::Read(BookSettings(store.FilePath()));
    if (!given("--paragraphs")) paragraphs = ParagraphModeName(stored.paragraphs);
    if (!given("--indent")) indent = stored.indent;
    if (!given("--paragraph-gap")) paragraphGap = stored.paragraphGap;
    std::string notice;
    if (!given("--hyphenate") && !stored.hyphenation.empty()) {
        // Settings brought from another machine may name a dictionary not installed here: the
        // window then converts without hyphenation, and so does this.
        try {
            // Loading comes before the assignment, so a name that fails never reaches the field. A
            // name given on the command line skips this block and is tried in ApplyTo.
            Hyphenator::Load(stored.hyphenation);
            hyphenate = stored.hyphenation;
        } catch (const Exception& e) {
            hyphenate.clear();
            notice = Tr("Hyphenation stored in the settings is left off: %1", {e.Message()});
        }
    }
    if (!given("--justify")) justify = stored.justify;
    if (!given("--widows")) widows = stored.widows;
    if (!given("--orphans")) orphans = stored.orphans;
    return notice;
}
