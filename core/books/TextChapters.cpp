#include "core/books/TextChapters.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/books/ChapterRule.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"

namespace {

// The line without the white space around it and without a form feed at its start.
std::string_view Trimmed(std::string_view line) {
    if (!line.empty() && line.front() == '\f') line.remove_prefix(1);
    const std::size_t first = line.find_first_not_of(" \t\v\f");
    if (first == std::string_view::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t\v\f");
    return line.substr(first, last - first + 1);
}

// The lines of the joined text, each without its CR LF.
std::vector<std::string_view> LinesOf(const TStrings& lines) {
    std::vector<std::string_view> out;
    out.reserve(lines.Count());
    const std::string_view text = lines.Text();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

}  // namespace

std::vector<TextChapter> FindTextChapters(const TStrings& lines, const ChapterRule& rule, int codePage) {
    std::vector<TextChapter> chapters;
    if (rule.GetKind() == ChapterRule::Kind::none) return chapters;
    const std::vector<std::string_view> all = LinesOf(lines);
    const auto empty = [&](std::size_t i) { return Trimmed(all[i]).empty(); };
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view line = Trimmed(all[i]);
        if (line.empty()) continue;
        const bool standsAlone =
            (i == 0 || empty(i - 1) || all[i].front() == '\f') && (i + 1 == all.size() || empty(i + 1));
        if (rule.GetKind() == ChapterRule::Kind::automatic && !standsAlone) continue;
        const std::string utf8 = codePage == 0 ? std::string(line) : CodePageToUtf8(line, codePage, U'?');
        if (!rule.Matches(utf8, standsAlone)) continue;
        chapters.push_back({utf8, rule.LevelOf(utf8), i});
    }
    LiftChaptersToTop(chapters);
    return chapters;
}

void BreakBeforeChapters(TStrings& lines, const std::vector<TextChapter>& chapters) {
    if (chapters.empty()) return;
    const std::vector<std::string_view> all = LinesOf(lines);
    std::string text;
    text.reserve(lines.Text().size() + chapters.size());
    std::size_t next = 0;
    bool someText = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        while (next < chapters.size() && chapters[next].line < i) ++next;
        const bool starts = next < chapters.size() && chapters[next].line == i;
        if (starts && someText && (all[i].empty() || all[i].front() != '\f')) text += '\f';
        someText = someText || !Trimmed(all[i]).empty();
        text.append(all[i]);
        text += "\r\n";
    }
    lines.TakeText(std::move(text));
}

void LiftChaptersToTop(std::vector<TextChapter>& chapters) {
    if (chapters.empty()) return;
    const int top = std::min_element(chapters.begin(), chapters.end(), [](const auto& a, const auto& b) {
                        return a.level < b.level;
                    })->level;
    for (TextChapter& chapter : chapters) chapter.level -= top;
}
