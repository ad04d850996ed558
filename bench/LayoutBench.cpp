// Lays out whole books the way the converter does, without writing files: the layout's own
// speed, in text bytes a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include <memory>

#include "bench/BenchBook.h"
#include "core/gfx/Bitmap.h"
#include "core/preview/PageIndex.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

namespace {

// The book sizes every whole-book benchmark runs: 1 MB and 10 MB, timed in milliseconds.
void BookSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

// Runs the whole text through cnv for every iteration and reports bytes a second and pages.
void RunText(benchmark::State& state, TTxt2Bmp& cnv, const std::string& text) {
    TStringList book;
    book.SetText(text);
    cnv.SetColor(clWhite);
    cnv.Font().SetColor(clBlack);
    cnv.SetText(book);
    std::int64_t pages = 0;
    cnv.OnNewPage = [&pages](TTxt2Bmp&, std::int64_t, int, TBitmap&) { ++pages; };
    for (auto _ : state) {
        pages = 0;
        cnv.Execute();
        benchmark::DoNotOptimize(pages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["pages"] = static_cast<double>(pages);
}

// The generated book of the benchmark's size.
void RunBook(benchmark::State& state, TTxt2Bmp& cnv) {
    RunText(state, cnv, MakeBook(static_cast<std::size_t>(state.range(0))));
}

void BM_LayoutBook(benchmark::State& state) {
    TTxt2Bmp cnv;
    cnv.SetLineSpace(-4);
    RunBook(state, cnv);
}

BENCHMARK(BM_LayoutBook)->Apply(BookSizes);

// The same run shared by two threads, as folimar-convert lays out a one-file book (one thread
// where the process may use only one processor). Wall-clock time: the second thread's work does
// not show in the first one's processor time.
void BM_LayoutBookPaired(benchmark::State& state) {
    TTxt2Bmp cnv;
    cnv.SetLineSpace(-4);
    cnv.SetLayoutAhead(true);
    RunBook(state, cnv);
}

BENCHMARK(BM_LayoutBookPaired)->Apply(BookSizes)->UseRealTime();

// The same books with every book option on: paragraphs, Russian hyphenation, justified lines.
void BM_BookLayout(benchmark::State& state) {
    TTxt2Bmp cnv;
    cnv.SetLineSpace(0);
    cnv.SetParagraphs(ParagraphMode::automatic);
    cnv.SetHyphenation("ru");
    cnv.SetJustify(true);
    RunBook(state, cnv);
}

BENCHMARK(BM_BookLayout)->Apply(BookSizes);

// The same books as UTF-8 in the Unicode layout: every character through the glyph cache and
// the line breaker. Bytes are the UTF-8 text's (Cyrillic letters take two).
void BM_UnicodeBook(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::string text = CodePageToUtf8(MakeBook(bytes / 2 + bytes / 8), 1251, U'?');
    text.resize(bytes);
    TTxt2Bmp cnv;
    cnv.SetLineSpace(-4);
    cnv.SetUnicode(true);
    RunText(state, cnv, text);
}

BENCHMARK(BM_UnicodeBook)->Apply(BookSizes);

// Chinese prose in the WenQuanYi bitmap song at 12 pixels on a 100 x 125 page: sentences of
// common ideographs with commas and full stops, paragraphs of a few sentences.
void BM_ChineseBook(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> ideograph(0x4E00, 0x62FF);
    std::uniform_int_distribution<int> clause(2, 12);
    std::string text;
    text.reserve(bytes + 16);
    for (int sentence = 0; text.size() < bytes; ++sentence) {
        for (int part = clause(random) % 3; part >= 0; --part) {
            for (int i = clause(random); i > 0; --i)
                AppendUtf8(text, static_cast<char32_t>(ideograph(random)));
            text += part > 0 ? "\xEF\xBC\x8C" : "\xE3\x80\x82";  // the ideographic comma or full stop
        }
        if (sentence % 4 == 3) text += "\n";
    }
    // Whole characters only: the last one cut short goes.
    text.resize(bytes);
    std::size_t lead = text.size();
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(text[lead - 1]);
        const std::size_t continuations = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
        if (text.size() - lead < continuations) text.resize(lead - 1);
    }
    TTxt2Bmp cnv;
    TFont font;
    font.SetName("WenQuanYi Bitmap Song");
    font.SetHeight(-12);
    font.SetColor(clBlack);
    cnv.SetFont(font);
    cnv.SetLineSpace(1);
    cnv.SetLetterSpace(0);
    cnv.SetUnicode(true);
    RunText(state, cnv, text);
}

BENCHMARK(BM_ChineseBook)->Apply(BookSizes);

// The whole page index of a book on its own thread: to be compared with BM_LayoutBook of the
// same size (at most 1.2 times as long).
void BM_IndexBook(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    auto book = std::make_shared<TStringList>();
    book->SetText(MakeBook(bytes));
    TTxt2Bmp cnv;
    cnv.SetColor(clWhite);
    cnv.SetLineSpace(-4);
    cnv.Font().SetColor(clBlack);
    PageIndex index;
    for (auto _ : state) {
        index.Start(book, cnv.Params());
        index.WaitUntilDone();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["pages"] = static_cast<double>(index.PagesKnown());
}

BENCHMARK(BM_IndexBook)->Apply(BookSizes)->UseRealTime();

// Jumping to a page the index holds: one page's layout, wherever the page is.
void BM_JumpToPage(benchmark::State& state) {
    auto book = std::make_shared<TStringList>();
    book->SetText(MakeBook(10 << 20));
    TTxt2Bmp cnv;
    cnv.SetColor(clWhite);
    cnv.SetLineSpace(-4);
    cnv.Font().SetColor(clBlack);
    PageIndex index;
    index.Start(book, cnv.Params());
    index.WaitUntilDone();
    const std::int64_t page = index.PagesKnown() * state.range(0) / 100;
    TBitmap bmp;
    for (auto _ : state) index.RenderPage(std::min(page, index.PagesKnown() - 1), bmp);
}

BENCHMARK(BM_JumpToPage)->Arg(0)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);

// One preview of the window's sample text at the largest page: what every keystroke costs.
void BM_PreviewSample(benchmark::State& state) {
    std::string sentence =
        " \xDD\xF2\xEE \xF2\xE5\xF1\xF2\xEE\xE2\xFB\xE9 \xEF\xF0\xE8\xEC\xE5\xF0, "
        "\xE2\xED\xE8\xEC\xE0\xF2\xE5\xEB\xFC\xED\xEE \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xE9"
        "\xF2\xE5 \xE4\xEE \xEA\xEE\xED\xF6\xE0! ";
    TStringList sample;
    sample.Add(sentence + sentence + sentence + sentence);
    TTxt2Bmp cnv;
    cnv.SetText(sample);
    cnv.SetHeight(160);
    for (auto _ : state) cnv.SetWidth(160);
}

BENCHMARK(BM_PreviewSample)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
