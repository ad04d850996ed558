#include "core/render/Txt2Bmp.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/gfx/Canvas.h"
#include "core/gfx/FontFace.h"
#include "core/text/CodePage.h"
#include "core/typography/BookLayout.h"
#include "core/typography/Hyphenator.h"

namespace {

// Page arithmetic is 32-bit signed with wrap-around, as the layout was designed for; the sums
// are formed in 64 bits (they cannot overflow there) and wrapped once, which gives the same
// result as wrapping after every step.
std::int32_t Wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

bool IsClosingMark(std::uint8_t c) {
    return c == '.' || c == '!' || c == '?';
}

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kFormFeed = 0x0C;

// Book layout coordinates are 64-bit; a glyph this far off the page cannot show on it.
bool Drawable(std::int64_t value) {
    return value > INT32_MIN / 2 && value < INT32_MAX / 2;
}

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

void TTxt2Bmp::ChangePreview() {
    TBitmap page;
    GeneratePage(text_.Text(), 1, page);
    preview_.Bitmap().Assign(page);
    if (OnParamsChanged) OnParamsChanged(*this);
}

std::int64_t TTxt2Bmp::GeneratePage(std::string_view text, std::int64_t start, TBitmap& bmp) const {
    if (!style_.Any()) return LayoutPage(text, start, bmp, nullptr, nullptr, nullptr);
    LaidPage laid;
    const auto book = MakeBookLayout(font_.Face(), text);
    return LayoutPage(text, start, bmp, nullptr, book.get(), &laid);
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

std::int64_t TTxt2Bmp::LayoutPage(std::string_view text, std::int64_t start, TBitmap& bmp, WordMemo* memo,
                                  const BookLayout* book, LaidPage* laid) const {
    bmp.SetPixelFormat(TPixelFormat::pf4bit);
    bmp.SetHeight(height_);
    bmp.SetWidth(width_);
    TCanvas& canvas = bmp.Canvas();
    canvas.Brush().Color = color_;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.FillRect({0, 0, width_, height_});
    canvas.Brush().Style = TBrushStyle::bsClear;
    canvas.Font().Assign(font_);
    const FontFace& face = canvas.Font().Face();
    const std::int32_t h = face.CellHeight();

    const auto at = [&text](std::int64_t position) { return static_cast<std::uint8_t>(text[position - 1]); };
    const auto charsWidth = [&](std::int64_t first, std::int64_t last) {
        std::int64_t width = 0;
        for (std::int64_t p = first; p <= last; ++p) width += face.Advance(at(p));
        return width;
    };

    const std::int64_t n = static_cast<std::int64_t>(text.size());
    std::int64_t result = start;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool drawn = false;  // whether anything was drawn on this page yet
    bool full = false;
    std::int64_t wordFirst = 0;
    std::int64_t wordChars = 0;  // the word's characters: positions wordFirst .. wordFirst + wordChars - 1
    std::int64_t knownWidth = -1;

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

    if (book) {
        result = book->LayOut(text, start, *laid);
        for (const PlacedGlyph& g : laid->glyphs) {
            if (!Drawable(g.x) || !Drawable(g.y) || g.x >= width_ || g.y >= height_) continue;
            const char glyph = static_cast<char>(g.ch);
            canvas.TextOut(static_cast<int>(g.x), static_cast<int>(g.y), std::string_view(&glyph, 1));
        }
        a = n + 1;
    }

    for (; a <= n; ++a) {
        result = a;
        const std::uint8_t c = at(a);
        if (c == kFormFeed && chapterBreaks_ && wordChars == 0) {
            // A chapter ends the page; on a page with nothing on it yet it is passed over, so
            // no page is left empty.
            if (drawn) break;
            continue;
        }
        if (c > kBlank) {
            if (wordChars == 0) wordFirst = a;
            ++wordChars;
        }
        if (!(c <= kBlank || IsClosingMark(c) || a == n)) continue;
        if (wordChars == 0) continue;

        const bool endsWithBlank = c <= kBlank;
        const std::int64_t len = wordChars + (endsWithBlank ? 1 : 0);
        const std::int64_t wordLast = wordFirst + wordChars - 1;
        std::int64_t wordWidth = -1;
        if (whollyWords_) {
            wordWidth = knownWidth >= 0 ? knownWidth : charsWidth(wordFirst, wordLast);
            const std::int32_t tw = Wrap32(wordWidth + (endsWithBlank ? face.Advance(kBlank) : 0));
            const std::int32_t len32 = Wrap32(len);
            if (Wrap32(std::int64_t{x} + tw + (std::int64_t{len32} + 1) * letterSpace_) > width_ &&
                Wrap32(std::int64_t{tw} + (std::int64_t{len32} - 1) * letterSpace_) < width_)
                x = width_;
        }
        knownWidth = -1;

        for (std::int64_t i = 1; i <= len; ++i) {
            const bool isBlank = endsWithBlank && i == len;
            const std::uint8_t ch = isBlank ? kBlank : at(wordFirst + i - 1);
            const char glyph = static_cast<char>(ch);
            const std::int32_t w = face.Advance(ch);
            if (Wrap32(std::int64_t{x} + w) > width_) {
                x = 0;
                y = Wrap32(std::int64_t{y} + h + lineSpace_);
            }
            if (Wrap32(std::int64_t{y} + h) > height_) {
                if (!drawn) {
                    // Not even the first character fits this page. Place it at the top-left,
                    // clipped, so the run moves on instead of starting this page again forever.
                    canvas.TextOut(0, 0, std::string_view(&glyph, 1));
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
            canvas.TextOut(x, y, std::string_view(&glyph, 1));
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

    if (orientation_ == TTextOrientation::toLandscape) {
        TBitmap turned;
        turned.SetPixelFormat(bmp.PixelFormat());
        turned.SetWidth(bmp.Height());
        turned.SetHeight(bmp.Width());
        // A page with no columns has nothing to turn, however many rows it claims.
        for (int r = 0; r < bmp.Height() && !bmp.Empty(); ++r) {
            const std::uint8_t* row = bmp.ScanLine(r);
            for (int k = 0; k < bmp.Width(); ++k) turned.ScanLine(width_ - 1 - k)[r] = row[k];
        }
        bmp.Assign(turned);
    }
    return result;
}

std::int64_t TTxt2Bmp::RunPage(std::string_view text, std::int64_t start, TBitmap& bmp,
                               PageRunState* state) const {
    PageRunState fresh;
    PageRunState& run = state ? *state : fresh;
    if (!run.started) {
        run.started = true;
        if (style_.Any() && !text.empty()) {
            run.book = MakeBookLayout(font_.Face(), text);
            run.laid = std::make_shared<LaidPage>();
        }
    }
    return std::max(LayoutPage(text, start, bmp, &run.memo, run.book.get(), run.laid.get()), start) + 1;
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
           chapterBreaks_ == other.chapterBreaks_;
}

void TTxt2Bmp::Execute() {
    if (!OnNewPage) return;
    // The lines are kept joined, so the text is joined once for the whole run; the loop bound
    // and the share done stay with the length taken here.
    const std::int64_t length = static_cast<std::int64_t>(text_.Text().size());
    std::uint64_t textVersion = text_.ChangeCount();
    // The book layout is made once a run: its dictionary and paragraph mode serve every page.
    PageRunState state;
    std::int64_t numPage = 0;
    for (std::int64_t j = 1; j <= length;) {
        TBitmap bmp;
        if (text_.ChangeCount() != textVersion) {
            state.memo = WordMemo{};
            textVersion = text_.ChangeCount();
        }
        const std::int64_t next = RunPage(text_.Text(), j, bmp, &state);
        const int percentText = static_cast<int>(std::clamp<std::int64_t>((next - 1) * 100 / length, 0, 100));
        OnNewPage(*this, numPage, percentText, bmp);
        ++numPage;
        j = next;
    }
}
