#include "core/render/Txt2Bmp.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/base/Processors.h"
#include "core/gfx/Canvas.h"
#include "core/gfx/FontFace.h"
#include "core/render/PairedRun.h"
#include "core/text/CodePage.h"
#include "core/typography/BookLayout.h"
#include "core/typography/Hyphenator.h"
#include "core/unicode/UnicodeGlyphs.h"
#include "core/unicode/UnicodeText.h"
#include "core/unicode/UnicodeWindows.h"

namespace {

// Page arithmetic is 32-bit signed with wrap-around, as the layout was designed for; the sums
// are formed in 64 bits (they cannot overflow there) and wrapped once, which gives the same
// result as wrapping after every step.
std::int32_t Wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

bool IsClosingMark(char32_t c) {
    return c == '.' || c == '!' || c == '?';
}

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kFormFeed = 0x0C;

// Book layout coordinates are 64-bit; a glyph this far off the page cannot show on it.
bool Drawable(std::int64_t value) {
    return value > INT32_MIN / 2 && value < INT32_MAX / 2;
}

// The 8-bit text: a position is a byte, drawn through the font's code page.
struct ByteSource {
    std::string_view text;
    const FontFace& face;
    TCanvas* canvas;  // null: the page is only measured

    std::int64_t Size() const { return static_cast<std::int64_t>(text.size()); }
    std::uint8_t At(std::int64_t position) const { return static_cast<std::uint8_t>(text[position - 1]); }
    static bool BreakAfter(std::int64_t) { return false; }
    std::int32_t Advance(std::uint8_t ch) const { return face.Advance(ch); }
    // Straight to the glyph: the page's brush is clear, so TextOut would only add its string
    // loop and a look-up of the face for every character.
    void Draw(std::int64_t x, std::int64_t y, std::int64_t /*position*/, std::uint32_t ch) const {
        if (canvas) canvas->DrawGlyph(x, y, face.Glyph(static_cast<std::uint8_t>(ch)));
    }
    std::int64_t LayOutBook(const BookLayout& book, std::int64_t start, LaidPage& laid) const {
        return book.LayOut(text, start, laid);
    }
};

// The Unicode text: a position is a character with its combining marks.
struct UnitSource {
    const UnicodeText& text;
    UnicodeGlyphs& glyphs;
    TCanvas* canvas;  // null: the page is only measured

    std::int64_t Size() const { return static_cast<std::int64_t>(text.Size()); }
    char32_t At(std::int64_t position) const { return text.Base(static_cast<std::size_t>(position - 1)); }
    bool BreakAfter(std::int64_t position) const {
        return text.BreakAfter(static_cast<std::size_t>(position - 1));
    }
    std::int32_t Advance(char32_t ch) const { return glyphs.Advance(ch); }
    // position 0: a blank the layout adds.
    void Draw(std::int64_t x, std::int64_t y, std::int64_t position, char32_t ch) const {
        if (!canvas) return;
        const CharGlyph& base = glyphs.Get(ch);
        const bool alone = base.mark && base.advance == 0;
        canvas->DrawGlyph(alone ? x - base.image.left : x, y, base.image);
        if (position <= 0 || !text.HasMarks(static_cast<std::size_t>(position - 1))) return;
        bool first = true;
        text.ForEachChar(static_cast<std::size_t>(position - 1), [&](char32_t c) {
            if (first) {
                first = false;
                return;
            }
            // A mark with no advance is drawn where the character after its base would start,
            // reaching back over it; one as wide as the base is drawn over it.
            const CharGlyph& mark = glyphs.Get(c);
            canvas->DrawGlyph(x + base.advance - mark.advance, y, mark.image);
        });
    }
    std::int64_t LayOutBook(const BookLayout& book, std::int64_t start, LaidPage& laid) const {
        return book.LayOut(text, glyphs, start, laid);
    }
};

}  // namespace

TTxt2Bmp::TTxt2Bmp() = default;

