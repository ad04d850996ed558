/*
 * Works out where a run's pages begin and places chapters on them. Chapter lines become positions
 * in the joined text, counted from 1 so that 0 can mean no place, and positions become pages. The
 * page lookup is passed in as a function, so any source of page starts will do.
 */
#include "core/preview/ChapterPages.h"

#include <algorithm>

#include "core/render/PageLayout.h"
#include "core/text/StringList.h"

std::vector<std::int64_t> PageStarts(const PageParams& params, std::string_view text) {
    const PageLayout layout(params);
    PageLayout::PageRunState state;
    std::vector<std::int64_t> starts;
    const auto length = static_cast<std::int64_t>(text.size());
    // The same state goes through every SkipPage call, so pages must be walked in order. A start
    // equal to length still counts, as positions begin at 1.
    for (std::int64_t j = layout.FirstStart(); j <= length;) {
        starts.push_back(j);
        j = layout.SkipPage(text, j, &state);
    }
    return starts;
}

std::int64_t PageHolding(const std::vector<std::int64_t>& starts, std::int64_t position) {
    // With starts 1, 50 and 90, position 60 finds index 2 and gives page 1.
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    return after == starts.begin() ? 0 : static_cast<std::int64_t>(after - starts.begin()) - 1;
}

std::int64_t ChapterPosition(const TStrings& lines, const TextChapter& chapter) {
    if (chapter.line >= lines.Count()) return 0;
    const std::string& text = lines.Text();
    std::size_t at = lines.LineStart(chapter.line);
    const std::size_t end = text.find("\r\n", at);
    while (at < end && (text[at] == '\f' || text[at] == ' ' || text[at] == '\t')) ++at;
    // A line of blanks alone has no first character, so its own start is used.
    if (at == end) at = lines.LineStart(chapter.line);
    return static_cast<std::int64_t>(at) + 1;
}

std::vector<BookChapter> ChaptersOnPages(const TStrings& lines, const std::vector<TextChapter>& chapters,
                                         const std::function<std::int64_t(std::int64_t)>& pageHolding) {
    std::vector<BookChapter> out;
    out.reserve(chapters.size());
    for (const TextChapter& chapter : chapters) {
        const std::int64_t position = ChapterPosition(lines, chapter);
        if (position == 0) continue;
        out.push_back({chapter.title, chapter.level, pageHolding(position)});
    }
    return out;
}
