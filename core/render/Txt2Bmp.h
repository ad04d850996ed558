#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Color.h"
#include "core/gfx/Font.h"
#include "core/gfx/Picture.h"
#include "core/text/StringList.h"
#include "core/typography/BookStyle.h"
#include "core/unicode/UnicodeWindows.h"

class BookLayout;
struct LaidPage;
class TCanvas;
class UnicodeGlyphs;

enum class TTextOrientation : std::uint8_t { toPortrait = 0, toLandscape = 1 };

class FontFace;
class TTxt2Bmp;

// One finished page of a run: its number from 0, the share of the text done (0 to 100) and
// the page bitmap, which the run owns and frees once the handler returns.
using TNewPageEvent =
    std::function<void(TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp)>;
using TNotifyEvent = std::function<void(TTxt2Bmp& sender)>;

// Lays a text out into fixed-size page bitmaps. Every parameter setter renders the first page
// of the current text into Preview at once and then raises OnParamsChanged, so a window can
// follow every change live.
class TTxt2Bmp {
public:
    TTxt2Bmp();
    ~TTxt2Bmp() = default;
    TTxt2Bmp(const TTxt2Bmp&) = delete;
    TTxt2Bmp& operator=(const TTxt2Bmp&) = delete;

    int Width() const { return width_; }
    void SetWidth(int value);
    int Height() const { return height_; }
    void SetHeight(int value);
    int LetterSpace() const { return letterSpace_; }
    void SetLetterSpace(int value);
    TTextOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTextOrientation value);
    // The owned font; changing it in place renders nothing.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& value);
    int LineSpace() const { return lineSpace_; }
    void SetLineSpace(int value);
    bool WhollyWords() const { return whollyWords_; }
    void SetWhollyWords(bool value);
    TPicture& GetPreview() { return preview_; }
    const TPicture& GetPreview() const { return preview_; }
    // The preview changes only by rendering; a picture handed in is ignored.
    void SetPreview(const TPicture& value);
    // The owned lines; loading into them renders nothing.
    TStrings& GetText() { return text_; }
    const TStrings& GetText() const { return text_; }
    void SetText(const TStrings& value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);

    // Book typography, all off by default (the plain layout then runs, page for page as ever).
    ParagraphMode Paragraphs() const { return style_.paragraphs; }
    void SetParagraphs(ParagraphMode value);
    // Pixels; negative: two blanks of the font.
    int Indent() const { return style_.indent; }
    void SetIndent(int value);
    int ParagraphGap() const { return style_.paragraphGap; }
    void SetParagraphGap(int value);
    bool Justify() const { return style_.justify; }
    void SetJustify(bool value);
    // A language ("ru", "en_US", ...) or a dictionary file; empty: no dictionary. The dictionary
    // is loaded here, once; on an error (Exception) the setting stays as it was.
    const std::string& Hyphenation() const { return hyphenation_; }
    void SetHyphenation(const std::string& value);
    // A form feed (0x0C) in the text ends the page; it is never drawn.
    bool ChapterBreaks() const { return chapterBreaks_; }
    void SetChapterBreaks(bool value);

    // The Unicode layout: the text is UTF-8 and each character is drawn by its own glyph (from
    // another installed font when the font lacks it and fallback is on). Off by default.
    bool Unicode() const { return unicode_; }
    void SetUnicode(bool value);
    bool Fallback() const { return fallback_; }
    void SetFallback(bool value);

    TNewPageEvent OnNewPage;
    TNotifyEvent OnParamsChanged;

    // Lays out one page of text from position start (counted from 1) into bmp and returns the
    // position where the page stopped: the last position looked at, or the position just
    // before the first character that did not fit. A page always takes at least the
    // character at start when there is one, so a run never stalls.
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
    };
    // Lays out the page of a run that starts at position start (from 1) into bmp, exactly as
    // Execute does (bmp comes opaque and device-independent, as a new image), and returns where
    // the next page starts. state may be null.
    std::int64_t RunPage(std::string_view text, std::int64_t start, TBitmap& bmp, PageRunState* state) const;
    // Where the next page starts after the page of a run that starts at start, as RunPage finds
    // it, without drawing anything.
    std::int64_t SkipPage(std::string_view text, std::int64_t start, PageRunState* state) const;

    // Lays out the whole text page after page, raising OnNewPage for each page.
    void Execute();
    // Whether Execute shares the run with a second thread: the same pages, and OnNewPage still
    // raised page after page in order and never twice at once, but from either thread. Only for
    // a caller whose handler may run on another thread and whose text stays unchanged during
    // the run; off by default. It changes nothing where the process has one processor, nor in
    // the Unicode layout.
    bool LayoutAhead() const { return layoutAhead_; }
    void SetLayoutAhead(bool value) { layoutAhead_ = value; }

    // Takes over every page parameter of source (not its text, preview or events) without
    // rendering anything, so that a copy lays out the same pages.
    void AssignParams(const TTxt2Bmp& source);
    // Whether other lays out the same pages: every parameter AssignParams takes is equal.
    bool SameParams(const TTxt2Bmp& other) const;

private:
    // bmp null: the page is only measured.
    std::int64_t LayoutPage(std::string_view text, std::int64_t start, TBitmap* bmp, WordMemo* memo,
                            const BookLayout* book, LaidPage* laid, const UnicodeText* units,
                            UnicodeGlyphs* glyphs) const;
    template <class Source>
    std::int64_t PlainPage(Source& source, std::int64_t start, const FontFace& face, WordMemo* memo) const;
    template <class Source>
    std::int64_t BookPage(Source& source, std::int64_t start, const BookLayout& book, LaidPage& laid) const;
    std::unique_ptr<BookLayout> MakeBookLayout(const FontFace& face, std::string_view text) const;
    std::int64_t RunPageInto(std::string_view text, std::int64_t start, TBitmap* bmp,
                             PageRunState* state) const;
    void ChangePreview();

    int width_ = 100;
    int height_ = 125;
    int letterSpace_ = 1;
    TTextOrientation orientation_ = TTextOrientation::toPortrait;
    TFont font_;
    int lineSpace_ = 1;
    bool whollyWords_ = true;
    TPicture preview_;
    TStringList text_;
    TColor color_ = clAqua;
    BookStyle style_;
    std::string hyphenation_;
    bool chapterBreaks_ = false;
    bool unicode_ = false;
    bool fallback_ = true;
    bool layoutAhead_ = false;
};
