#pragma once

#include <string_view>

#include "core/fit/SettingFinder.h"
#include "core/plan/BookPlan.h"

// What the search for the densest setting tries for a planned book, the same from every front
// end: its pages as planned, the paragraph mode chosen (else the book's own, or automatic for a
// text) and the dictionary chosen (else the one of the text's language).
FitRequest FitRequestOf(const BookPlan& plan, std::string_view text);
