#include "core/render/PageLayout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/base/Processors.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/gfx/FontFace.h"
#include "core/legibility/PageInk.h"
#include "core/pictures/PictureScaler.h"
#include "core/render/PairedRun.h"
#include "core/render/PlainWords.h"
#include "core/render/StatusLines.h"
#include "core/text/CodePage.h"
#include "core/typography/BookLayout.h"
#include "core/typography/Hyphenator.h"
#include "core/unicode/UnicodeGlyphs.h"
#include "core/unicode/UnicodeText.h"
#include "core/unicode/UnicodeWindows.h"

namespace {

constexpr std::uint8_t kBlank = PlainWords::kBlank;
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
    PageInk* ink;     // null: the glyphs drawn are not kept
    // Where the text area's top-left corner is on the page.
    std::int64_t left = 0;
    std::int64_t top = 0;

    std::int64_t Size() const { return static_cast<std::int64_t>(text.size()); }
    std::uint8_t At(std::int64_t position) const { return static_cast<std::uint8_t>(text[position - 1]); }
    static bool BreakAfter(std::int64_t) { return false; }
    std::int32_t Advance(std::uint8_t ch) const { return face.Advance(ch); }
    // Straight to the glyph: the page's brush is clear, so TextOut would only add its string
    // loop and a look-up of the face for every character.
    void Draw(std::int64_t x, std::int64_t y, std::int64_t /*position*/, std::uint32_t ch) const {
        if (!canvas) return;
        const GlyphImage& glyph = face.Glyph(static_cast<std::uint8_t>(ch));
        canvas->DrawGlyph(left + x, top + y, glyph);
        if (ink) ink->Place(x, y, glyph, face.Advance(static_cast<std::uint8_t>(ch)), ch == kBlank);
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
    PageInk* ink;     // null: the glyphs drawn are not kept
    std::int64_t left = 0;
    std::int64_t top = 0;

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
        // Marks are drawn over their base by design: the measure looks at the bases only.
        if (ink) ink->Place(alone ? x - base.image.left : x, y, base.image, base.advance, ch == kBlank);
        x += left;
        y += top;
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

std::int64_t PageLayout::GeneratePage(std::string_view text, std::int64_t start, TBitmap& bmp) const {
    std::shared_ptr<const UnicodeText> units;
    std::shared_ptr<UnicodeGlyphs> glyphs;
    if (params_.unicode) {
        units = UnicodeWindows::Around(text, start);
        glyphs = UnicodeGlyphs::For(font_.Face(), params_.fallback);
    }
    const auto book = MakeBookLayout(font_.Face(), text);
    LaidPage laid;
    const std::shared_ptr<UnicodeGlyphs> status = StatusGlyphs();
    return LayoutPage(text, start, &bmp, nullptr, book.get(), book ? &laid : nullptr, units.get(),
                      glyphs.get(), nullptr, status.get());
}

std::shared_ptr<UnicodeGlyphs> PageLayout::StatusGlyphs() const {
    if (!params_.frame.facts || !params_.frame.Any()) return nullptr;
    return UnicodeGlyphs::For(*FontFace::Find(StatusLines::Request(params_)), params_.fallback);
}

std::unique_ptr<BookLayout> PageLayout::MakeBookLayout(const FontFace& face, std::string_view text) const {
    BookStyle style;
    style.paragraphs = params_.paragraphs;
    style.indent = params_.indent;
    style.paragraphGap = params_.paragraphGap;
    style.justify = params_.justify;
    style.widows = params_.widows;
    style.orphans = params_.orphans;
    // Loaded once a process; a dictionary that went missing since it was set fails the layout.
    if (!params_.hyphenation.empty()) style.hyphenator = Hyphenator::Load(params_.hyphenation);
    if (!style.Any()) return nullptr;
    PageFrame frame;
    frame.width = params_.TextWidth();
    frame.height = params_.TextHeight();
    frame.letterSpace = params_.letterSpace;
    frame.lineSpace = params_.lineSpace;
    frame.wholeWords = params_.wholeWords;
    frame.chapterBreaks = params_.chapterBreaks;
    // Only the sizes: the page index measures pages without scaling a picture.
    for (const SharedPicture& picture : params_.pictures) frame.pictures.push_back(ShownSize(picture));
    return std::make_unique<BookLayout>(face, CodePageForCharset(params_.font.Charset()), frame, style,
                                        ResolveParagraphMode(style.paragraphs, text));
}

void PageLayout::StartPage(TBitmap& bmp) const {
    // The page is painted over whole below: a one-bit image left from the page before only
    // needs its palette back, not its pixels mapped. A grey page is white paper and black ink
    // whatever the colours: its levels are the screen's own, and the page before's serve again.
    if (params_.depth > 1)
        bmp.SetGreyLevels(1 << params_.depth);
    else
        bmp.SetPixelFormat(TPixelFormat::pf4bit, TBitmap::kDiscardPixels);
    bmp.SetHeight(params_.height);
    bmp.SetWidth(params_.width);
    TCanvas& canvas = bmp.Canvas();
    canvas.Brush().Color = params_.depth > 1 ? clWhite : params_.color;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.FillRect({0, 0, params_.width, params_.height});
}

void PageLayout::TurnPage(TBitmap& bmp) const {
    if (params_.orientation != TTextOrientation::toLandscape) return;
    TBitmap turned;
    if (bmp.PixelFormat() == TPixelFormat::pfGrey)
        turned.SetGreyLevels(bmp.GreyLevels());
    else
        turned.SetPixelFormat(bmp.PixelFormat());
    turned.SetWidth(bmp.Height());
    turned.SetHeight(bmp.Width());
    // A page with no columns has nothing to turn, however many rows it claims.
    for (int r = 0; r < bmp.Height() && !bmp.Empty(); ++r) {
        const std::uint8_t* row = bmp.ScanLine(r);
        for (int k = 0; k < bmp.Width(); ++k) turned.ScanLine(params_.width - 1 - k)[r] = row[k];
    }
    bmp.Assign(turned);
}

PictureSize PageLayout::ShownSize(const SharedPicture& picture) const {
    if (!picture) return {};
    return FitPicture({picture->width, picture->height}, {params_.TextWidth(), params_.TextHeight()}, false);
}

void PageLayout::DrawPicture(TBitmap& bmp, const GreyImage& picture, PictureSize size, int left,
                             int top) const {
    const int levels = 1 << params_.depth;
    // A picture of the text comes at the size it is shown at: it is not copied to be scaled.
    GreyImage scaled;
    if (size != PictureSize{picture.width, picture.height}) scaled = ScalePicture(picture, size);
    // Sixteen levels show a picture's tones well enough undithered, and keep its flat areas flat.
    const LevelImage dots = DitherPicture(scaled.Empty() ? picture : scaled, levels,
                                          params_.depth >= 4 ? DitherMethod::none : params_.dither);
    // A one-bit page is ink on paper in the page's own colours; a grey page holds the levels.
    std::uint8_t shade[2] = {0, 0};
    if (params_.depth == 1) {
        shade[0] = bmp.IndexOf(font_.Color());
        shade[1] = bmp.IndexOf(params_.color);
    }
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(dots.height, params_.height - top);
    const int firstColumn = std::max(0, -left);
    const int lastColumn = std::min(dots.width, params_.width - left);
    for (int y = firstRow; y < lastRow; ++y) {
        std::uint8_t* row = bmp.ScanLine(top + y) + left;
        for (int x = firstColumn; x < lastColumn; ++x) {
            const std::uint8_t level = dots.At(x, y);
            row[x] = params_.depth == 1 ? shade[level] : level;
        }
    }
}

void PageLayout::DrawCover(TBitmap& bmp) const {
    StartPage(bmp);
    const GreyImage& picture = *params_.cover;
    const PictureSize size =
        FitPicture({picture.width, picture.height}, {params_.width, params_.height}, true);
    DrawPicture(bmp, picture, size, (params_.width - size.width) / 2, (params_.height - size.height) / 2);
    TurnPage(bmp);
}

void PageLayout::DrawContents(int page, std::int64_t start, TBitmap& bmp) const {
    StartPage(bmp);
    TCanvas& canvas = bmp.Canvas();
    canvas.Brush().Style = TBrushStyle::bsClear;
    canvas.Font().Assign(font_);
    const FontFace& face = canvas.Font().Face();
    ContentsPages::GlyphOf glyphOf;
    std::shared_ptr<UnicodeGlyphs> glyphs;
    if (params_.unicode) {
        glyphs = UnicodeGlyphs::For(*FontFace::Find(face.Request()), params_.fallback);
        glyphOf = [&glyphs](char32_t c) {
            const CharGlyph& glyph = glyphs->Get(c);
            return ContentsPages::Glyph{&glyph.image, glyph.advance, glyph.mark};
        };
    } else {
        glyphOf = [&face](char32_t c) {
            const auto byte = static_cast<std::uint8_t>(c);
            return ContentsPages::Glyph{&face.Glyph(byte), face.Advance(byte), false};
        };
    }
    params_.contents->Draw(page, ContentsAreaOf(params_, face), glyphOf, canvas);
    ClearMargins(bmp);
    // The contents pages are the book's pages as a reader counts them: the frame numbers them.
    if (const std::shared_ptr<UnicodeGlyphs> status = StatusGlyphs())
        StatusLines(params_, *status).Draw(start, bmp);
    TurnPage(bmp);
}

std::int64_t PageLayout::LayoutPage(std::string_view text, std::int64_t start, TBitmap* bmp, WordMemo* memo,
                                    const BookLayout* book, LaidPage* laid, const UnicodeText* units,
                                    UnicodeGlyphs* glyphs, PageInk* ink, UnicodeGlyphs* status) const {
    TCanvas* canvas = nullptr;
    if (bmp) {
        StartPage(*bmp);
        canvas = &bmp->Canvas();
        canvas->Brush().Style = TBrushStyle::bsClear;
        canvas->Font().Assign(font_);
    }
    // Nothing of the page before is drawn again, whatever part of the text this page reaches.
    if (laid) laid->Clear();
    // The canvas's font shares the face of params_.font.
    const FontFace& face = canvas ? canvas->Font().Face() : font_.Face();

    std::int64_t result = start;
    if (units == nullptr) {
        ByteSource source{
            text, face, canvas, canvas ? ink : nullptr, params_.margins.left, params_.TextTop()};
        result = book ? BookPage(source, start, *book, *laid) : PlainPage(source, start, face, memo);
    } else if (start <= static_cast<std::int64_t>(units->Byte(units->Size()))) {
        // Positions of the layout count characters; the page's start and end are turned from
        // and into byte positions.
        UnitSource source{*units,           *glyphs, canvas, canvas ? ink : nullptr, params_.margins.left,
                          params_.TextTop()};
        std::int64_t unitStart = start;
        if (start >= 1)
            unitStart = static_cast<std::int64_t>(units->UnitAt(static_cast<std::size_t>(start - 1))) + 1;
        const std::int64_t stop =
            book ? BookPage(source, unitStart, *book, *laid) : PlainPage(source, unitStart, face, memo);
        if (stop >= 0)
            result = static_cast<std::int64_t>(
                units->Byte(std::min<std::size_t>(static_cast<std::size_t>(stop), units->Size())));
    }

    if (bmp) {
        if (laid) {
            for (const PlacedPicture& placed : laid->pictures) {
                const SharedPicture& picture = params_.pictures[placed.number];
                DrawPicture(*bmp, *picture, ShownSize(picture),
                            static_cast<int>(params_.margins.left + placed.x),
                            static_cast<int>(params_.TextTop() + placed.y));
            }
        }
        ClearMargins(*bmp);
        if (status) StatusLines(params_, *status).Draw(start, *bmp);
        TurnPage(*bmp);
    }
    return result;
}

void PageLayout::ClearMargins(TBitmap& bmp) const {
    const PageMargins& m = params_.margins;
    const int top = params_.TextTop();
    const int bottom = top + params_.TextHeight();
    if (m == PageMargins{} && top == 0 && bottom == params_.height) return;
    // A glyph reaching past its cell, or one put on a page too small for it, stops at the text
    // area: the margins stay paper.
    TCanvas& canvas = bmp.Canvas();
    canvas.Brush().Color = params_.depth > 1 ? clWhite : params_.color;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    const int w = params_.width;
    const int h = params_.height;
    canvas.FillRect({0, 0, w, top});
    canvas.FillRect({0, bottom, w, h});
    canvas.FillRect({0, top, m.left, bottom});
    canvas.FillRect({w - m.right, top, w, bottom});
}

template <class Source>
std::int64_t PageLayout::BookPage(Source& source, std::int64_t start, const BookLayout& book,
                                  LaidPage& laid) const {
    const std::int64_t result = source.LayOutBook(book, start, laid);
    if (!source.canvas) return result;
    for (const PlacedGlyph& g : laid.glyphs) {
        if (!Drawable(g.x) || !Drawable(g.y) || g.x >= params_.TextWidth() || g.y >= params_.TextHeight())
            continue;
        source.Draw(g.x, g.y, static_cast<std::int64_t>(g.at), g.ch);
    }
    return result;
}

template <class Source>
std::int64_t PageLayout::PlainPage(Source& source, std::int64_t start, const FontFace& face,
                                   WordMemo* memo) const {
    const PlainWords::Frame frame{params_.TextWidth(), params_.TextHeight(), face.CellHeight(),
                                  params_.letterSpace, params_.lineSpace,    params_.wholeWords};
    const std::int64_t n = source.Size();
    std::int64_t result = start;
    PlainWords::Pen pen;
    bool full = false;
    PlainWords::Word word;

    // Positions before 1 hold nothing; a caller that passes one still never reads outside.
    std::int64_t a = std::max<std::int64_t>(start, 1);
    if (memo && memo->face == &face && start >= memo->first && start <= memo->last && memo->end <= n)
        a = PlainWords::Resume(source, *memo, start, word);

    for (; a <= n; ++a) {
        result = a;
        auto c = source.At(a);
        if (c == kFormFeed && params_.chapterBreaks && word.chars == 0) {
            // A chapter ends the page; on a page with nothing on it yet it is passed over, so
            // no page is left empty.
            if (pen.drawn) break;
            continue;
        }
        if (c > kBlank) {
            PlainWords::Scan(source, word, a, c);
            result = a;
        }
        if (!PlainWords::EndsWord(source, c, a) || word.chars == 0) continue;

        const PlainWords::Placed placed = PlainWords::Place(source, frame, word, c <= kBlank, pen);
        if (placed.full) {
            result = a + placed.left;
            full = true;
            if (memo && placed.inWord)
                *memo = WordMemo{&face, word.first,   word.first + word.chars - 1,
                                 a,     placed.width, placed.width >= 0};
        }
        word.chars = 0;
        if (full) break;
        if (c == kFormFeed && params_.chapterBreaks && pen.drawn) break;
    }
    if (a <= n && source.At(a) == kFormFeed && params_.chapterBreaks && pen.drawn && !full) {
        // The blanks and line breaks after a chapter's end belong to it, so they make no page.
        while (a < n && source.At(a + 1) <= kBlank) ++a;
        result = a;
    }
    return result;
}

std::int64_t PageLayout::RunPage(std::string_view text, std::int64_t start, TBitmap& bmp,
                                 PageRunState* state) const {
    // A run may hand one image from page to page: whatever its handler did to it, it comes as
    // a new image would, opaque and device-independent.
    bmp.SetTransparent(false);
    bmp.SetHandleType(TBitmapHandleType::bmDIB);
    return RunPageInto(text, start, &bmp, state);
}

std::int64_t PageLayout::SkipPage(std::string_view text, std::int64_t start, PageRunState* state) const {
    return RunPageInto(text, start, nullptr, state);
}

std::int64_t PageLayout::RunPageInto(std::string_view text, std::int64_t start, TBitmap* bmp,
                                     PageRunState* state) const {
    if (start < 1 && start >= FirstStart()) {
        const std::int64_t front = start - FirstStart();
        if (bmp && params_.cover && front == 0)
            DrawCover(*bmp);
        else if (bmp)
            DrawContents(static_cast<int>(front - (params_.cover ? 1 : 0)), start, *bmp);
        return start + 1;
    }
    PageRunState fresh;
    PageRunState& run = state ? *state : fresh;
    if (!run.started) {
        run.started = true;
        if (!text.empty()) run.book = MakeBookLayout(font_.Face(), text);
        if (run.book) run.laid = std::make_shared<LaidPage>();
        // The Unicode layout renders the glyphs of any character as it meets them, too many to
        // render beforehand: always from the face this thread found, which on the thread that
        // loaded params_.font's face is that very face.
        if (params_.unicode && !run.glyphs)
            run.glyphs = UnicodeGlyphs::For(*FontFace::Find(font_.Face().Request()), params_.fallback);
    }
    // The memo counts characters of the window it was made in.
    if (params_.unicode && run.windows.MoveTo(text, start)) run.memo = WordMemo{};
    if (bmp && !run.status) run.status = StatusGlyphs();
    if (run.ink && bmp) {
        run.ink->Clear();
        run.ink->SetLetterSpace(params_.letterSpace);
    }
    return std::max(LayoutPage(text, start, bmp, &run.memo, run.book.get(), run.laid.get(),
                               run.windows.Current(), run.glyphs.get(), run.ink, run.status.get()),
                    start) +
           1;
}

ContentsPages::Area PageLayout::ContentsAreaOf(const PageParams& params, const FontFace& face) {
    ContentsPages::Area area;
    area.left = params.margins.left;
    area.top = params.TextTop();
    area.width = params.TextWidth();
    area.height = params.TextHeight();
    area.cellHeight = face.CellHeight();
    area.letterSpace = params.letterSpace;
    area.lineSpace = params.lineSpace;
    return area;
}

int PageLayout::ShareDone(std::int64_t next, std::int64_t length) {
    return static_cast<int>(std::clamp<std::int64_t>((next - 1) * 100 / length, 0, 100));
}

void PageLayout::Run(std::string_view text, bool layoutAhead, const PageHandler& handler) const {
    const auto length = static_cast<std::int64_t>(text.size());
    // One page image for the run: each page is painted over whole.
    TBitmap bmp;
    std::int64_t numPage = 0;
    // The cover and the contents pages come before any of the text is done.
    std::int64_t j = FirstStart();
    for (; j < 1; ++numPage) {
        j = RunPage(text, j, bmp, nullptr);
        handler(numPage, 0, bmp);
    }
    // The Unicode layout keeps to one thread: a second would hold a window of the text's
    // characters of its own, and passing over a page there costs nearly what laying it out does.
    if (layoutAhead && !params_.unicode && length > 0 && UsableProcessors() > 1) {
        PairedRun run(params_, text, [&](std::int64_t page, std::int64_t next, TBitmap& pageBmp) {
            handler(numPage + page, ShareDone(next, length), pageBmp);
        });
        run.Run();
        return;
    }
    // The book layout is made once a run: its dictionary and paragraph mode serve every page.
    PageRunState state;
    for (; j <= length; ++numPage) {
        j = RunPage(text, j, bmp, &state);
        handler(numPage, ShareDone(j, length), bmp);
    }
}