void TTxt2Bmp::SetWidth(int value) {
    width_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetHeight(int value) {
    height_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetLetterSpace(int value) {
    letterSpace_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetOrientation(TTextOrientation value) {
    orientation_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetFont(const TFont& value) {
    font_.Assign(value);
    ChangePreview();
}

void TTxt2Bmp::SetLineSpace(int value) {
    lineSpace_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetWhollyWords(bool value) {
    whollyWords_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetPreview(const TPicture&) {}

void TTxt2Bmp::SetText(const TStrings& value) {
    text_.Assign(value);
    ChangePreview();
}

void TTxt2Bmp::SetColor(TColor value) {
    color_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetParagraphs(ParagraphMode value) {
    style_.paragraphs = value;
    ChangePreview();
}

void TTxt2Bmp::SetIndent(int value) {
    style_.indent = value;
    ChangePreview();
}

void TTxt2Bmp::SetParagraphGap(int value) {
    style_.paragraphGap = value;
    ChangePreview();
}

void TTxt2Bmp::SetJustify(bool value) {
    style_.justify = value;
    ChangePreview();
}

void TTxt2Bmp::SetHyphenation(const std::string& value) {
    style_.hyphenator = value.empty() ? nullptr : Hyphenator::Load(value);
    hyphenation_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetChapterBreaks(bool value) {
    chapterBreaks_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetUnicode(bool value) {
    unicode_ = value;
    ChangePreview();
}

void TTxt2Bmp::SetFallback(bool value) {
    fallback_ = value;
    ChangePreview();
}

void TTxt2Bmp::ChangePreview() {
    TBitmap page;
    GeneratePage(text_.Text(), 1, page);
    preview_.Bitmap().Assign(page);
    if (OnParamsChanged) OnParamsChanged(*this);
}

std::int64_t TTxt2Bmp::GeneratePage(std::string_view text, std::int64_t start, TBitmap& bmp) const {
    std::shared_ptr<const UnicodeText> units;
    std::shared_ptr<UnicodeGlyphs> glyphs;
    if (unicode_) {
        units = UnicodeWindows::Around(text, start);
        glyphs = UnicodeGlyphs::For(font_.Face(), fallback_);
    }
    if (!style_.Any())
        return LayoutPage(text, start, &bmp, nullptr, nullptr, nullptr, units.get(), glyphs.get());
    LaidPage laid;
    const auto book = MakeBookLayout(font_.Face(), text);
    return LayoutPage(text, start, &bmp, nullptr, book.get(), &laid, units.get(), glyphs.get());
}

std::unique_ptr<BookLayout> TTxt2Bmp::MakeBookLayout(const FontFace& face, std::string_view text) const {
    PageFrame frame;
    frame.width = width_;
    frame.height = height_;
    frame.letterSpace = letterSpace_;
    frame.lineSpace = lineSpace_;
    frame.wholeWords = whollyWords_;
    frame.chapterBreaks = chapterBreaks_;
    return std::make_unique<BookLayout>(face, CodePageForCharset(font_.Charset()), frame, style_,
                                        ResolveParagraphMode(style_.paragraphs, text));
}

std::int64_t TTxt2Bmp::LayoutPage(std::string_view text, std::int64_t start, TBitmap* bmp, WordMemo* memo,
                                  const BookLayout* book, LaidPage* laid, const UnicodeText* units,
                                  UnicodeGlyphs* glyphs) const {
    TCanvas* canvas = nullptr;
    if (bmp) {
        // The page is painted over whole below: a one-bit image left from the page before only
        // needs its palette back, not its pixels mapped.
        bmp->SetPixelFormat(TPixelFormat::pf4bit, TBitmap::kDiscardPixels);
        bmp->SetHeight(height_);
        bmp->SetWidth(width_);
        canvas = &bmp->Canvas();
        canvas->Brush().Color = color_;
        canvas->Brush().Style = TBrushStyle::bsSolid;
        canvas->FillRect({0, 0, width_, height_});
        canvas->Brush().Style = TBrushStyle::bsClear;
        canvas->Font().Assign(font_);
    }
    // The canvas's font shares the face of font_.
    const FontFace& face = canvas ? canvas->Font().Face() : font_.Face();

    std::int64_t result = start;
    if (units == nullptr) {
        ByteSource source{text, face, canvas};
        result = book ? BookPage(source, start, *book, *laid) : PlainPage(source, start, face, memo);
    } else if (start <= static_cast<std::int64_t>(units->Byte(units->Size()))) {
        // Positions of the layout count characters; the page's start and end are turned from
        // and into byte positions.
        UnitSource source{*units, *glyphs, canvas};
        std::int64_t unitStart = start;
        if (start >= 1)
            unitStart = static_cast<std::int64_t>(units->UnitAt(static_cast<std::size_t>(start - 1))) + 1;
        const std::int64_t stop =
            book ? BookPage(source, unitStart, *book, *laid) : PlainPage(source, unitStart, face, memo);
        if (stop >= 0)
            result = static_cast<std::int64_t>(
                units->Byte(std::min<std::size_t>(static_cast<std::size_t>(stop), units->Size())));
    }

    if (bmp && orientation_ == TTextOrientation::toLandscape) {
        TBitmap turned;
        turned.SetPixelFormat(bmp->PixelFormat());
        turned.SetWidth(bmp->Height());
        turned.SetHeight(bmp->Width());
        // A page with no columns has nothing to turn, however many rows it claims.
        for (int r = 0; r < bmp->Height() && !bmp->Empty(); ++r) {
            const std::uint8_t* row = bmp->ScanLine(r);
            for (int k = 0; k < bmp->Width(); ++k) turned.ScanLine(width_ - 1 - k)[r] = row[k];
        }
        bmp->Assign(turned);
    }
    return result;
}

template <class Source>
std::int64_t TTxt2Bmp::BookPage(Source& source, std::int64_t start, const BookLayout& book,
                                LaidPage& laid) const {
    const std::int64_t result = source.LayOutBook(book, start, laid);
    if (!source.canvas) return result;
    for (const PlacedGlyph& g : laid.glyphs) {
        if (!Drawable(g.x) || !Drawable(g.y) || g.x >= width_ || g.y >= height_) continue;
        source.Draw(g.x, g.y, static_cast<std::int64_t>(g.at), g.ch);
    }
    return result;
}

template <class Source>
std::int64_t TTxt2Bmp::PlainPage(Source& source, std::int64_t start, const FontFace& face,
                                 WordMemo* memo) const {
    const std::int32_t h = face.CellHeight();
    const auto at = [&source](std::int64_t position) { return source.At(position); };
    const auto charsWidth = [&](std::int64_t first, std::int64_t last) {
        std::int64_t width = 0;
        for (std::int64_t p = first; p <= last; ++p) width += source.Advance(at(p));
        return width;
    };

    const std::int64_t n = source.Size();
    std::int64_t result = start;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool drawn = false;  // whether anything was drawn on this page yet
    bool full = false;
    std::int64_t wordFirst = 0;
    std::int64_t wordChars = 0;  // the word's characters: positions wordFirst .. wordFirst + wordChars - 1
    std::int64_t knownWidth = -1;
    // The advances of the word's characters as they are read, unless the word began on the page
    // before: their sum and the least of them.
    bool scanned = false;
    std::int64_t scannedWidth = 0;
    std::int32_t leastAdvance = 0;

    // Positions before 1 hold nothing; a caller that passes one still never reads outside.
    std::int64_t a = std::max<std::int64_t>(start, 1);
    if (memo && memo->face == &face && start >= memo->first && start <= memo->last && memo->end <= n) {
        // The page starts inside the word the last page stopped in: its end is known.
        wordFirst = start;
        wordChars = memo->end - start;  // the character at memo->end is counted by the loop if it is one
        if (memo->end > memo->last) wordChars = memo->last - start + 1;
        if (memo->widthKnown) knownWidth = memo->width - charsWidth(memo->first, start - 1);
        a = memo->end;
    }

    for (; a <= n; ++a) {
        result = a;
        auto c = at(a);
        if (c == kFormFeed && chapterBreaks_ && wordChars == 0) {
            // A chapter ends the page; on a page with nothing on it yet it is passed over, so
            // no page is left empty.
            if (drawn) break;
            continue;
        }
        if (c > kBlank) {
            if (wordChars == 0) {
                wordFirst = a;
                scanned = true;
                scannedWidth = 0;
                leastAdvance = 0;
            }
            // The word's characters up to the one that ends it, in a loop of its own that keeps
            // its sums in registers.
            std::int64_t chars = wordChars;
            std::int64_t width = scannedWidth;
            std::int32_t least = leastAdvance;
            for (;;) {
                ++chars;
                const std::int32_t advance = source.Advance(c);
                width += advance;
                least = std::min(least, advance);
                if (IsClosingMark(c) || a == n || source.BreakAfter(a)) break;
                const auto following = at(a + 1);
                if (following <= kBlank) break;
                c = following;
                ++a;
            }
            wordChars = chars;
            scannedWidth = width;
            leastAdvance = least;
            result = a;
        }
        if (!(c <= kBlank || IsClosingMark(c) || a == n || source.BreakAfter(a))) continue;
        if (wordChars == 0) continue;

        const bool endsWithBlank = c <= kBlank;
        const std::int64_t len = wordChars + (endsWithBlank ? 1 : 0);
        const std::int64_t wordLast = wordFirst + wordChars - 1;
        std::int64_t wordWidth = -1;
        if (whollyWords_) {
            wordWidth = knownWidth >= 0 ? knownWidth
                        : scanned       ? scannedWidth
                                        : charsWidth(wordFirst, wordLast);
            const std::int32_t tw = Wrap32(wordWidth + (endsWithBlank ? source.Advance(kBlank) : 0));
            const std::int32_t len32 = Wrap32(len);
            if (Wrap32(std::int64_t{x} + tw + (std::int64_t{len32} + 1) * letterSpace_) > width_ &&
                Wrap32(std::int64_t{tw} + (std::int64_t{len32} - 1) * letterSpace_) < width_)
                x = width_;
        }
        knownWidth = -1;

        // A word that fits on its line whole goes there without the checks below: with no
        // advance or letter space negative its last character reaches furthest, and the line
        // stays on the page. A page only measured then just moves on by the word's width.
        std::int64_t i = 1;
        if (scanned && leastAdvance >= 0 && letterSpace_ >= 0 && x >= 0 &&
            Wrap32(std::int64_t{y} + h) <= height_ &&
            x + scannedWidth + (wordChars - 1) * std::int64_t{letterSpace_} <= width_) {
            if (source.canvas) {
                for (; i <= wordChars; ++i) {
                    const std::int64_t position = wordFirst + i - 1;
                    const auto ch = at(position);
                    source.Draw(x, y, position, ch);
                    x = Wrap32(std::int64_t{x} + source.Advance(ch) + letterSpace_);
                }
            } else {
                x = Wrap32(x + scannedWidth + wordChars * std::int64_t{letterSpace_});
                i = wordChars + 1;
            }
            drawn = true;
        }
        for (; i <= len; ++i) {
            const bool isBlank = endsWithBlank && i == len;
            const std::int64_t position = isBlank ? 0 : wordFirst + i - 1;
            const auto ch = isBlank ? kBlank : at(position);
            const std::int32_t w = source.Advance(ch);
            if (Wrap32(std::int64_t{x} + w) > width_) {
                x = 0;
                y = Wrap32(std::int64_t{y} + h + lineSpace_);
            }
            if (Wrap32(std::int64_t{y} + h) > height_) {
                if (!drawn) {
                    // Not even the first character fits this page. Place it at the top-left,
                    // clipped, so the run moves on instead of starting this page again forever.
                    source.Draw(0, 0, position, ch);
                    x = Wrap32(std::int64_t{w} + letterSpace_);
                    y = 0;
                    drawn = true;
                    continue;
                }
                result = a + i - len - 1;
                full = true;
                if (memo && !isBlank) {
                    *memo = WordMemo{&face, wordFirst, wordLast, a, wordWidth, wordWidth >= 0};
                }
                break;
            }
            if (isBlank && x == 0) continue;
            source.Draw(x, y, position, ch);
            x = Wrap32(std::int64_t{x} + w + letterSpace_);
            drawn = true;
        }
        wordChars = 0;
        if (full) break;
        if (c == kFormFeed && chapterBreaks_ && drawn) break;
    }
    if (a <= n && at(a) == kFormFeed && chapterBreaks_ && drawn && !full) {
        // The blanks and line breaks after a chapter's end belong to it, so they make no page.
        while (a < n && at(a + 1) <= kBlank) ++a;
        result = a;
    }

    return result;
}

std::int64_t TTxt2Bmp::RunPage(std::string_view text, std::int64_t start, TBitmap& bmp,
                               PageRunState* state) const {
    // A run may hand one image from page to page: whatever its handler did to it, it comes as
    // a new image would, opaque and device-independent.
    bmp.SetTransparent(false);
    bmp.SetHandleType(TBitmapHandleType::bmDIB);
    return RunPageInto(text, start, &bmp, state);
}

std::int64_t TTxt2Bmp::SkipPage(std::string_view text, std::int64_t start, PageRunState* state) const {
    return RunPageInto(text, start, nullptr, state);
}

std::int64_t TTxt2Bmp::RunPageInto(std::string_view text, std::int64_t start, TBitmap* bmp,
                                   PageRunState* state) const {
    PageRunState fresh;
    PageRunState& run = state ? *state : fresh;
    if (!run.started) {
        run.started = true;
        if (style_.Any() && !text.empty()) {
            run.book = MakeBookLayout(font_.Face(), text);
            run.laid = std::make_shared<LaidPage>();
        }
        // The Unicode layout renders the glyphs of any character as it meets them, too many to
        // render beforehand: always from the face this thread found, which on the thread that
        // loaded font_'s face is that very face.
        if (unicode_ && !run.glyphs)
            run.glyphs = UnicodeGlyphs::For(*FontFace::Find(font_.Face().Request()), fallback_);
    }
    // The memo counts characters of the window it was made in.
    if (unicode_ && run.windows.MoveTo(text, start)) run.memo = WordMemo{};
    return std::max(LayoutPage(text, start, bmp, &run.memo, run.book.get(), run.laid.get(),
                               run.windows.Current(), run.glyphs.get()),
                    start) +
           1;
}

void TTxt2Bmp::AssignParams(const TTxt2Bmp& source) {
    width_ = source.width_;
    height_ = source.height_;
    letterSpace_ = source.letterSpace_;
    orientation_ = source.orientation_;
    font_.Assign(source.font_);
    lineSpace_ = source.lineSpace_;
    whollyWords_ = source.whollyWords_;
    color_ = source.color_;
    style_ = source.style_;
    hyphenation_ = source.hyphenation_;
    chapterBreaks_ = source.chapterBreaks_;
    unicode_ = source.unicode_;
    fallback_ = source.fallback_;
}

bool TTxt2Bmp::SameParams(const TTxt2Bmp& other) const {
    const TFont& a = font_;
    const TFont& b = other.font_;
    return width_ == other.width_ && height_ == other.height_ && letterSpace_ == other.letterSpace_ &&
           orientation_ == other.orientation_ && lineSpace_ == other.lineSpace_ &&
           whollyWords_ == other.whollyWords_ && color_ == other.color_ && a.Name() == b.Name() &&
           a.Height() == b.Height() && a.Style() == b.Style() && a.Charset() == b.Charset() &&
           a.Pitch() == b.Pitch() && a.Color() == b.Color() && style_.paragraphs == other.style_.paragraphs &&
           style_.indent == other.style_.indent && style_.paragraphGap == other.style_.paragraphGap &&
           style_.justify == other.style_.justify && style_.hyphenator == other.style_.hyphenator &&
           chapterBreaks_ == other.chapterBreaks_ && unicode_ == other.unicode_ &&
           fallback_ == other.fallback_;
}

void TTxt2Bmp::Execute() {
    if (!OnNewPage) return;
    // The lines are kept joined, so the text is joined once for the whole run; the loop bound
    // and the share done stay with the length taken here.
    const std::int64_t length = static_cast<std::int64_t>(text_.Text().size());
    const auto shareDone = [length](std::int64_t next) {
        return static_cast<int>(std::clamp<std::int64_t>((next - 1) * 100 / length, 0, 100));
    };
    // The Unicode layout keeps to one thread: a second would hold a window of the text's
    // characters of its own, and passing over a page there costs nearly what laying it out does.
    if (layoutAhead_ && !unicode_ && length > 0 && UsableProcessors() > 1) {
        PairedRun run(*this, text_.Text(), [&](std::int64_t numPage, std::int64_t next, TBitmap& bmp) {
            OnNewPage(*this, numPage, shareDone(next), bmp);
        });
        run.Run();
        return;
    }
    std::uint64_t textVersion = text_.ChangeCount();
    // The book layout is made once a run: its dictionary and paragraph mode serve every page.
    PageRunState state;
    std::int64_t numPage = 0;
    // One page image for the run: each page is painted over whole, and the handler gets it as
    // a new image would be (opaque, a device-independent bitmap).
    TBitmap bmp;
    for (std::int64_t j = 1; j <= length;) {
        if (text_.ChangeCount() != textVersion) {
            state.memo = WordMemo{};
            state.windows.Reset();
            textVersion = text_.ChangeCount();
        }
        const std::int64_t next = RunPage(text_.Text(), j, bmp, &state);
        OnNewPage(*this, numPage, shareDone(next), bmp);
        ++numPage;
        j = next;
    }
}
