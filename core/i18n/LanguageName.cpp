#include "core/i18n/LanguageName.h"

#include <unicode/locdspnm.h>
#include <unicode/locid.h>

#include <memory>

#include "core/i18n/Language.h"
#include "core/text/AsciiCase.h"

std::string LanguageName(std::string_view tag) {
    std::string name(tag);
    for (char& c : name)
        if (c == '-') c = '_';
    icu::Locale locale(name.c_str());
    if (locale.isBogus() || std::string_view(locale.getLanguage()).empty()) return std::string(tag);
    if (LowerAscii(locale.getCountry()) == locale.getLanguage())
        locale = icu::Locale(locale.getLanguage(), "", "", "");

    // The short forms are the ones people say: "США", "US" rather than "Соединенные Штаты".
    UDisplayContext contexts[] = {UDISPCTX_LENGTH_SHORT, UDISPCTX_STANDARD_NAMES};
    const icu::Locale shownIn(CurrentLanguage() == Language::Russian ? "ru" : "en");
    const std::unique_ptr<icu::LocaleDisplayNames> names(
        icu::LocaleDisplayNames::createInstance(shownIn, contexts, 2));
    if (!names) return std::string(tag);
    // ICU falls back to the code itself for a language it has no name for.
    icu::UnicodeString shown;
    if (names->languageDisplayName(locale.getLanguage(), shown) == icu::UnicodeString(locale.getLanguage()))
        return std::string(tag);
    names->localeDisplayName(locale, shown);
    std::string out;
    shown.toUTF8String(out);
    return out;
}
