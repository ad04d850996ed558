#include "core/books/ChapterRule.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"

namespace {

// A heading's number: digits, a roman numeral, or a number spelt out, in Russian as an ordinal
// ("первая", "двадцать третья") and in English as a cardinal or an ordinal ("Twelve", "First").
constexpr const char* kNumber =
    "(?:\\d{1,4}|[ivxlcdm]{1,8}"
    "|(?:(?:двадцать|тридцать|сорок|пятьдесят)\\s+)?"
    "(?:перв|втор|трет|четв[её]рт|пят|шест|седьм|восьм|девят|десят|одиннадцат|двенадцат|тринадцат"
    "|четырнадцат|пятнадцат|шестнадцат|семнадцат|восемнадцат|девятнадцат|двадцат|тридцат|сороков"
    "|пятидесят)(?:ая|ый|ой|ое|ья|ий|ье|ого)"
    "|(?:(?:twenty|thirty|forty|fifty)-)?(?:one|two|three|four|five|six|seven|eight|nine)"
    "|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|thirty"
    "|forty|fifty|first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth)";

// After the number, nothing, a full stop, or a separator and the chapter's name ("Глава 3. Буря",
// "Chapter 12: The End"). A sentence that only starts like a heading ("Глава 1 была короткой")
// has no separator.
constexpr const char* kNameAfter = "(?:\\s*[.:—–-]\\s*\\S.{0,80}|\\.)?$";

// What is wrong with a pattern, for the commonest of ICU's complaints; the others by ICU's name.
std::string PatternFault(UErrorCode status) {
    switch (status) {
        case U_REGEX_MISMATCHED_PAREN:
            return Tr("a bracket ( or ) without its pair");
        case U_REGEX_MISSING_CLOSE_BRACKET:
            return Tr("a [ without its ]");
        case U_REGEX_BAD_ESCAPE_SEQUENCE:
            return Tr("a broken escape after \\");
        case U_REGEX_RULE_SYNTAX:
            return Tr("a syntax error");
        case U_REGEX_BAD_INTERVAL:
        case U_REGEX_MAX_LT_MIN:
            return Tr("a wrong count of repeats in {}");
        case U_REGEX_INVALID_RANGE:
            return Tr("a range of characters whose end comes before its start");
        case U_REGEX_PROPERTY_SYNTAX:
            return Tr("an unknown character property");
        case U_REGEX_LOOK_BEHIND_LIMIT:
            return Tr("a look-behind of no bounded length");
        default:
            return u_errorName(status);
    }
}

std::unique_ptr<icu::RegexPattern> Compile(const icu::UnicodeString& pattern, uint32_t flags) {
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, flags, where, status));
    if (U_FAILURE(status)) {
        std::string text;
        pattern.toUTF8String(text);
        throw Exception(Tr("Not a regular expression: %1: %2", {text, PatternFault(status)}));
    }
    return compiled;
}

std::unique_ptr<icu::RegexPattern> Compile(const std::string& pattern, uint32_t flags) {
    return Compile(icu::UnicodeString::fromUTF8(pattern), flags);
}

bool Matches(const icu::RegexPattern& pattern, const icu::UnicodeString& line, bool whole) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(line, status));
    if (U_FAILURE(status)) return false;
    const bool found = whole ? matcher->matches(status) : matcher->find(status);
    return U_SUCCESS(status) && found;
}

// The usual headings, made once.
struct Headings {
    std::unique_ptr<icu::RegexPattern> part =
        Compile(std::string("(?:часть|книга|part|book)\\s+") + kNumber + kNameAfter, UREGEX_CASE_INSENSITIVE);
    std::unique_ptr<icu::RegexPattern> chapter =
        Compile(std::string("(?:глава|chapter)\\s+") + kNumber + kNameAfter, UREGEX_CASE_INSENSITIVE);
    std::unique_ptr<icu::RegexPattern> other =
        Compile(std::string("(?:пролог|эпилог|prologue|epilogue)\\.?"), UREGEX_CASE_INSENSITIVE);
    // A roman numeral alone, in capitals only: "mix" or "did" alone is a word.
    std::unique_ptr<icu::RegexPattern> roman = Compile(
        std::string("(?=[MDCLXVI])M{0,3}(?:CM|CD|D?C{0,3})(?:XC|XL|L?X{0,3})(?:IX|IV|V?I{0,3})\\.?"), 0);
};

const Headings& TheHeadings() {
    static const Headings headings;
    return headings;
}

}  // namespace

ChapterRule ChapterRule::Parse(const std::string& text) {
    ChapterRule rule;
    if (text == "none") return rule;
    if (text == "auto") {
        rule.kind_ = Kind::automatic;
        TheHeadings();
        return rule;
    }
    if (text.empty()) throw Exception(Tr("No chapter rule given: auto, none or a regular expression"));
    rule.kind_ = Kind::pattern;
    rule.pattern_ = Compile(text, UREGEX_CASE_INSENSITIVE);
    return rule;
}

bool ChapterRule::Matches(std::string_view line, bool standsAlone) const {
    if (kind_ == Kind::none || line.empty()) return false;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), line.size()));
    if (kind_ == Kind::pattern) return ::Matches(*pattern_, text, false);
    // A heading is short and stands alone; a longer line is a paragraph however it starts.
    if (!standsAlone || line.size() > kLongestHeading) return false;
    const Headings& headings = TheHeadings();
    return ::Matches(*headings.part, text, true) || ::Matches(*headings.chapter, text, true) ||
           ::Matches(*headings.other, text, true) || ::Matches(*headings.roman, text, true);
}

int ChapterRule::LevelOf(std::string_view line) const {
    if (kind_ != Kind::automatic) return 0;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), line.size()));
    return ::Matches(*TheHeadings().part, text, true) ? 0 : 1;
}
