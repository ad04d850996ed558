#include "core/plan/BookFrame.h"

#include <algorithm>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"
#include "core/preview/ChapterPages.h"
#include "core/render/StatusLines.h"
#include "core/text/AsciiCase.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"
#include "core/text/Utf8.h"

std::string BookTitle(const LoadedBook& loaded, const std::string& path, int codePage) {
    if (!loaded.title.empty()) return loaded.title;
    std::string name = path.substr(path.rfind('/') + 1);
    // Names from a memory card or another system are often in capitals: BOOK.FB2.ZIP.
    for (const char* extension : {".zip", ".fb2", ".epub", ".txt"}) {
        const std::string_view ending(extension);
        if (name.size() > ending.size() && LowerAscii(name).ends_with(ending))
            name.resize(name.size() - ending.size());
    }
    // A file name that is not UTF-8 comes from an old Windows archive as a rule, in the code
    // page of the 8-bit texts it names; the title goes where UTF-8 is expected (an XTC book, the
    // header line).
    if (!IsUtf8(name)) name = CodePageToUtf8(name, codePage, U'?');
    return name;
}

namespace {

// The frame's room measured, nothing more known of the book yet.
StatusFacts Measured(const PageParams& params) {
    const StatusFrame& frame = params.frame;
    if (frame.fontHeight < -StatusFrame::kMaxFontHeight || frame.fontHeight > StatusFrame::kMaxFontHeight)
        throw Exception(Tr("The header and footer take a font height from -%1 to %1 pixels, not %2",
                           {std::to_string(StatusFrame::kMaxFontHeight), std::to_string(frame.fontHeight)}));
    if (frame.barHeight < StatusFrame::kMinBarHeight || frame.barHeight > StatusFrame::kMaxBarHeight)
        throw Exception(Tr("The progress bar is %1 to %2 pixels thick, not %3",
                           {std::to_string(StatusFrame::kMinBarHeight),
                            std::to_string(StatusFrame::kMaxBarHeight), std::to_string(frame.barHeight)}));
    StatusFacts facts;
    StatusLines::Measure(params, facts);
    PageParams measured = params;
    measured.frame.facts = SharedStatusFacts(facts);
    if (measured.TextHeight() <= 0 || measured.TextWidth() <= 0)
        throw Exception(
            Tr("The header and footer (%1 pixels high) leave no room for text on a page of %2 x %3 "
               "pixels",
               {std::to_string(facts.headerHeight + facts.footerHeight), std::to_string(params.width),
                std::to_string(params.height)}));
    return facts;
}

}  // namespace

void CheckFrame(const PageParams& params) {
    if (params.frame.Any()) Measured(params);
}

void PlanFrame(PageParams& params, const TStrings& lines, const LoadedBook& loaded,
               const std::string& title) {
    params.frame.facts = SharedStatusFacts();
    if (!params.frame.Any()) return;
    StatusFacts facts = Measured(params);
    params.frame.facts = SharedStatusFacts(facts);
    facts.title = title;
    facts.pageStarts = PageStarts(params, lines.Text());
    const std::string& text = lines.Text();
    for (const TextChapter& chapter : loaded.chapters) {
        const std::int64_t position = ChapterPosition(lines, chapter);
        if (position == 0 || facts.pageStarts.empty()) continue;
        const std::int64_t page = PageHolding(facts.pageStarts, position);
        // Only blanks, line breaks and page breaks before it on its page: it starts the page.
        const auto pageStart = static_cast<std::size_t>(
            std::max<std::int64_t>(facts.pageStarts[static_cast<std::size_t>(page)], 1) - 1);
        const auto before = static_cast<std::size_t>(position - 1);
        bool startsPage = true;
        for (std::size_t at = pageStart; at < before && startsPage; ++at)
            startsPage = static_cast<unsigned char>(text[at]) <= ' ';
        facts.chapters.push_back({chapter.title, page, startsPage ? page : page + 1});
    }
    // A book's own contents may list its chapters out of the order the text has them; the
    // status lines look chapters up by their pages.
    std::stable_sort(facts.chapters.begin(), facts.chapters.end(),
                     [](const StatusFacts::Chapter& a, const StatusFacts::Chapter& b) {
                         return a.firstPage < b.firstPage;
                     });
    params.frame.facts = SharedStatusFacts(std::move(facts));
}
