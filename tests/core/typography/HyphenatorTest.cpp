#include "core/typography/Hyphenator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/i18n/Language.h"
#include "core/text/TextDecoder.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

namespace {

// The word in code page 1251 with "=" where the dictionary lets a hyphen go.
std::string Hyphenated(const Hyphenator& hyphenator, const std::string& utf8) {
    const std::string word = DecodeText(utf8, "utf-8", 1251);
    std::vector<std::uint8_t> points;
    // Fills one entry for each byte of the word. The word must be in the code page named here,
    // where a byte is a letter, so that the entries line up with the letters below.
    hyphenator.Points(word, 1251, points);
    std::string marked;
    for (std::size_t i = 0; i < word.size(); ++i) {
        marked += word[i];
        // A nonzero entry allows a break after its letter: for "hyphenation" entries 1 and 5 are
        // set, which gives "hy=phen=ation".
        if (points[i]) marked += '=';
    }
    return marked;
}

std::string Cp1251(const std::string& utf8) {
    return DecodeText(utf8, "utf-8", 1251);
}

TEST(HyphenatorTest, DictionariesBreakWhereTheySay) {
    // A dictionary that allows a break before every "b", one letter from either end.
    ScratchDir folder;
    const std::string anyB = (folder / "hyph_b.dic").string();
    WriteAll(anyB, "ISO8859-1\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1b\n");
    struct Case {
        std::string language;
        std::string word;
        std::string expected;  // in code page 1251
    };
    const std::vector<Case> cases = {
        {"en", "hyphenation", "hy=phen=ation"},
        {"en", "Typography.", "Ty=pog=ra=phy."},
        // Upper case is looked up as lower case, and at least three letters stay at the end.
        {"en", "readers", "read=ers"},
        {"ru", "страница", Cp1251("стра=ни=ца")},
        // Each side of "-" is a word of its own; punctuation is no letter.
        {"ru", "северо-западный", Cp1251("се=ве=ро-за=пад=ный")},
        {"ru", "«дорога»,", Cp1251("«до=рога»,")},
        // Too short to leave two letters on each side; just long enough.
        {"ru", "дом", Cp1251("дом")},
        {"ru", "рука", Cp1251("ру=ка")},
        // Two letters stay on each side whatever the dictionary allows.
        {anyB, "aaabb", "aaa=bb"},
        {anyB, "aabaa", "aa=baa"},
        {anyB, "abaaa", "abaaa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto hyphenator = Hyphenator::Load(c.language);
        EXPECT_EQ(Hyphenated(*hyphenator, c.word), c.expected);
    }
}

TEST(HyphenatorTest, LanguagesAreFoundByNameOrPrefixInAnyCase) {
    ScratchDir folder;
    // The first line names the encoding of the file, the lines after it are the patterns.
    const std::string dictionary = "ISO8859-1\na1b\n";
    // YY is written before XX, so finding XX for plain "xx" does not come from the order in which
    // the files were made.
    WriteAll(folder / "hyph_xx_YY.dic", dictionary);
    WriteAll(folder / "hyph_xx_XX.dic", dictionary);
    WriteAll(folder / "hyph_zz.dic", dictionary);
    struct Case {
        const char* asked;
        const char* file;
    };
    for (const Case c :
         {Case{"xx", "hyph_xx_XX.dic"}, Case{"XX-yy", "hyph_xx_YY.dic"}, Case{"zz", "hyph_zz.dic"}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(Hyphenator::Load(c.asked, folder.Path().string())->FilePath(), (folder / c.file).string());
    }
    const auto installed = Hyphenator::InstalledLanguages(folder.Path().string());
    ASSERT_EQ(installed.size(), 3u);
    // The name is the file name without "hyph_" and ".dic". The list is sorted, which puts xx_XX
    // first.
    EXPECT_EQ(installed[0].name, "xx_XX");
    EXPECT_EQ(installed[2].name, "zz");

    // A dictionary of one's own, by its path: "a1b" allows a break between "a" and "b".
    const auto own = Hyphenator::Load((folder / "hyph_zz.dic").string());
    std::vector<std::uint8_t> points;
    // "ab" stands at entries 2 and 3 of "xaabbx", so the one break is after the second "a", at
    // entry 2.
    own->Points("xaabbx", 1252, points);
    EXPECT_EQ(points, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));
}

TEST(HyphenatorTest, BadLanguagesAndFilesGiveOneClearLine) {
    ScratchDir folder;
    WriteAll(folder / "hyph_ru_RU.dic", "KOI8-R\n1b\n");
    WriteAll(folder / "hyph_en_US.dic", "UTF-8\n1b\n");
    // The literal is split because the "E" would be read as part of the hex number. The length is
    // given because the bytes contain NULs.
    WriteAll(folder / "garbage.dic", std::string("\x7f"
                                                 "ELF\x02\x01\x01\0\0",
                                                 10));
    WriteAll(folder / "empty.dic", "");
    struct Case {
        std::string asked;
        std::string message;
    };
    // A value with a slash is taken as a path, and its errors name the file; any other value is a
    // language, and its error lists what the folder holds. "en-gb" fails although en_US is there,
    // since another region does not stand in for the one asked.
    const std::vector<Case> cases = {
        {"de",
         "No hyphenation dictionary for \"de\" (installed: en_US, ru_RU); install the Debian package "
         "hyphen-de"},
        {"en-gb",
         "No hyphenation dictionary for \"en-gb\" (installed: en_US, ru_RU); install the Debian package "
         "hyphen-en-gb"},
        {(folder / "missing.dic").string(),
         "Cannot read the hyphenation dictionary " + (folder / "missing.dic").string()},
        {folder.Path().string() + "/",
         "Cannot read the hyphenation dictionary " + folder.Path().string() + "/"},
        {(folder / "garbage.dic").string(),
         "Not a hyphenation dictionary (no known encoding on its first line): " +
             (folder / "garbage.dic").string()},
        {(folder / "empty.dic").string(),
         "Not a hyphenation dictionary (no known encoding on its first line): " +
             (folder / "empty.dic").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        try {
            // The result is dropped, as only the exception counts; returning at all is the
            // failure.
            Hyphenator::Load(c.asked, folder.Path().string());
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// The message with no language asked names the package in the reader's language throughout.
TEST(HyphenatorTest, NoLanguageAskedNamesThePackageInTheMessagesLanguage) {
    ScratchDir folder;
    WriteAll(folder / "hyph_ru_RU.dic", "KOI8-R\n1b\n");
    for (const Language language : {Language::English, Language::Russian}) {
        SetLanguage(language);
        try {
            Hyphenator::Load("", folder.Path().string());
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      language == Language::English
                          ? "No hyphenation dictionary for \"\" (installed: ru_RU); install the "
                            "Debian package hyphen-LANGUAGE"
                          : "Нет словаря переносов для «» (установлены: ru_RU); установите пакет "
                            "Debian hyphen-ЯЗЫК");
        }
    }
    SetLanguage(Language::English);
}

}  // namespace
