#pragma once

#include <string>
#include <string_view>

// A language tag as dictionaries name themselves ("ru_RU", "en_US", "de-CH") as a reader calls it
// in the language chosen: "русский", "английский (США)" / "Russian", "English (US)". The country
// is left out where it is the language's own ("ru_RU", "de_DE"), since it tells nothing there.
// A tag ICU does not know is returned as it is.
std::string LanguageName(std::string_view tag);
