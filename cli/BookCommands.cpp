/*
 * Answers questions about a book on a stream instead of writing page files: one page drawn in
 * block characters, a report on how the book reads, or a ranked list of settings. Each command
 * first has LookAt read and plan the book. ShowPage and CheckBook then lay the text out through a
 * PageIndex and rethrow a failure it has kept, while FitBook hands the text to SettingFinder.
 */
#include "cli/BookCommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "cli/ConvertOptions.h"
#include "core/base/Exceptions.h"
#include "core/fit/SettingFinder.h"
#include "core/gfx/Bitmap.h"
#include "core/i18n/Tr.h"
#include "core/legibility/BookLegibility.h"
#include "core/plan/BookFit.h"
#include "core/plan/BookPlan.h"
#include "core/preview/PageIndex.h"
#include "core/render/PageLayout.h"
#include "core/text/StringList.h"
#include "core/text/Utf8.h"

namespace {

// The book as a conversion with the same options reads it, and the pages it plans.
struct LookedAt {
    std::shared_ptr<TStringList> lines = std::make_shared<TStringList>();
    BookPlan plan;
};

// Only the file name comes from options; the rest of the plan follows request, so a caller has to
// build request from these same options.
LookedAt LookAt(const ConvertOptions& options, const BookRequest& request, BookReading reading) {
    LookedAt book;
    book.plan = PlanBook(*book.lines, options.textFile, request, reading);
    return book;
}

// The page in half blocks, two pixel rows a text line, ink (anything but the paper) as the block.
void PrintHalfBlocks(const TBitmap& bmp, TColor paper, std::FILE* out) {
    // Half blocks show one bit: a grey page's pixels darker than the middle are ink.
    const int levels = bmp.GreyLevels();
    // The row below the last one counts as paper, which lets the loop read rows in pairs: a page 5
    // rows high gives 3 lines of text. On a grey page of 16 levels the indexes 0 to 7 are ink;
    // with GreyLevels at 0 the colour decides.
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

// Takes a share of 1 and rounds to the nearest whole percent, so 0.856 becomes "86".
std::string Percent(double share) {
    return std::to_string(static_cast<int>(std::lround(share * 100)));
}

// A word the shell takes as it is, else in single quotes.
std::string ShellWord(const std::string& word) {
    // An empty word is not plain: unquoted, it would vanish from the command and the option before
    // it would take the next word as its value.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._/+-=:,", c) != nullptr;
    });
    if (plain) return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The options that give the setting, as they are typed.
std::string OptionsOf(const FitSetting& setting) {
    const PageParams& p = setting.params;
    std::string options = "--font " + ShellWord(p.font.Name()) + " --font-height " +
                          std::to_string(p.font.Height()) + " --letter-space " +
                          std::to_string(p.letterSpace) + " --line-space " + std::to_string(p.lineSpace);
    // A setting without book typography ends here, with its font and spacing. Otherwise the
    // paragraph mode is always written, and the rest only where it is switched on or above 0.
    if (!setting.bookTypography) return options;
    options += std::string(" --paragraphs ") + ParagraphModeName(p.paragraphs);
    if (p.justify) options += " --justify";
    if (!p.hyphenation.empty()) options += " --hyphenate " + ShellWord(p.hyphenation);
    if (p.widows > 0) options += " --widows " + std::to_string(p.widows);
    if (p.orphans > 0) options += " --orphans " + std::to_string(p.orphans);
    return options;
}

}  // namespace

void ShowPage(const ConvertOptions& options, const BookRequest& request, std::int64_t page, std::FILE* out) {
    const LookedAt book = LookAt(options, request, BookReading::Show);
    PageIndex index;
    index.Start(book.lines, book.plan.params);
    // The wait fails either because the layout broke or because the book ended before this page.
    // The kept failure is looked at first, so that a broken layout is not reported as a page
    // number out of range.
    if (!index.WaitForPage(page)) {
        if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
        const std::int64_t count = index.PagesKnown();
        // The plural form follows the number of pages in the book, not the page asked for.
        throw Exception(TrN("There is no page %1: the book has %2 page",
                            "There is no page %1: the book has %2 pages", count,
                            {std::to_string(page), std::to_string(count)}));
    }
    // One page is enough, so the indexing of the pages after it is stopped before this one is
    // drawn.
    index.Cancel();
    TBitmap bmp;
    index.RenderPage(page, bmp);
    PrintHalfBlocks(bmp, book.plan.params.color, out);
}

