/*
 * Decides which of two languages the program speaks and keeps that choice in one process-wide
 * atomic. The command line and the environment are both reduced to a Language value, with Russian
 * where neither names one. Reading the arguments returns the language without storing it, so the
 * caller has to pass it to SetLanguage.
 */
#include "core/i18n/Language.h"

#include <atomic>
#include <cstdlib>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"

namespace {

std::atomic<Language>& Chosen() {
    // Initialised on first use, so the environment is read once and later changes to it do not
    // alter the language.
    static std::atomic<Language> chosen{LanguageFromEnvironment()};
    return chosen;
}

bool IsCLocale(std::string_view name) {
    const std::string_view base = name.substr(0, name.find('.'));
    return base.empty() || base == "C" || base == "POSIX";
}

}  // namespace

Language LanguageOfLocale(std::string_view name) {
    // A LANGUAGE list names the languages in the order wanted; the first one decides.
    name = name.substr(0, name.find(':'));
    if (IsCLocale(name)) return Language::Russian;
    // The third character is checked so that a longer code starting with "ru", such as "run", is
    // not taken for Russian; "ru", "ru_RU" and "ru.UTF-8" are.
    return name.substr(0, 2) == "ru" &&
                   (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@')
               ? Language::Russian
               : Language::English;
}

Language LanguageFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return LanguageOfLocale(value);
    }
    return Language::Russian;
}

std::optional<Language> ParseLanguage(std::string_view code) {
    if (code == "ru") return Language::Russian;
    if (code == "en") return Language::English;
    return std::nullopt;
}

const char* LanguageCode(Language language) {
    return language == Language::Russian ? "ru" : "en";
}

void SetLanguage(Language language) {
    Chosen().store(language);
}

Language CurrentLanguage() {
    return Chosen().load();
}

Language LanguageFromArguments(int argc, const char* const* argv) {
    std::optional<std::string_view> asked;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Arguments after "--" are not options; before it, a later --lang replaces an earlier one.
        if (argument == "--") break;
        if (argument == "--lang" && i + 1 < argc)
            asked = argv[++i];
        else if (argument.substr(0, 7) == "--lang=")
            asked = argument.substr(7);
    }
    if (!asked) return LanguageFromEnvironment();
    if (const auto language = ParseLanguage(*asked)) return *language;
    // Worded in the environment's language: the one asked for is not known.
    SetLanguage(LanguageFromEnvironment());
    throw Exception(Tr("--lang takes ru or en, not \"%1\"", {*asked}));
}
