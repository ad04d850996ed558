#include "cli/BookCommands.h"

#include <memory>
#include <string>
#include <utility>

#include "cli/ConvertOptions.h"
#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/preview/BookText.h"
#include "core/preview/PageIndex.h"
#include "core/preview/TextCheck.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"

namespace {

void SetUp(const ConvertOptions& options, TTxt2Bmp& cnv) {
    ApplyPageOptions(options, cnv);
    cnv.SetColor(clWhite);
    cnv.SetFont(MakeFont(options));
}

int CodePageOf(const TTxt2Bmp& cnv) {
    return CodePageForCharset(cnv.Font().Charset());
}

}  // namespace

void ShowPage(const ConvertOptions& options, std::int64_t page, std::FILE* out) {
    TTxt2Bmp cnv;
    SetUp(options, cnv);
    PageIndex index;
    std::string bytes = ReadBookFile(options.textFile);
    cnv.SetUnicode(ReadsAsUnicode(bytes, options.encoding, CodePageOf(cnv), TextModeOf(options)));
    index.Start(DecodeBook(std::move(bytes), options.encoding, CodePageOf(cnv), cnv.Unicode()), cnv);
    if (!index.WaitForPage(page)) {
        if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
        const std::int64_t count = index.PagesKnown();
        throw Exception("There is no page " + std::to_string(page) + ": the book has " +
                        std::to_string(count) + (count == 1 ? " page" : " pages"));
    }
    index.Cancel();
    TBitmap bmp;
    index.RenderPage(page, bmp);
    const auto ink = [&](int x, int y) { return y < bmp.Height() && bmp.Pixel(x, y) != cnv.Color(); };
    std::string text;
    for (int y = 0; y < bmp.Height(); y += 2) {
        for (int x = 0; x < bmp.Width(); ++x) {
            const bool top = ink(x, y);
            const bool bottom = ink(x, y + 1);
            text += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        text += '\n';
    }
    std::fputs(text.c_str(), out);
}

bool CheckBook(const ConvertOptions& options, std::FILE* out) {
    TTxt2Bmp cnv;
    SetUp(options, cnv);
    std::string bytes = ReadBookFile(options.textFile);
    const TextCheck check = CheckText(bytes, options.encoding, CodePageOf(cnv), cnv.Font().Face());
    PageIndex index;
    // The check tells how the text reads in the font's code page, so its pages are laid out so.
    index.Start(DecodeBook(std::move(bytes), options.encoding, CodePageOf(cnv)), cnv);
    index.WaitUntilDone();
    if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
    for (const std::string& line : ReportLines(check, index)) std::fprintf(out, "%s\n", line.c_str());
    return check.missing.empty();
}
