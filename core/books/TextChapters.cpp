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

// Whether a form feed ends the line, blanks aside: the next line starts a page.
bool EndsWithPageBreak(std::string_view line) {
    const std::size_t last = line.find_last_not_of(" \t");
    return last != std::string_view::npos && line[last] == '\f';
}

// Steps through the lines of the joined text, each without its CR LF, holding none of them: a
// text of millions of short lines would take 16 bytes a line as a list.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        std::size_t end = text_.find("\r\n", at_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(at_, end - at_);
        at_ = end + 2;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<TextChapter> FindTextChapters(const TStrings& lines, const ChapterRule& rule, int codePage) {
    std::vector<TextChapter> chapters;
    if (rule.GetKind() == ChapterRule::Kind::none) return chapters;
    const bool automatic = rule.GetKind() == ChapterRule::Kind::automatic;
    LineCursor cursor(lines.Text());
    std::string_view previous;
    std::string_view current;
    std::string_view next;
    bool more = cursor.Next(current);
    for (std::size_t i = 0; more; ++i, previous = current, current = next) {
        more = cursor.Next(next);
        const std::string_view line = Trimmed(current);
        if (line.empty()) continue;
        const bool standsAlone =
            (i == 0 || Trimmed(previous).empty() || current.front() == '\f' || EndsWithPageBreak(previous)) &&
            (!more || Trimmed(next).empty());
        if (automatic && !standsAlone) continue;
        // A code page's byte is at least one byte of UTF-8: no longer line can be a heading.
        if (automatic && line.size() > ChapterRule::kLongestHeading) continue;
        const std::string utf8 = codePage == 0 ? std::string(line) : CodePageToUtf8(line, codePage, U'?');
        if (!rule.Matches(utf8, standsAlone)) continue;
        chapters.push_back({WithoutSoftHyphens(utf8), rule.LevelOf(utf8), i});
    }
    LiftChaptersToTop(chapters);
    return chapters;
}

void BreakBeforeChapters(TStrings& lines, const std::vector<TextChapter>& chapters) {
    if (chapters.empty()) return;
    std::string text;
    text.reserve(lines.Text().size() + chapters.size());
    std::size_t next = 0;
    bool someText = false;
    bool breakAbove = false;
    LineCursor cursor(lines.Text());
    std::string_view line;
    for (std::size_t i = 0; cursor.Next(line); ++i) {
        while (next < chapters.size() && chapters[next].line < i) ++next;
        const bool starts = next < chapters.size() && chapters[next].line == i;
        if (starts && someText && !breakAbove && (line.empty() || line.front() != '\f')) text += '\f';
        someText = someText || !Trimmed(line).empty();
        breakAbove = EndsWithPageBreak(line);
        text.append(line);
        text += "\r\n";
    }
    lines.TakeText(std::move(text));
}

std::string WithoutSoftHyphens(std::string_view utf8) {
    constexpr std::string_view kSoftHyphen = "\xC2\xAD";
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t found = std::min(utf8.find(kSoftHyphen, at), utf8.size());
        out.append(utf8.substr(at, found - at));
        at = found + kSoftHyphen.size();
    }
    return out;
}

void LiftChaptersToTop(std::vector<TextChapter>& chapters) {
    if (chapters.empty()) return;
    const int top = std::min_element(chapters.begin(), chapters.end(), [](const auto& a, const auto& b) {
                        return a.level < b.level;
                    })->level;
    for (TextChapter& chapter : chapters) chapter.level -= top;
}
