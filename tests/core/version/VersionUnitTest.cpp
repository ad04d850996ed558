/*
 * Checks the lookups that turn the current version block into display text, with "Unknown"
 * standing in for whatever cannot be found. The fixture decides which block they see: the
 * program's own at first, then whatever a test loads, be it chosen contents, a damaged copy of the
 * program or nothing. A load has to come before the lookups it is meant to affect, and several
 * tests load again and again to compare results. Digits come from the fixed record, while strings
 * go through the first translation to a table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/version/VersionInfoUnit.h"
#include "support/VersionFixtures.h"

namespace {

using TVersionUnit = VersionBlockSwap;

const char* const kStandardKeys[] = {"CompanyName",    "FileDescription", "FileVersion",      "InternalName",
                                     "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                                     "ProductVersion", "Comments"};

// Covers both digit forms and all the standard keys, so no lookup can keep an answer from a block
// loaded earlier.
void ExpectEverythingUnknown() {
    EXPECT_EQ(GetVersionDigits(false), "Unknown");
    EXPECT_EQ(GetVersionDigits(true), "Unknown");
    for (const char* key : kStandardKeys) EXPECT_EQ(GetVersionString(key), "Unknown") << key;
}

}  // namespace

TEST_F(TVersionUnit, ReadsTheBlockThisProgramCarries) {
    ASSERT_TRUE(VerInfoPresent());
    EXPECT_EQ(GetVersionDigits(false), "1.0.0.0");
    EXPECT_EQ(GetVersionDigits(true), "1.0");
    // A key present with no text gives an empty string; only a missing key gives "Unknown".
    const std::pair<const char*, const char*> expected[] = {
        {"CompanyName", "Tarnwick"},   {"FileDescription", ""},
        {"FileVersion", "1.0.0.0"},    {"InternalName", "folimar"},
        {"LegalCopyright", ""},        {"LegalTrademarks", ""},
        {"OriginalFilename", ""},      {"ProductName", "Folimar for Mobile"},
        {"ProductVersion", "1.0.0.0"}, {"Comments", ""},
        {"NoSuchKey", "Unknown"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(GetVersionString(key), value) << key;
}

TEST_F(TVersionUnit, EveryLookupIsUnknownWithoutAUsableBlock) {
    struct TCase {
        const char* name;
        // Gets the whole file and the block's position in it, and edits the bytes in place. The
        // cases use lambdas without captures, which convert to this plain pointer.
        void (*damage)(std::vector<std::uint8_t>& file, std::size_t blockAt);
    };
    const TCase cases[] = {
        {"section renamed",
         [](std::vector<std::uint8_t>& file, std::size_t) {
             const std::string name = ".folimar_version";
             // Takes the last match because the same name can occur earlier in the file as
             // ordinary data, and changing that copy would leave the section findable.
             const auto at = std::find_end(file.begin(), file.end(), name.begin(),
                                           name.end());  // the name table is near the end
             // On failure this returns from the lambda only, leaving the file unchanged.
             ASSERT_NE(at, file.end());
             at[1] = 'x';
         }},
        {"root length past the block",
         [](std::vector<std::uint8_t>& file, std::size_t blockAt) {
             file[blockAt] = 0xFF;
             file[blockAt + 1] = 0xFF;
         }},
        {"root length below a header",
         [](std::vector<std::uint8_t>& file, std::size_t blockAt) {
             // A length of 4 is less than the six bytes of the header itself.
             file[blockAt] = 4;
             file[blockAt + 1] = 0;
         }},
        {"file cut before its section table",
         [](std::vector<std::uint8_t>& file, std::size_t) { file.resize(file.size() / 2); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDamagedCopy(c.damage);
        ExpectEverythingUnknown();
    }
    LoadNothing();
    EXPECT_FALSE(VerInfoPresent());
    ExpectEverythingUnknown();
}

TEST_F(TVersionUnit, StringsNeedTheTranslationAndTheFixedRecordIsOptional) {
    auto contents = ProgramContents();
    // The table with CompanyName is still in the block, but with no translation there is no key to
    // reach it by. The digits need neither, so they still answer.
    contents.translations.clear();
    LoadContents(contents);
    EXPECT_TRUE(VerInfoPresent());
    EXPECT_EQ(GetVersionDigits(false), "1.0.0.0");
    EXPECT_EQ(GetVersionString("CompanyName"), "Unknown");
}

TEST_F(TVersionUnit, OnlyTheFirstTranslationIsUsed) {
    auto contents = ProgramContents();
    // The first entry, 0x04B00409, leads to table "040904B0". The order of translations decides,
    // not that of the tables: this one is appended last and still wins. A key it lacks is not
    // looked up under the other translation.
    contents.translations = {0x04B00409, 0x04E30419};  // English first, Russian second
    contents.tables.push_back({"040904B0", {{"CompanyName", "Tarnwick Ltd"}}});
    LoadContents(contents);
    EXPECT_EQ(GetVersionString("CompanyName"), "Tarnwick Ltd");
    EXPECT_EQ(GetVersionString("ProductName"), "Unknown");  // only in the second table
}

TEST_F(TVersionUnit, VersionPartsPrintInPlainDecimal) {
    struct TCase {
        std::array<std::uint16_t, 4> version;
        const char* full;
        const char* brief;
    };
    const TCase cases[] = {
        {{65535, 65535, 65535, 65535}, "65535.65535.65535.65535", "65535.65535"},
        {{1, 0, 10, 200}, "1.0.10.200", "1.0"},
        {{0, 7, 0, 9}, "0.7.0.9", "0.7"},
    };
    for (const TCase& c : cases) {
        auto contents = ProgramContents();
        contents.fileVersion = c.version;
        // Differs from every file version above, so reading the wrong field would show.
        contents.productVersion = {9, 9, 9, 9};  // never shown
        LoadContents(contents);
        EXPECT_EQ(GetVersionDigits(false), c.full);
        EXPECT_EQ(GetVersionDigits(true), c.brief);
    }
}
