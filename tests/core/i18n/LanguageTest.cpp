/*
 * Checks how the interface language is chosen and what the choice does to messages, plural forms
 * and language names. The choice runs from a locale name, through the environment's variables by
 * rank, to a --lang option that overrides them. SetLanguage holds the language for the whole
 * process, and Tr, TrN and LanguageName follow it, so a test that turns to Russian must put
 * English back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/base/FileBytes.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageName.h"
#include "core/i18n/MessageCatalogue.h"
#include "core/i18n/Tr.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"

namespace {

// Puts the language back for the tests that follow, which read English.
class InLanguage {
public:
    explicit InLanguage(Language language) { SetLanguage(language); }
    // Sets English, not the language that was there before, so nested objects would not bring back
    // the outer one's. It also runs when an ASSERT leaves the test early.
    ~InLanguage() { SetLanguage(Language::English); }
};

// The language code must match whole: ru may be followed by _, @ or :, but rue_UA is another
// language and gives English. In a list the first entry decides, so en:ru is English.
TEST(LanguageTest, LocaleNamesGiveRussianForRussianAndForNoLanguage) {
    const struct {
        const char* name;
        Language expected;
    } cases[] = {{"", Language::Russian},           {"C", Language::Russian},
                 {"POSIX", Language::Russian},      {"C.UTF-8", Language::Russian},
                 {"ru", Language::Russian},         {"ru_RU.UTF-8", Language::Russian},
                 {"ru_UA", Language::Russian},      {"ru@petr1708", Language::Russian},
                 {"ru:en", Language::Russian},      {"en_US.UTF-8", Language::English},
                 {"en", Language::English},         {"de_DE.UTF-8", Language::English},
                 {"en:ru", Language::English},      {"rue_UA", Language::English},
                 {"uk_UA.UTF-8", Language::English}};
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.name), c.expected) << c.name;
}

TEST(LanguageTest, TheFirstVariableSetDecides) {
    ScopedEnv language("LANGUAGE", nullptr);
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", nullptr);
    EXPECT_EQ(LanguageFromEnvironment(), Language::Russian);
    {
        // The variables are set from the lowest rank to the highest without clearing the earlier
        // ones: LC_MESSAGES beats LANG, and at the end LANGUAGE beats LC_ALL with its first entry,
        // en.
        ScopedEnv english("LANG", "en_GB.UTF-8");
        EXPECT_EQ(LanguageFromEnvironment(), Language::English);
        ScopedEnv russian("LC_MESSAGES", "ru_RU.UTF-8");
        EXPECT_EQ(LanguageFromEnvironment(), Language::Russian);
        ScopedEnv c("LC_ALL", "C");
        EXPECT_EQ(LanguageFromEnvironment(), Language::Russian);
        ScopedEnv empty("LANGUAGE", "");
        EXPECT_EQ(LanguageFromEnvironment(), Language::Russian);
        ScopedEnv list("LANGUAGE", "en:ru");
        EXPECT_EQ(LanguageFromEnvironment(), Language::English);
    }
}

TEST(LanguageTest, LangOptionWinsOverTheEnvironment) {
    ScopedEnv language("LANGUAGE", "en");
    const auto from = [](std::vector<const char*> args) {
        args.insert(args.begin(), "folimar");
        return LanguageFromArguments(static_cast<int>(args.size()), args.data());
    };
    EXPECT_EQ(from({}), Language::English);
    EXPECT_EQ(from({"book.txt", "--lang", "ru"}), Language::Russian);
    EXPECT_EQ(from({"--lang=ru", "book.txt"}), Language::Russian);
    EXPECT_EQ(from({"--lang=ru", "--lang", "en"}), Language::English);
    // After "--" it is a file's name.
    EXPECT_EQ(from({"--", "--lang=ru"}), Language::English);
    // A --lang with nothing after it is left for the option parser to report.
    EXPECT_EQ(from({"--lang"}), Language::English);
    try {
        from({"--lang", "de"});
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "--lang takes ru or en, not \"de\"");
    }
    // No valid option is given, so the refusal is worded in the environment's language, now
    // Russian.
    ScopedEnv russian("LANGUAGE", "ru");
    try {
        from({"--lang=fr"});
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "--lang принимает ru или en, а не «fr»");
    }
    SetLanguage(Language::English);
}

// The text is filled in one pass: in "100%% of %1%" the %% gives %, %1 gives x, and the last %,
// with no number after it, stays. A place without an argument, like %3, stays too.
TEST(LanguageTest, ArgumentsFillTheirPlaces) {
    EXPECT_EQ(FillArguments("%2 of %1", {"a", "b"}), "b of a");
    EXPECT_EQ(FillArguments("100%% of %1%", {"x"}), "100% of x%");
    EXPECT_EQ(FillArguments("%1 and %3", {"a"}), "a and %3");
    // An argument holding "%1" is not filled again.
    EXPECT_EQ(FillArguments("%1, %2", {"%2", "b"}), "%2, b");
}

TEST(LanguageTest, MessagesFollowTheLanguageChosen) {
    ASSERT_FALSE(MessageCatalogue::RussianPath().empty()) << "the Russian catalogue was not found";
    const char* message = "--lang takes ru or en, not \"%1\"";
    EXPECT_EQ(Tr(message, {"x"}), "--lang takes ru or en, not \"x\"");
    InLanguage russian(Language::Russian);
    EXPECT_EQ(Tr(message, {"x"}), "--lang принимает ru или en, а не «x»");
    // A message the catalogue lacks stays as it is rather than vanishing.
    EXPECT_EQ(Tr("no such message %1", {"x"}), "no such message x");
}

// The last digits choose the form: 1 but not 11 takes the first, 2 to 4 but not 12 to 14 the
// second, the rest the third. So 21 goes with 1, 111 goes with 11, and 1001, ending in 01, goes
// with 1.
TEST(LanguageTest, RussianPluralFormsFollowTheCount) {
    InLanguage russian(Language::Russian);
    const struct {
        long long count;
        const char* expected;
    } cases[] = {{0, "0 страниц"},    {1, "1 страница"},   {2, "2 страницы"},    {4, "4 страницы"},
                 {5, "5 страниц"},    {11, "11 страниц"},  {12, "12 страниц"},   {14, "14 страниц"},
                 {21, "21 страница"}, {22, "22 страницы"}, {111, "111 страниц"}, {1001, "1001 страница"}};
    for (const auto& c : cases) {
        const std::string count = std::to_string(c.count);
        EXPECT_EQ(TrN("%1 page", "%1 pages", c.count, {count}), c.expected) << c.count;
    }
    SetLanguage(Language::English);
    EXPECT_EQ(TrN("%1 page", "%1 pages", 1, {"1"}), "1 page");
    EXPECT_EQ(TrN("%1 page", "%1 pages", 0, {"0"}), "0 pages");
}

TEST(LanguageTest, ADamagedCatalogueIsEmptyAndNeverReadPastItsEnd) {
    const std::string whole = ReadFileBytes(MessageCatalogue::RussianPath());
    ASSERT_FALSE(MessageCatalogue(MessageCatalogue::RussianPath()).Empty());
    ScratchDir dir;
    const std::string path = (dir / "cut.mo").string();
    // Nothing is expected of the result: loading and searching a file cut at every seventh length,
    // from 0 up, must only come through without a crash.
    for (std::size_t length = 0; length < whole.size(); length += 7) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(whole.data(), static_cast<std::streamsize>(length));
        MessageCatalogue cut(path);
        // A cut through the strings loses the catalogue; a cut past them keeps it whole.
        (void)cut.Find("--lang takes ru or en, not \"%1\"");
    }
    std::string garbage = whole;
    // Bytes 8 to 27 of a .mo header hold the string count, the offsets of the two string tables
    // and the hash table's size and offset. All become 0xffffffff, far past the end, while the
    // magic number and revision before them stay valid.
    for (std::size_t i = 8; i < 28 && i < garbage.size(); ++i) garbage[i] = '\xff';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << garbage;
    EXPECT_TRUE(MessageCatalogue(path).Empty());
    EXPECT_TRUE(MessageCatalogue((dir / "none.mo").string()).Empty());
}

}  // namespace

// Dictionaries' tags as words of the language spoken; the country only where it tells something.
TEST(LanguageTest, LanguageNamesAreWordsOfTheLanguageSpoken) {
    // The country is dropped for ru_RU and de_DE but kept for en_US and de-CH. Both - and _
    // separate it, and an unknown tag comes back unchanged.
    const struct {
        const char* tag;
        const char* english;
        const char* russian;
    } cases[] = {
        {"ru_RU", "Russian", "русский"},
        {"en_US", "English (US)", "английский (США)"},
        {"de-CH", "German (Switzerland)", "немецкий (Швейцария)"},
        {"de_DE", "German", "немецкий"},
        {"xx_YY", "xx_YY", "xx_YY"},
    };
    for (const auto& c : cases) {
        {
            InLanguage english(Language::English);
            EXPECT_EQ(LanguageName(c.tag), c.english) << c.tag;
        }
        InLanguage russian(Language::Russian);
        EXPECT_EQ(LanguageName(c.tag), c.russian) << c.tag;
    }
}
