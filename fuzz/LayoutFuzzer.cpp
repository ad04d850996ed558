// The layout over random text and random page parameters, with and without the book typography
// (paragraphs, indent, gap, hyphenation, justified lines, chapter breaks), in the 8-bit and the
// Unicode layout (any bytes, bad UTF-8 too, with and without fallback fonts): no crash, no hang,
// every returned position inside the text, every run ends, and a run gives exactly the pages
// that laying out page by page from the returned positions gives. Now and then the page has
// pictures, which marks in the text show.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Font.h"
#include "core/pictures/GreyImage.h"
#include "core/pictures/SharedPicture.h"
#include "core/render/Txt2Bmp.h"
#include "core/typography/BookStyle.h"

namespace {

// Pages are at most 160 pixels a side in the program; the fuzzer goes well past that, but a
// run over thousands of pages of megapixels would only measure the machine.
constexpr int kMaxRunPixels = 400 * 400;
constexpr std::size_t kMaxRunText = 2048;
// A run may give a page for every character, each laid out twice and compared: the text of a
// run is cut so that characters x pixels stays within this.
constexpr long long kMaxRunWork = 8'000'000;

[[noreturn]] void Fail(const char* what, long long a, long long b) {
    std::fprintf(stderr, "layout fault: %s (%lld, %lld)\n", what, a, b);
    std::abort();
}

int PickSize(FuzzedDataProvider& in) {
    // Every setter renders a page, so a huge page costs megabytes eight times over: rarely, and
    // no larger than some millions of pixels (a landscape page is turned pixel by pixel).
    if (in.ConsumeIntegralInRange(0, 63) == 0)
        return in.PickValueInArray({INT_MIN, -100000, -1, 0, 1, 2, 1000, 5000, INT_MAX});
    return in.ConsumeIntegralInRange(-3, 170);
}

int PickSpacing(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange(0, 15) == 0)
        return in.PickValueInArray({INT_MIN, INT_MIN + 1, -100000, 100000, INT_MAX - 1, INT_MAX});
    return in.ConsumeIntegralInRange(-12, 110);
}

TFont PickFont(FuzzedDataProvider& in) {
    TFont font;
    font.SetName(in.PickValueInArray<std::string>({FOLIMAR_TEST_FONT, "MS Sans Serif", "DejaVu Sans",
                                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                   "No Such Family", "/no/such/font.ttf"}));
    // Huge sizes are clamped by the engine but still render glyphs of a megapixel: rarely, so
    // the fuzzer keeps its pace.
    if (in.ConsumeIntegralInRange(0, 15) == 0)
        font.SetHeight(in.PickValueInArray({300, -1024, 100000, -100000, INT_MAX, INT_MIN}));
    else
        font.SetHeight(in.PickValueInArray({-11, -13, -8, 10, 16, 0, 1, -1, -2, 2, 40, -60}));
    font.SetStyle(in.ConsumeIntegral<std::uint8_t>() & 0x0F);
    font.SetCharset(in.PickValueInArray<TFontCharset>({DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET,
                                                       EASTEUROPE_CHARSET, OEM_CHARSET, GREEK_CHARSET, 77}));
    font.SetColor(in.PickValueInArray<TColor>({clBlack, clWhite, clAqua, 0x123456, clWindowText}));
    return font;
}

void CheckSize(const TTxt2Bmp& cnv, const TBitmap& bmp) {
    const int w = std::max(cnv.Width(), 0);
    const int h = std::max(cnv.Height(), 0);
    const bool turned = cnv.Orientation() == TTextOrientation::toLandscape;
    if (bmp.Width() != (turned ? h : w) || bmp.Height() != (turned ? w : h))
        Fail("page of the wrong size", bmp.Width(), bmp.Height());
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
        return false;
    if (a.Empty()) return true;  // rows of nothing, maybe two billion of them
    for (int y = 0; y < a.Height(); ++y)
        if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.Width(), b.ScanLine(y))) return false;
    return true;
}

