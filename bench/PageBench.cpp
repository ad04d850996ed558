// What becomes of one laid-out page after the layout: its packing in each byte order and its
// encoding in each per-page format, a page a time as a conversion does it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchBook.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/pages/OutputOptions.h"
#include "core/pages/PageOutput.h"
#include "core/pages/PagePacker.h"
#include "core/render/Txt2Bmp.h"

namespace {

// A page of the default size full of the benchmarks' prose, reduced to one bit as the page
// handler leaves it.
// A page of the book as the layout draws it, in four bits, or reduced to one bit as the page
// handler reduces a page it shows.
void FullPage(TBitmap& page, bool oneBit = true) {
    const std::string text = MakeBook(4000);
    TTxt2Bmp cnv;
    cnv.SetColor(clWhite);
    cnv.Font().SetColor(clBlack);
    cnv.GeneratePage(text, 1, page);
    if (!oneBit) return;
    page.SetPixelFormat(TPixelFormat::pf1bit);
    page.Mask(clWhite);
}

void BM_PackPage(benchmark::State& state) {
    TBitmap page;
    FullPage(page);
    const auto order = static_cast<ByteOrder>(state.range(0));
    std::vector<std::uint8_t> out(PackedPageBytes(page.Width(), page.Height(), order));
    for (auto _ : state) {
        PackPage(page, order, true, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::string(ByteOrderName(order)));
}

BENCHMARK(BM_PackPage)
    ->Arg(static_cast<int>(ByteOrder::hMsb))
    ->Arg(static_cast<int>(ByteOrder::hLsb))
    ->Arg(static_cast<int>(ByteOrder::vLsb));

// A one-file book packs the four-bit page straight away.
void BM_PackFourBitPage(benchmark::State& state) {
    TBitmap page;
    FullPage(page, false);
    std::vector<std::uint8_t> out(PackedPageBytes(page.Width(), page.Height(), ByteOrder::hMsb));
    for (auto _ : state) {
        PackPage(page, ByteOrder::hMsb, true, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_PackFourBitPage);

void BM_EncodePage(benchmark::State& state) {
    TBitmap page;
    FullPage(page);
    OutputOptions options;
    options.format = static_cast<PageFormat>(state.range(0));
    const std::string path = "Txt00000" + std::string(FormatExtension(options.format));
    std::size_t bytes = 0;
    for (auto _ : state) bytes = EncodePage(page, options, path).size();
    state.SetLabel(std::string(FormatName(options.format)) + ", " + std::to_string(bytes) + " bytes");
}

BENCHMARK(BM_EncodePage)
    ->Arg(static_cast<int>(PageFormat::bmp))
    ->Arg(static_cast<int>(PageFormat::png))
    ->Arg(static_cast<int>(PageFormat::pbm))
    ->Arg(static_cast<int>(PageFormat::xbm));

}  // namespace

BENCHMARK_MAIN();
