#pragma once

#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ImagePicture.h"

#include "window/BookView.h"

// Drives the book view as its timer would until it has read the book and knows every page;
// false when that took longer than the time given.
inline bool SettleBookView(BookView& view, int milliseconds = 10000) {
    return QTest::qWaitFor(
        [&] {
            view.Follow();
            return view.Settled();
        },
        milliseconds);
}

// The pages the view shows, from the first to the last, as pictures.
inline std::vector<std::string> BookViewPages(BookView& view) {
    std::vector<std::string> pages;
    view.GoTo(0);
    for (;;) {
        pages.push_back(ImagePicture(view.Canvas->Image()));
        const std::int64_t page = view.Page();
        view.GoTo(page + 1);
        if (view.Page() == page) return pages;
    }
}
