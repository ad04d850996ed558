#include "cli/TypographyOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "cli/UsageError.h"
#include "core/render/Txt2Bmp.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/SettingsStore.h"
#include "core/typography/BookStyle.h"
#include "core/typography/Hyphenator.h"

namespace {

constexpr int kMaxPixels = 1000;
constexpr const char* kSection = "Book";

std::optional<int> ReadInteger(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void ListLanguages() {
    const auto languages = Hyphenator::InstalledLanguages();
    if (languages.empty())
        std::fprintf(stderr,
                     "No hyphenation dictionaries in %s; install a Debian package such as hyphen-ru "
                     "or hyphen-en-us\n",
                     Hyphenator::kDictionaryFolder);
    for (const auto& language : languages)
        std::printf("%s\t%s\n", language.name.c_str(), language.path.c_str());
}

}  // namespace

void TypographyOptions::Declare(CLI::App& app) {
    app.add_option("--paragraphs", paragraphs,
                   "Paragraphs: none; lines (every line break ends one); blank (an empty line ends one); "
                   "auto (chosen from the text)")
        ->check(CLI::IsMember({"none", "lines", "blank", "auto"}))
        ->capture_default_str();
    app.add_option("--indent", indent, "First-line indent of a paragraph in pixels (default: two blanks)")
        ->check(CLI::Range(0, kMaxPixels));
    app.add_option("--paragraph-gap", paragraphGap, "Extra pixels between paragraphs")
        ->check(CLI::Range(0, kMaxPixels))
        ->capture_default_str();
    app.add_option("--hyphenate", hyphenate,
                   "Hyphenate with the dictionary of a language (ru, en, ...) or a dictionary file");
    app.add_flag("--justify", justify, "Spread each line over the page width");
    app.add_flag_callback(
        "--list-languages",
        [] {
            ListLanguages();
            throw CLI::Success();
        },
        "List the installed hyphenation languages and end");
}

void TypographyOptions::Apply(TTxt2Bmp& cnv) const {
    cnv.SetParagraphs(ParagraphModeFromName(paragraphs).value_or(ParagraphMode::none));
    cnv.SetIndent(indent);
    cnv.SetParagraphGap(paragraphGap);
    cnv.SetJustify(justify);
    try {
        cnv.SetHyphenation(hyphenate);
    } catch (const UsageError&) {
        throw;
    } catch (const Exception& e) {
        throw UsageError(e.Message());
    }
}

void TypographyOptions::TakeStored(const CLI::App& app, SettingsStore& store) {
    const auto given = [&app](const char* name) { return app.get_option(name)->count() > 0; };
    SettingsKey key(store, TFormPlacement::kKey, false);
    if (auto notice = key.TakeNotice()) throw Exception(*notice);
    if (!key.Found()) return;
    const auto text = [&](const char* name) { return store.ReadString(kSection, name, ""); };
    if (!given("--paragraphs") && ParagraphModeFromName(text("Paragraphs"))) paragraphs = text("Paragraphs");
    if (!given("--indent"))
        if (const auto value = ReadInteger(text("Indent")))
            indent = *value < 0 ? -1 : std::min(*value, kMaxPixels);
    if (!given("--paragraph-gap"))
        if (const auto value = ReadInteger(text("ParagraphGap")))
            paragraphGap = std::clamp(*value, 0, kMaxPixels);
    if (!given("--hyphenate")) hyphenate = text("Hyphenation");
    if (!given("--justify")) justify = text("Justify") == "1" || text("Justify") == "true";
}
