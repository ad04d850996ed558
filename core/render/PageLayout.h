#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/pictures/PictureScaler.h"
#include "core/render/PageParams.h"
#include "core/unicode/UnicodeWindows.h"

class BookLayout;
class FontFace;
struct LaidPage;
class PageInk;
class TBitmap;
class UnicodeGlyphs;
class UnicodeText;

// The layout of pages: lays a text out by the page parameters it is given, page after page.
// It keeps nothing of its own between calls but what a caller hands back (PageRunState), so it
// is made wherever pages are needed, for a parameters value that outlives it, and any number of
// them may lay out at once, each on its own thread.
class PageLayout {
public:
    explicit PageLayout(const PageParams& params) : params_(params), font_(params.GlyphFont()) {}

    const PageParams& Params() const { return params_; }
    // The font the pages are drawn in: the params' font rendered at their depth. Its face is
    // found on first use, on the thread that uses it.
    const TFont& Font() const { return font_; }

    // Where a run's first page starts. The pages before the text's (the cover, then the
    // contents pages) start at the positions up to 0, one each, so that every page of a run
    // starts after the one before; with none, 1, the text's first position. RunPage and
    // SkipPage take those positions as those pages.
    std::int64_t FirstStart() const { return 1 - FrontPages(); }
    // The pages before the text's first.
    std::int64_t FrontPages() const { return (params_.cover ? 1 : 0) + params_.contents.PageCount(); }

    // Lays out one page of text from position start (counted from 1) into bmp and returns the
    // position where the page stopped: the last position looked at, or the position just
    // before the first character that did not fit. A page always takes at least the
    // character at start when there is one, so a run never stalls. Throws Exception when the
    // font or the dictionary cannot be had.
    std::int64_t GeneratePage(std::string_view text, std::int64_t start, TBitmap& bmp) const;

    // What one page of a run learnt about the word it stopped in, handed to the next page. It
    // saves time only: a page comes out the same with or without it. A word can be as long as
    // the whole text (a book with no blanks); without this, every page of it would scan to its
    // end again, and a run would take time quadratic in the text.
    struct WordMemo {
        const FontFace* face = nullptr;
        std::int64_t first = 0;  // position of the word's first character
        std::int64_t last = 0;   // position of its last character
        std::int64_t end = 0;    // the position that ended it: last, or the blank or control after it
        std::int64_t width = 0;  // advance widths of first..last, when known
        bool widthKnown = false;
    };
    // What a run carries from one page to the next: the word a page stopped in, and the book
    // layout (its dictionary and paragraph mode) made for the text on the run's first page.
    // Like the memo, it saves time only: a page comes out the same from a fresh state.
    struct PageRunState {
        WordMemo memo;
        std::shared_ptr<const BookLayout> book;
        std::shared_ptr<LaidPage> laid;
        // The Unicode layout's glyphs, and its windows of characters of the text (moved on as
        // the run goes).
        std::shared_ptr<UnicodeGlyphs> glyphs;
        UnicodeWindows windows;
        bool started = false;
        // Where RunPage keeps the glyphs it draws, for measuring the page; null: not kept.
        PageInk* ink = nullptr;
        // The status lines' glyphs, found on the run's thread when it first draws a frame.
        std::shared_ptr<UnicodeGlyphs> status;
    };
    // Lays out the page of a run that starts at position start (from 1) into bmp (which comes
    // opaque and device-independent, as a new image), and returns where the next page starts.
    // state may be null.
    std::int64_t RunPage(std::string_view text, std::int64_t start, TBitmap& bmp, PageRunState* state) const;
    // Where the next page starts after the page of a run that starts at start, as RunPage finds
    // it, without drawing anything.
    std::int64_t SkipPage(std::string_view text, std::int64_t start, PageRunState* state) const;

    // A finished page of a run: its number from 0, the share of the text done (0 to 100) and
    // the page bitmap, which the run owns.
    using PageHandler = std::function<void(std::int64_t numPage, int percentText, TBitmap& bmp)>;
    // Lays the whole text out page after page and hands every page on, in order. With
    // layoutAhead the run is shared with a second thread (see PairedRun), which changes nothing
    // where the process has one processor, nor in the Unicode layout; the handler is then
    // called from either thread, never from two at once. text must not change during the run.
    void Run(std::string_view text, bool layoutAhead, const PageHandler& handler) const;
    // The share of a text of length bytes done when the next page starts at next.
    static int ShareDone(std::int64_t next, std::int64_t length);
    // Where the contents pages' lines go on a page of these parameters in that face.
    static ContentsPages::Area ContentsAreaOf(const PageParams& params, const FontFace& face);

private:
    // bmp null: the page is only measured.
    std::int64_t LayoutPage(std::string_view text, std::int64_t start, TBitmap* bmp, WordMemo* memo,
                            const BookLayout* book, LaidPage* laid, const UnicodeText* units,
                            UnicodeGlyphs* glyphs, PageInk* ink, UnicodeGlyphs* status) const;
    // The status lines' glyphs of this thread; null when the page has no frame to draw.
    std::shared_ptr<UnicodeGlyphs> StatusGlyphs() const;
    template <class Source>
    std::int64_t PlainPage(Source& source, std::int64_t start, const FontFace& face, WordMemo* memo) const;
    template <class Source>
    std::int64_t BookPage(Source& source, std::int64_t start, const BookLayout& book, LaidPage& laid) const;
    // Null when no book option is on.
    std::unique_ptr<BookLayout> MakeBookLayout(const FontFace& face, std::string_view text) const;
    // The cover page: the picture scaled to fill the page, centred, in the page's levels.
    void DrawCover(TBitmap& bmp) const;
    // Contents page `page` (from 0) of the run's page starting at start, in the page's font, in
    // its frame.
    void DrawContents(int page, std::int64_t start, TBitmap& bmp) const;
    // The size a picture of the text is shown at: scaled down to the text area, never up.
    PictureSize ShownSize(const SharedPicture& picture) const;
    // The picture scaled to size and brought to the page's levels, its top-left corner at
    // (left, top) of the page; what falls outside the page is left off.
    void DrawPicture(TBitmap& bmp, const GreyImage& picture, PictureSize size, int left, int top) const;
    // Paper of the page's size and colours (a grey page white), for a page about to be drawn.
    void StartPage(TBitmap& bmp) const;
    // A quarter turn for a landscape page.
    void TurnPage(TBitmap& bmp) const;
    // Paints the page outside the text area (margins and frame) over with the paper.
    void ClearMargins(TBitmap& bmp) const;
    std::int64_t RunPageInto(std::string_view text, std::int64_t start, TBitmap* bmp,
                             PageRunState* state) const;

    const PageParams& params_;
    // The font as drawn at the page's depth.
    TFont font_;
};
