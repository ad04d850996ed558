#pragma once

#include <optional>
#include <string>
#include <string_view>

// The languages the program speaks. Russian is the design's language: it is what a user gets
// where no language is asked for.
enum class Language { Russian, English };

// The language a locale name (as in LANG, "ru_RU.UTF-8") or a LANGUAGE list ("en:ru") asks
// for: Russian for Russian and for none, "C" or "POSIX"; English for every other.
Language LanguageOfLocale(std::string_view name);

// The user's language as gettext reads the environment: LANGUAGE, then LC_ALL, LC_MESSAGES
// and LANG, the first that is set and not empty.
Language LanguageFromEnvironment();

// "ru" or "en", as --lang takes them; nothing for any other.
std::optional<Language> ParseLanguage(std::string_view code);
const char* LanguageCode(Language language);

// The language every message is worded in from now on, for every thread. Until it is set it is
// the environment's.
void SetLanguage(Language language);
Language CurrentLanguage();

// The language a program's command line asks for with "--lang ru|en" (or "--lang=ru"), else the
// environment's. Throws Exception for any other value. For the front ends, which must choose
// before they word their first text (--help included).
Language LanguageFromArguments(int argc, const char* const* argv);
