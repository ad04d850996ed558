#include "cli/BookCommands.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/ConvertOptions.h"
#include "core/base/Exceptions.h"
#include "core/books/BookLoader.h"
#include "core/gfx/Bitmap.h"
#include "core/i18n/Tr.h"
#include "core/preview/BookText.h"
#include "core/preview/ChapterPages.h"
#include "core/preview/PageIndex.h"
#include "core/preview/TextCheck.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"

namespace {

// The component and the book as a conversion with the same options has them: the typography,
// a book's own paragraph mode and its chapter breaks, and the layout (Unicode or the code
// page's) that the mode and the text call for.
ViewedBook SetUp(const ConvertOptions& options, TextMode mode, TTxt2Bmp& cnv) {
    ApplyPageOptions(options, cnv);
    options.typography.Apply(cnv);
    cnv.SetColor(clWhite);
    cnv.SetFont(MakeFont(options));
    ViewedBook viewed =
        LoadViewedBook(options.textFile, options.encoding, CodePageForCharset(cnv.Font().Charset()),
                       cnv.Font().Face(), BookOptionsOf(options, mode));
    if (const ParagraphMode paragraphs = ParagraphModeFor(viewed.loaded, cnv.Paragraphs());
        paragraphs != cnv.Paragraphs())
        cnv.SetParagraphs(paragraphs);
    cnv.SetChapterBreaks(options.chapterBreak);
    cnv.SetUnicode(viewed.loaded.unicode);
    return viewed;
}

}  // namespace

void ShowPage(const ConvertOptions& options, std::int64_t page, std::FILE* out) {
    TTxt2Bmp cnv;
    PageIndex index;
    index.Start(SetUp(options, TextModeOf(options), cnv).lines, cnv.Params());
    if (!index.WaitForPage(page)) {
        if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
        const std::int64_t count = index.PagesKnown();
        throw Exception("There is no page " + std::to_string(page) + ": the book has " +
                        std::to_string(count) + (count == 1 ? " page" : " pages"));
    }
    index.Cancel();
    TBitmap bmp;
    index.RenderPage(page, bmp);
    // Half blocks show one bit: a grey page's pixels darker than the middle are ink.
    const int levels = bmp.GreyLevels();
    const auto ink = [&](int x, int y) {
        if (y >= bmp.Height()) return false;
        return levels > 0 ? bmp.IndexAt(x, y) < levels / 2 : bmp.Pixel(x, y) != cnv.Color();
    };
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
    // The check tells how the text reads in the font's code page, so its pages are laid out so.
    const ViewedBook viewed = SetUp(options, TextMode::CodePage, cnv);
    PageIndex index;
    index.Start(viewed.lines, cnv.Params());
    index.WaitUntilDone();
    if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
    std::vector<std::string> report = viewed.Report(index);
    // The chapters and the page each begins on, numbered as --show and --pages number them.
    if (viewed.loaded.chapters.empty()) {
        report.push_back(Tr("Chapters: none"));
    } else {
        report.push_back(Tr("Chapters: %1", {std::to_string(viewed.loaded.chapters.size())}));
        const std::vector<BookChapter> chapters =
            ChaptersOnPages(*viewed.lines, viewed.loaded.chapters,
                            [&](std::int64_t position) { return index.PageHolding(position); });
        for (const BookChapter& chapter : chapters)
            report.push_back(std::string(2 + 2 * static_cast<std::size_t>(chapter.level), ' ') +
                             Tr("page %1: %2", {std::to_string(chapter.firstPage), chapter.title}));
    }
    for (const std::string& line : report) std::fprintf(out, "%s\n", line.c_str());
    return viewed.check.missing.empty();
}