// The run, checked page by page against GeneratePage from the position the last page returned.
void CheckRun(TTxt2Bmp& cnv) {
    const std::string joined = cnv.GetText().Text();
    const auto length = static_cast<std::int64_t>(joined.size());
    std::int64_t pages = 0;
    std::int64_t next = 1;
    int lastPercent = 0;
    cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp) {
        if (numPage != pages) Fail("pages out of order", numPage, pages);
        if (++pages > length) Fail("more pages than characters", pages, length);
        if (percentText < lastPercent || percentText > 100)
            Fail("share of the text", percentText, lastPercent);
        lastPercent = percentText;
        CheckSize(sender, bmp);

        TBitmap alone;
        const std::int64_t stop = std::max(sender.GeneratePage(joined, next, alone), next);
        if (stop > length) Fail("stop past the end", stop, length);
        if (!SamePixels(alone, bmp)) Fail("run page differs from the single page", numPage, next);
        if (percentText != static_cast<int>(stop * 100 / length))
            Fail("share of the text", percentText, stop);
        next = stop + 1;
    };
    cnv.Execute();
    if (next <= length) Fail("run ended early", next, length);
    if (pages > 0 && lastPercent != 100) Fail("last page not at 100", lastPercent, pages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    TTxt2Bmp cnv;
    try {
        cnv.SetWidth(PickSize(in));
        cnv.SetHeight(PickSize(in));
        cnv.SetLetterSpace(PickSpacing(in));
        cnv.SetLineSpace(PickSpacing(in));
        cnv.SetOrientation(in.ConsumeBool() ? TTextOrientation::toLandscape : TTextOrientation::toPortrait);
        cnv.SetWhollyWords(in.ConsumeBool());
        cnv.SetColor(in.PickValueInArray<TColor>({clWhite, clAqua, clBlack, 0x00FF00FF, clWindowText}));
        cnv.SetFont(PickFont(in));
        if (in.ConsumeBool()) {
            cnv.SetUnicode(true);
            cnv.SetFallback(in.ConsumeBool());
        }
        if (in.ConsumeBool()) {
            cnv.SetParagraphs(in.PickValueInArray(
                {ParagraphMode::none, ParagraphMode::lines, ParagraphMode::blank, ParagraphMode::automatic}));
            cnv.SetIndent(in.ConsumeIntegralInRange(0, 7) == 0 ? PickSpacing(in)
                                                               : in.ConsumeIntegralInRange(-1, 40));
            cnv.SetParagraphGap(PickSpacing(in));
            cnv.SetJustify(in.ConsumeBool());
            cnv.SetChapterBreaks(in.ConsumeBool());
            if (in.ConsumeBool()) {
                cnv.SetWidows(in.ConsumeIntegralInRange(0, 4));
                cnv.SetOrphans(in.ConsumeIntegralInRange(0, 4));
            }
            // Loading a dictionary takes milliseconds: now and then.
            if (in.ConsumeIntegralInRange(0, 7) == 0) cnv.SetHyphenation(in.ConsumeBool() ? "en" : "ru");
            // Pictures, which the text's marks show (or a mark no picture has), an empty one
            // among them now and then; the text decides where.
            if (in.ConsumeIntegralInRange(0, 3) == 0) {
                PageParams params = cnv.Params();
                const int count = in.ConsumeIntegralInRange(1, 4);
                for (int k = 0; k < count; ++k) {
                    if (in.ConsumeIntegralInRange(0, 4) == 0) {
                        params.pictures.emplace_back();
                        continue;
                    }
                    const int w = in.ConsumeIntegralInRange(1, 300);
                    const int h = in.ConsumeIntegralInRange(1, 300);
                    params.pictures.emplace_back(GreyImage(w, h, in.ConsumeIntegral<std::uint8_t>()));
                }
                cnv.SetParams(params);
            }
        }
    } catch (const Exception&) {
        return 0;  // a page too large for memory is refused with a message, as it should be
    }
    const bool run = in.ConsumeBool();
    const std::int64_t startPick = in.ConsumeIntegralInRange<std::int64_t>(-2, 40);
    const std::string text = in.ConsumeRemainingBytesAsString();
    const auto n = static_cast<std::int64_t>(text.size());

    // One page from a start position anywhere around the text, NUL bytes and all.
    const std::int64_t start = startPick <= 0 ? startPick : std::min(startPick, n + 2);
    TBitmap page;
    try {
        const std::int64_t result = cnv.GeneratePage(text, start, page);
        CheckSize(cnv, page);
        // Nothing to look at: the start comes back. Otherwise the page took at least one position.
        const std::int64_t first = std::max<std::int64_t>(start, 1);
        if (first > n && result != start) Fail("result without text differs from start", result, start);
        if (first <= n && (result < first || result > n)) Fail("result outside the text", result, start);
    } catch (const EOutOfResources&) {
        return 0;
    }

    const long long pixels = static_cast<long long>(std::max(cnv.Width(), 0)) * std::max(cnv.Height(), 0);
    if (run && pixels <= kMaxRunPixels) {
        TStringList lines;
        const auto runText = std::min<long long>(kMaxRunText, kMaxRunWork / std::max(pixels, 1LL));
        lines.SetText(std::string_view(text).substr(0, static_cast<std::size_t>(runText)));
        cnv.GetText().Assign(lines);
        CheckRun(cnv);
    }
    return 0;
}
