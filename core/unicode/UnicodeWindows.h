#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/unicode/UnicodeText.h"

// The Unicode layout reads a book through a window of its characters, so that its memory stays
// the same for any book: a stretch from a little before a page's start (the book layout looks
// back for the paragraph it starts in) to well after it. A word longer than the stretch after
// the page could come out differently on a page laid out alone.
//
// A run holds one of these and moves it on page by page. While a window serves, the next one is
// read a step with every page, about twice the text the page took, so that a run that goes
// forward finds it ready: reading a window costs many pages' time, and would otherwise come at
// once, holding up whatever takes the pages. For the same reason a run's first window is
// shorter, and the one after it is read in larger steps.
class UnicodeWindows {
public:
    // The window a page starting at byte position start (from 1) reads when laid out alone;
    // the one before on this thread while it holds the same bytes.
    static std::shared_ptr<const UnicodeText> Around(std::string_view text, std::int64_t start);

    UnicodeWindows();
    ~UnicodeWindows();
    UnicodeWindows(UnicodeWindows&&) noexcept;
    UnicodeWindows& operator=(UnicodeWindows&&) noexcept;

    // Makes Current() a window that serves the page of text starting at start. Returns whether
    // it is another window than the page before's: positions counted in its characters then
    // mean other places.
    bool MoveTo(std::string_view text, std::int64_t start);
    const UnicodeText* Current() const { return current_.get(); }
    // Forgets the windows, e.g. when the text changed in place.
    void Reset();

private:
    bool Serves(const UnicodeText& window, std::size_t from) const;
    void ReadAhead(std::size_t from);
    // The window a run starts with at a page: the one the page read when laid out alone, if
    // this thread still holds it, else a shorter one, quicker to read.
    static std::shared_ptr<const UnicodeText> FirstWindow(std::string_view text, std::int64_t start);

    std::shared_ptr<const UnicodeText> current_;
    std::unique_ptr<UnicodeText> next_;
    const char* textOf_ = nullptr;
    std::size_t textSize_ = 0;
    std::size_t lastFrom_ = 0;
};
