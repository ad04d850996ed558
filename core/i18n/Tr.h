#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The user's wording of a message, in the language chosen (core/i18n/Language.h). Originals are
// English; the Russian wordings come from the catalogue. %1 to %9 in a message stand for its
// arguments in order, so that a translation may place them as its language needs.
// translations/update.sh finds every message by these names: keep the originals string literals.
std::string Tr(const char* original);
std::string Tr(const char* original, std::initializer_list<std::string_view> arguments);
// A message about `count` things: the English singular or plural, or the Russian form for it.
std::string TrN(const char* singular, const char* plural, long long count,
                std::initializer_list<std::string_view> arguments);

// A message whose English is worded alike elsewhere but means another thing: the context tells
// them apart ("book kind" for "%1 book", beside the count of books).
std::string TrC(const char* context, const char* original, std::initializer_list<std::string_view> arguments);
// Marks a text for the catalogue where it is defined; the place that shows it words it with Tr().
#define TR_NOOP(original) original

// The system's reason for an error number (errno), worded in the language chosen.
std::string ErrorText(int error);

// %1 to %9 in pattern replaced by the arguments; "%%" is one "%".
std::string FillArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments);