bool CheckBook(const ConvertOptions& options, const BookRequest& request, std::FILE* out) {
    const LookedAt book = LookAt(options, request, BookReading::Check);
    PageIndex index;
    index.Start(book.lines, book.plan.params);
    // The report needs the finished index, since the page count is known only at the end of the
    // book.
    index.WaitUntilDone();
    if (const std::exception_ptr failure = index.Failure()) std::rethrow_exception(failure);
    for (const std::string& line : book.plan.Report(index)) std::fprintf(out, "%s\n", line.c_str());
    // Legibility is measured from the parameters and the text, apart from the index; when it
    // covered no pages, its line is left out.
    const BookLegibility legibility = BookLegibility::Measure(book.plan.params, book.lines->Text());
    if (legibility.pages > 0)
        std::fprintf(
            out, "%s\n",
            Tr("Legibility: %1 line collisions, %2 touching letters, lines %3% full; the worst page %4",
               {std::to_string(legibility.lineCollisions), std::to_string(legibility.touchingLetters),
                Percent(legibility.LineFill()), std::to_string(legibility.worstPage)})
                .c_str());
    if (legibility.xHeight > 0 && legibility.xHeight < LetterShapes::kLeastXHeight)
        std::fprintf(out, "%s\n",
                     Tr("Lower-case letters %1 pixels high, too small to read (%2 at least)",
                        {std::to_string(legibility.xHeight), std::to_string(LetterShapes::kLeastXHeight)})
                         .c_str());
    if (!legibility.alikeLetters.empty()) {
        std::string pairs;
        // Each pair is written as its two letters with a space between, and commas part the pairs.
        for (const LetterPair& pair : legibility.alikeLetters) {
            if (!pairs.empty()) pairs += ", ";
            AppendUtf8(pairs, pair.first);
            pairs += ' ';
            AppendUtf8(pairs, pair.second);
        }
        const auto count = static_cast<std::int64_t>(legibility.alikeLetters.size());
        std::fprintf(
            out, "%s\n",
            TrN("Letters too small to tell apart: %1 pair (%2)",
                "Letters too small to tell apart: %1 pairs (%2)", count, {std::to_string(count), pairs})
                .c_str());
    }
    // Only missing characters and a binary end make the check fail. Poor legibility is printed but
    // does not change the result.
    return book.plan.check->missing.empty() && !book.plan.check->binaryEnd;
}

bool FitBook(const ConvertOptions& options, const BookRequest& request, std::FILE* out) {
    const LookedAt book = LookAt(options, request, BookReading::Show);
    const std::string& text = book.lines->Text();
    FitRequest fit = FitRequestOf(book.plan, text);
    fit.onlyFont = options.font;
    fit.maxCollisions = options.maxCollisions;
    const std::vector<FitSetting> settings = SettingFinder::Find(fit, text);
    // --max-collisions accepts nothing below 0, so a negative value means no limit was given, and
    // the message then speaks of legibility instead of a number.
    if (settings.empty() && options.maxCollisions < 0)
        throw Exception(Tr("No setting keeps the text legible at this page size"));
    if (settings.empty())
        throw Exception(TrN("No setting keeps within %1 collision a page",
                            "No setting keeps within %1 collisions a page", options.maxCollisions,
                            {std::to_string(options.maxCollisions)}));
    if (options.showWorst) {
        const FitSetting& best = settings.front();
        TBitmap bmp;
        // Laying out starts straight at worstStart, so the pages before the worst one need not be
        // run.
        PageLayout(best.params).RunPage(text, best.worstStart, bmp, nullptr);
        PrintHalfBlocks(bmp, best.params.color, out);
        return true;
    }
    std::fprintf(out, "%s\n", Tr("chars/page   pages  options").c_str());
    // With 10 settings asked for and 4 found, 4 are printed. The cast is sound because --fit-count
    // starts at 1.
    const std::size_t shown = std::min(settings.size(), static_cast<std::size_t>(options.fitCount));
    for (std::size_t k = 0; k < shown; ++k) {
        const FitSetting& setting = settings[k];
        const std::string pages = (setting.pagesEstimated ? "~" : "") + std::to_string(setting.pages);
        // The widths 10 and 7 with the space between them put the numbers under the English
        // heading's "chars/page" and "pages"; "~" marks an estimated page count.
        std::fprintf(out, "%10.1f %7s  %s\n", setting.charsPerPage, pages.c_str(),
                     OptionsOf(setting).c_str());
    }
    return true;
}
