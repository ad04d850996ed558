#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/books/BookLoader.h"
#include "core/preview/TextCheck.h"
#include "core/render/PageParams.h"
#include "core/text/TextDecoder.h"

class PageIndex;
class TStrings;

// Whether a book's cover picture becomes its first page (page 0, before the text's first).
enum class CoverMode { none, page };
// "none", "page"; nothing for any other name.
std::optional<CoverMode> ParseCoverMode(const std::string& name);

// Whether the pictures a book's text shows are laid out, each a block of its own.
enum class ImageMode { none, block };
// "none", "block"; nothing for any other name.
std::optional<ImageMode> ParseImageMode(const std::string& name);

// What a user asks of a conversion, from any front end: the page parameters as set (by the
// window's controls, the command line's options or the stored settings) and how the file is
// to be read.
struct BookRequest {
    PageParams page;
    std::string encoding = "auto";
    // Auto: the Unicode layout for a UTF-8 text ("auto") holding a character the font's code
    // page lacks; Unicode: that layout whatever the text holds.
    TextMode mode = TextMode::Auto;
    InputKind input = InputKind::Auto;
    // How a plain text's chapters are found (a book names its own), and whether the chapter
    // breaks start those chapters on a page too.
    ChapterRule textChapters;
    bool breakTextChapters = false;
    // A book that has a cover shows it first unless told not to; a text has none.
    CoverMode cover = CoverMode::page;
    // Contents pages after the cover, listing each chapter with its page.
    bool contents = false;
    // The pictures in its text are laid out only when asked for (the command line does by
    // default): every other path keeps the pages it made before there were any.
    ImageMode images = ImageMode::none;
};

// Throws Exception, with the text to show, for margins below 0 or ones that leave the text no
// room on the page.
void CheckTextArea(const PageParams& params);

// The page parameters of a conversion of what was loaded: those asked for, with a book's own
// paragraph mode (see ParagraphModeFor), the layout the text was read for, and the book's cover
// and pictures when they were loaded and the request wants them.
PageParams PlanPages(const BookRequest& request, const LoadedBook& loaded);

// Gives params (planned, its frame too: see PlanFrame) the contents pages of the chapters: a
// line a chapter, numbered as a reader counts, from 1 and with the contents pages themselves,
// by a pass over the text (the frame's, when it has made one). The frame's facts then count the
// contents pages too. None for no chapters. Throws Exception when the font cannot be had.
void PlanContents(PageParams& params, const TStrings& lines, const std::vector<TextChapter>& chapters);

// How a file is read for a plan. Convert: with the messages a conversion gives (EFOpenError
// "Cannot open file <path>", EBookError). Show: with the messages a reader sees (those of
// ReadBookFile). Check: the same, with the check of text and font for the layout planned.
enum class BookReading { Convert, Show, Check };

// A file loaded, with the plan of its pages.
struct BookPlan {
    LoadedBook loaded;
    PageParams params;
    std::optional<TextCheck> check;  // for BookReading::Check
    std::string title;               // BookTitle's: what the frame and a one-file book show

    // The check's report; for a book its kind, title and author in place of how the text reads.
    // The index must be complete.
    std::vector<std::string> Report(const PageIndex& index) const;
};

// The one loader of books: any kind of input (a text, a FictionBook, an EPUB) into the lines
// the layout reads, with the page parameters every path lays them out with. Nothing is loaded
// when it throws.
BookPlan PlanBook(TStrings& into, const std::string& path, const BookRequest& request, BookReading reading);
