#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// How the chapters of a plain text are found: not at all, by the usual headings, or by a
// regular expression (ICU's, case-insensitive) that a chapter's line matches somewhere.
class ChapterRule {
public:
    enum class Kind { none, automatic, pattern };

    ChapterRule() = default;
    // "none", "auto" or a regular expression. Throws Exception "Not a regular expression:
    // <pattern>: <why>" for one ICU cannot read.
    static ChapterRule Parse(const std::string& text);

    // A usual heading is at most this many bytes of UTF-8; a longer line is a paragraph.
    static constexpr std::size_t kLongestHeading = 160;

    Kind GetKind() const { return kind_; }
    // Whether the line (UTF-8, white space around it and a form feed at its start dropped) is a
    // chapter's heading; standsAlone: an empty line (or the text's edge) above and below it,
    // which the usual headings need.
    bool Matches(std::string_view line, bool standsAlone) const;
    // How deep a heading that Matches sits: 0 for a part or a book, 1 for a chapter.
    int LevelOf(std::string_view line) const;

private:
    Kind kind_ = Kind::none;
    std::shared_ptr<const icu::RegexPattern> pattern_;
};
