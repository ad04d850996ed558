#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/gfx/Bitmap.h"
#include "core/plan/BookPlan.h"
#include "core/text/StringList.h"

// A request for pages in the test font, black on white, of the size and depth given; a test
// sets the book's own choices (cover, pictures, typography) on it.
BookRequest TestFontRequest(int width, int height, int depth = 1);

// A book as a conversion lays it out: its bytes written to a scratch file of the name given,
// planned, and every page of its run handed to onPage in order.
struct PlannedBook {
    BookPlan plan;
    std::shared_ptr<TStrings> lines = std::make_shared<TStrings>();
};
PlannedBook PlanAndRun(const std::string& name, const std::string& bytes, const BookRequest& request,
                       bool layoutAhead, const std::function<void(std::int64_t page, TBitmap& bmp)>& onPage);
