// Chapters of plain texts: which lines count as headings, the levels, a pattern of the user's,
// the code page of the lines, and the page breaks put before chapters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/books/ChapterRule.h"
#include "core/books/TextChapters.h"
#include "core/i18n/Language.h"
#include "core/text/CodePage.h"
#include "core/text/StringList.h"

namespace {

std::vector<TextChapter> Found(const std::string& text, const std::string& rule, int codePage = 0) {
    TStringList lines;
    lines.SetText(text);
    return FindTextChapters(lines, ChapterRule::Parse(rule), codePage);
}

struct HeadingCase {
    const char* line;
    bool heading;
};

TEST(TextChapters, AutoFindsHeadingLinesStandingAlone) {
    const HeadingCase cases[] = {
        {"Глава 1", true},
        {"ГЛАВА ПЕРВАЯ", true},
        {"Часть вторая", true},
        {"глава двадцать третья", true},
        {"Глава 3. Буря", true},
        {"CHAPTER IV", true},
        {"Chapter 12", true},
        {"Chapter Twelve: The End", true},
        {"Book II", true},
        {"XIV", true},
        {"IV.", true},
        {"Пролог", true},
        {"  Глава 7  ", true},
        {"Глава семьи вернулся домой.", false},
        {"Глава 1 была самой короткой.", false},
        {"Главная улица", false},
        {"1. Купить хлеб", false},
        {"1", false},
        {"iv", false},
        {"IIII", false},
        {"Chapters 1", false},
        {"* * *", false},
    };
    for (const HeadingCase& c : cases) {
        const std::vector<TextChapter> chapters =
            Found(std::string("Текст.\n\n") + c.line + "\n\nЕщё текст.\n", "auto");
        EXPECT_EQ(chapters.size(), c.heading ? 1u : 0u) << c.line;
        if (c.heading && chapters.size() == 1) {
            EXPECT_EQ(chapters[0].line, 2u) << c.line;
        }
    }
}

// A heading needs an empty line or the text's edge on both sides; a form feed above counts as
// an edge. In the middle of a paragraph, or in a numbered list, the same words are text.
TEST(TextChapters, AutoNeedsTheLineToStandAlone) {
    EXPECT_EQ(Found("Глава 1\n\nТекст.\n\n\fГлава 2\n\nТекст.\nГлава 3\n\nКонец\n", "auto"),
              (std::vector<TextChapter>{{"Глава 1", 0, 0}, {"Глава 2", 0, 4}}));
    // The form feed may end the line above as well.
    EXPECT_EQ(Found("Текст.\f\nГлава 2\n\nТекст.\f \nГлава 3\n", "auto"),
              (std::vector<TextChapter>{{"Глава 2", 0, 1}, {"Глава 3", 0, 4}}));
    EXPECT_TRUE(Found("Список:\nI\nII\nIII\n", "auto").empty());
    EXPECT_TRUE(Found("Текст.\n\nГлава 1\nТекст сразу.\n", "auto").empty());
}

// Parts sit above chapters; a text of chapters only has them at the top.
TEST(TextChapters, PartsAreALevelAboveChapters) {
    EXPECT_EQ(Found("Часть первая\n\nГлава 1\n\nТекст.\n\nЧасть вторая\n\nIII\n\nТекст.\n", "auto"),
              (std::vector<TextChapter>{
                  {"Часть первая", 0, 0}, {"Глава 1", 1, 2}, {"Часть вторая", 0, 6}, {"III", 1, 8}}));
    EXPECT_EQ(Found("Текст.\n\nCHAPTER I\n\nТекст.\n", "auto"),
              (std::vector<TextChapter>{{"CHAPTER I", 0, 2}}));
}

// A pattern of the user's is found anywhere in a line, whatever its case and its neighbours;
// none finds nothing, and a broken pattern is refused with a message.
TEST(TextChapters, APatternOrNone) {
    EXPECT_EQ(Found("Текст.\n=== Пролог ===\nтекст\n=== эпилог\n", "^=== "),
              (std::vector<TextChapter>{{"=== Пролог ===", 0, 1}, {"=== эпилог", 0, 3}}));
    EXPECT_EQ(Found("a\nSECTION one\nb\n", "section"), (std::vector<TextChapter>{{"SECTION one", 0, 1}}));
    EXPECT_TRUE(Found("Текст.\n\nГлава 1\n\nТекст.\n", "none").empty());
    EXPECT_THROW(ChapterRule::Parse("(глава"), Exception);
}

// A broken pattern is refused with what is wrong with it, in the user's language.
TEST(TextChapters, ABrokenPatternSaysWhatIsWrong) {
    const struct {
        const char* pattern;
        const char* english;
        const char* russian;
    } cases[] = {
        {"(глава", "a bracket ( or ) without its pair", "скобка ( или ) без пары"},
        {"[глава", "a [ without its ]", "«[» без «]»"},
        {"глава\\x{zz}", "a broken escape after \\", "неверная последовательность после «\\»"},
        {"*глава", "a syntax error", "синтаксическая ошибка"},
        {"a{3,1}", "a wrong count of repeats in {}", "неверное число повторов в {}"},
        {"[я-а]", "a range of characters whose end comes before its start",
         "диапазон символов, конец которого раньше начала"},
        {"\\p{Nonsense}", "an unknown character property", "неизвестное свойство символов"},
        {"(?<=a+)b", "a look-behind of no bounded length", "просмотр назад без ограниченной длины"},
    };
    const auto refusal = [](const char* pattern, Language language) {
        SetLanguage(language);
        std::string message = "no error";
        try {
            ChapterRule::Parse(pattern);
        } catch (const Exception& e) {
            message = e.Message();
        }
        SetLanguage(Language::English);
        return message;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(refusal(c.pattern, Language::English),
                  std::string("Not a regular expression: ") + c.pattern + ": " + c.english);
        EXPECT_EQ(refusal(c.pattern, Language::Russian),
                  std::string("Не регулярное выражение: ") + c.pattern + ": " + c.russian);
    }
    EXPECT_EQ(refusal("", Language::English), "No chapter rule given: auto, none or a regular expression");
    EXPECT_EQ(refusal("", Language::Russian), "Не задано правило глав: auto, none или регулярное выражение");
}

// Lines in a code page are matched, and titled, as the characters they show.
TEST(TextChapters, LinesInACodePage) {
    const std::string text = Utf8ToCodePage("Текст.\n\nГЛАВА ВТОРАЯ\n\nТекст.\n", 1251);
    EXPECT_EQ(Found(text, "auto", 1251), (std::vector<TextChapter>{{"ГЛАВА ВТОРАЯ", 0, 2}}));
    // A soft hyphen, the code page's own, is no part of the title as a contents line shows it.
    EXPECT_EQ(Found(Utf8ToCodePage("Текст.\n\nГлава 2. Бу\u00ADря\n\nТекст.\n", 1251), "auto", 1251),
              (std::vector<TextChapter>{{"Глава 2. Буря", 0, 2}}));
}

// Every chapter after some text gets a form feed at its start; one at the top, or one that
// already starts with a form feed or follows one, is left as it is.
TEST(TextChapters, BreaksGoBeforeChaptersAfterText) {
    TStringList lines;
    lines.SetText("\nГлава 1\n\nТекст.\n\nГлава 2\n\n\fГлава 3\n\nТекст.\f\nГлава 4\n");
    BreakBeforeChapters(lines, FindTextChapters(lines, ChapterRule::Parse("auto"), 0));
    EXPECT_EQ(lines.Text(),
              "\r\nГлава 1\r\n\r\nТекст.\r\n\r\n\fГлава 2\r\n\r\n\fГлава 3\r\n\r\nТекст.\f\r\nГлава 4\r\n");
}

}  // namespace
