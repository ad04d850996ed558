#include "cli/BookCommands.h"

#include <memory>
#include <string>
#include <utility>

#include "cli/ConvertOptions.h"
#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/plan/BookPlan.h"
#include "core/preview/PageIndex.h"
#include "core/text/StringList.h"

namespace {

// The book as a conversion with the same options reads it, and the pages it plans.
struct LookedAt {
    std::shared_ptr<TStringList> lines = std::make_shared<TStringList>();
    BookPlan plan;
};

LookedAt LookAt(const ConvertOptions& options, BookReading reading) {
    LookedAt book;
    book.plan = PlanBook(*book.lines, options.textFile, RequestOf(options), reading);
    return book;
}

}  // namespace

void ShowPage(const ConvertOptions& options, std::int64_t page, std::FILE* out) {
    const LookedAt book = LookAt(options, BookReading::Show);
    PageIndex index;
    index.Start(book.lines, book.plan.params);
    if (!index.WaitForPage(page)) {
        if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
        const std::int64_t count = index.PagesKnown();
        throw Exception("There is no page " + std::to_string(page) + ": the book has " +
                        std::to_string(count) + (count == 1 ? " page" : " pages"));
    }
    index.Cancel();
    TBitmap bmp;
    index.RenderPage(page, bmp);
    const TColor paper = book.plan.params.color;
    // Half blocks show one bit: a grey page's pixels darker than the middle are ink.
    const int levels = bmp.GreyLevels();
    const auto ink = [&](int x, int y) {
        if (y >= bmp.Height()) return false;
        return levels > 0 ? bmp.IndexAt(x, y) < levels / 2 : bmp.Pixel(x, y) != paper;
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
    const LookedAt book = LookAt(options, BookReading::Check);
    PageIndex index;
    index.Start(book.lines, book.plan.params);
    index.WaitUntilDone();
    if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
    for (const std::string& line : book.plan.Report(index)) std::fprintf(out, "%s\n", line.c_str());
    return book.plan.check->missing.empty() && !book.plan.check->binaryEnd;
}
