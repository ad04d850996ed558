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
#include "core/render/PageLayout.h"
#include "core/render/PageParams.h"
#include "core/text/StringList.h"
#include "core/typography/BookStyle.h"

class TTxt2Bmp;

// One finished page of a run: its number from 0, the share of the text done (0 to 100) and
// the page bitmap, which the run owns and frees once the handler returns.
using TNewPageEvent =
    std::function<void(TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp)>;
using TNotifyEvent = std::function<void(TTxt2Bmp& sender)>;

// Lays a text out into fixed-size page bitmaps. Every parameter setter renders the first page
// of the current text into Preview at once and then raises OnParamsChanged, so a window can
// follow every change live. The parameters are kept as one PageParams value, which the layout
// (PageLayout) reads; whoever only needs pages takes that value, not this component.
class TTxt2Bmp {
public:
    TTxt2Bmp();
    ~TTxt2Bmp() = default;
    TTxt2Bmp(const TTxt2Bmp&) = delete;
    TTxt2Bmp& operator=(const TTxt2Bmp&) = delete;

    int Width() const { return params_.width; }
    void SetWidth(int value);
    int Height() const { return params_.height; }
    void SetHeight(int value);
    int LetterSpace() const { return params_.letterSpace; }
    void SetLetterSpace(int value);
    TTextOrientation Orientation() const { return params_.orientation; }
    void SetOrientation(TTextOrientation value);
    // The owned font; changing it in place renders nothing.
    TFont& Font() { return params_.font; }
    const TFont& Font() const { return params_.font; }
    void SetFont(const TFont& value);
    int LineSpace() const { return params_.lineSpace; }
    void SetLineSpace(int value);
    bool WhollyWords() const { return params_.wholeWords; }
    void SetWhollyWords(bool value);
    TPicture& GetPreview() { return preview_; }
    const TPicture& GetPreview() const { return preview_; }
    // The preview changes only by rendering; a picture handed in is ignored.
    void SetPreview(const TPicture& value);
    // The owned lines; loading into them renders nothing.
    TStrings& GetText() { return text_; }
    const TStrings& GetText() const { return text_; }
    void SetText(const TStrings& value);
    TColor Color() const { return params_.color; }
    void SetColor(TColor value);

    // Book typography, all off by default (the plain layout then runs, page for page as ever).
    ParagraphMode Paragraphs() const { return params_.paragraphs; }
    void SetParagraphs(ParagraphMode value);
    // Pixels; negative: two blanks of the font.
    int Indent() const { return params_.indent; }
    void SetIndent(int value);
    int ParagraphGap() const { return params_.paragraphGap; }
    void SetParagraphGap(int value);
    bool Justify() const { return params_.justify; }
    void SetJustify(bool value);
    // Lines of a paragraph kept together at a page turn (see BookStyle); 0: off.
    int Widows() const { return params_.widows; }
    void SetWidows(int value);
    int Orphans() const { return params_.orphans; }
    void SetOrphans(int value);
    // A language ("ru", "en_US", ...) or a dictionary file; empty: no dictionary. The dictionary
    // is loaded here, once; on an error (Exception) the setting stays as it was.
    const std::string& Hyphenation() const { return params_.hyphenation; }
    void SetHyphenation(const std::string& value);
    // A form feed (0x0C) in the text ends the page; it is never drawn.
    bool ChapterBreaks() const { return params_.chapterBreaks; }
    void SetChapterBreaks(bool value);

    // The Unicode layout: the text is UTF-8 and each character is drawn by its own glyph (from
    // another installed font when the font lacks it and fallback is on). Off by default.
    bool Unicode() const { return params_.unicode; }
    void SetUnicode(bool value);
    bool Fallback() const { return params_.fallback; }
    void SetFallback(bool value);

    TNewPageEvent OnNewPage;
    TNotifyEvent OnParamsChanged;

    // Every page parameter at once, as one value.
    const PageParams& Params() const { return params_; }
    // Takes every page parameter of the value, then renders the preview once. Throws Exception
    // for a dictionary that cannot be had; nothing changes then.
    void SetParams(const PageParams& value);

    // Lays out one page of text from position start (counted from 1) into bmp and returns the
    // position where the page stopped (see PageLayout::GeneratePage).
    std::int64_t GeneratePage(std::string_view text, std::int64_t start, TBitmap& bmp) const;

    using WordMemo = PageLayout::WordMemo;
    using PageRunState = PageLayout::PageRunState;
    // The page of a run that starts at start, and where the next starts (PageLayout::RunPage).
    std::int64_t RunPage(std::string_view text, std::int64_t start, TBitmap& bmp, PageRunState* state) const;
    // Where the next page starts, without drawing anything (PageLayout::SkipPage).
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

private:
    void ChangePreview();

    PageParams params_;
    TPicture preview_;
    TStringList text_;
    bool layoutAhead_ = false;
};
