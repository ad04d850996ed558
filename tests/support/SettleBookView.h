#pragma once

#include <QTest>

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
