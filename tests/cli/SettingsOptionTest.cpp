// folimar-convert --settings: the look stored by the window, with the command line winning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/RunProgram.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/ZipMembers.h"

namespace {

namespace fs = std::filesystem;

class SettingsOption : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is set in this process and passed on to the programs it starts. The
        // optional holder lets it be set here and taken back in TearDown, while the scratch folder
        // still exists.
        config_.emplace("XDG_CONFIG_HOME", (dir / "config").c_str());
        std::string text;
        for (int i = 0; i < 20; ++i) text += "Съешь же ещё этих мягких французских булок, да выпей чаю.\n";
        WriteAll(book, text);
    }
    void TearDown() override { config_.reset(); }

    // Runs folimar-convert on the book into a fresh folder; the page files by name, and the
    // exit status and error output.
    std::map<std::string, std::string> Convert(std::vector<std::string> args, int* status = nullptr,
                                               std::string* errors = nullptr) {
        const fs::path out = dir / ("out" + std::to_string(runs_++));
        fs::create_directory(out);
        args.insert(args.begin(), {FOLIMAR_CONVERT, "-q", book.string(), out.string()});
        const ProgramResult result = RunProgram(args, dir.Path());
        if (status) *status = result.status;
        if (errors) *errors = result.err;
        std::map<std::string, std::string> pages;
        for (const auto& entry : fs::directory_iterator(out)) {
            std::string& page = pages[entry.path().filename().string()];
            if (entry.path().extension() != ".cbz") {
                page = ReadAll(entry.path());
                continue;
            }
            // Its members' times are the seconds it was written in.
            for (const auto& [name, bytes] : ZipMembers(entry.path()))
                page += name + ":" + std::string(bytes.begin(), bytes.end()) + "\n";
        }
        return pages;
    }

    // Replaces the whole settings file with the lines given, each a quoted name and value, under
    // the main window's key. The tests for the book view's key write their file themselves.
    void Store(const std::vector<std::string>& lines) {
        std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1]\r\n";
        for (const auto& line : lines) text += line + "\r\n";
        WriteAll(settings, text + "\r\n");
    }

    ScratchDir dir;
    const fs::path book = dir / "book.txt";
    // Below the folder that XDG_CONFIG_HOME points to, which is where the program looks for it.
    const fs::path settings = dir / "config" / "Tarnwick" / "Velkaro.reg";

private:
    std::optional<ScopedEnv> config_;
    int runs_ = 0;
};

TEST_F(SettingsOption, StoredLookGivesThePagesItsOptionsWould) {
    // Some stored values are not usable as they stand and are adjusted: line space 250 becomes
    // 100, width 20 becomes 30, and the prefix loses the blanks around it. The stored output
    // folder is ignored, as the command line names one.
    Store({R"("Cnv_Orientation"="toLandscape")", R"("Cnv_FontSize"="10")",
           R"("Cnv_FontStyle"="[fsBold,fsUnderline]")", R"("Cnv_Height"="60")", R"("Cnv_LetterSpace"="0")",
           R"("Cnv_LineSpace"="250")", R"("Cnv_WhollyWords"="false")", R"("Cnv_Width"="20")",
           R"("EdPref_Text"=" Pg ")", R"("EdDir_Text"="/nowhere")"});
    const auto stored = Convert({"--settings"});
    const auto explicitly = Convert({"--landscape", "--font-size", "10", "--bold", "--underline", "--height",
                                     "60", "--letter-space", "0", "--line-space", "100", "--no-whole-words",
                                     "--width", "30", "--prefix", "Pg"});
    // Two failed runs would both give empty maps and compare equal, so there have to be pages.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.begin()->first, "Pg00000.bmp");
    EXPECT_EQ(stored, explicitly);
    // Shows that the settings matter: without this, a program that ignored them on both sides
    // would pass.
    EXPECT_NE(stored, Convert({}));

    // Options given on the command line win over the stored ones.
    EXPECT_EQ(Convert({"--settings", "--width", "90", "--prefix", "X", "--font-height", "-12"}),
              Convert({"--landscape", "--font-height", "-12", "--bold", "--underline", "--height", "60",
                       "--letter-space", "0", "--line-space", "100", "--no-whole-words", "--width", "90",
                       "--prefix", "X"}));
}

// A key exported by regedit on Windows (version 5, UTF-16LE) and copied over as it is.
TEST_F(SettingsOption, AnExportFromWindowsGivesEveryValue) {
    const std::string fixture = ReadAll(fs::path(FOLIMAR_TEST_FIXTURES) / "Velkaro-regedit5.reg");
    WriteAll(settings, fixture);
    const auto stored = Convert({"--settings"});
    ASSERT_FALSE(stored.empty());
    // The prefix is not ASCII, so it shows that the UTF-16 text of the export is decoded and
    // reaches the file names.
    EXPECT_EQ(stored.begin()->first, "Книга00000.bmp");
    EXPECT_EQ(stored, Convert({"--landscape", "--font-size", "10", "--bold", "--charset", "204", "--height",
                               "60", "--letter-space", "0", "--line-space", "2", "--no-whole-words",
                               "--width", "80", "--prefix", "Книга"}));
    // Reading alone leaves the file as it was.
    EXPECT_EQ(ReadAll(settings), fixture);
}

TEST_F(SettingsOption, WithoutStoredSettingsTheDefaultsHold) {
    // No file has been stored yet, and --settings without one is no error.
    EXPECT_EQ(Convert({"--settings"}), Convert({}));
    // Has to come before Store below, which creates the file: the run itself must not leave one
    // behind.
    EXPECT_FALSE(fs::exists(settings));
    // With a form version of -1 the stored width is not taken, and the pages come out as without
    // settings.
    Store({R"("FormVersion"="-1")", R"("Cnv_Width"="40")"});
    EXPECT_EQ(Convert({"--settings"}), Convert({}));
}

TEST_F(SettingsOption, TheEncodingChosenInTheBookViewIsTakenUnlessOneIsGiven) {
    WriteAll(settings,
             "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n"
             "\"Encoding\"=\"cp1251\"\r\n\r\n");
    const auto asBytes = Convert({"--encoding", "cp1251"});
    // If both readings gave the same pages, the comparisons below would prove nothing.
    ASSERT_NE(asBytes, Convert({}));  // the book is UTF-8: read byte for byte it lays out otherwise
    EXPECT_EQ(Convert({"--settings"}), asBytes);
    // "auto" is also the behaviour without the option, but given explicitly it still has to win
    // over the stored encoding.
    EXPECT_EQ(Convert({"--settings", "--encoding", "auto"}), Convert({}));
}

TEST_F(SettingsOption, ADamagedFileStopsTheRunAndIsLeftAlone) {
    WriteAll(settings, "not a settings file");
    int status = 0;
    std::string errors;
    // The run stops instead of going on with the defaults, so there is no page at all.
    EXPECT_TRUE(Convert({"--settings"}, &status, &errors).empty());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors,
              "folimar-convert: The settings file " + settings.string() +
                  " could not be read (line 1: the file does not start with REGEDIT4 or Windows Registry "
                  "Editor Version 5.00)\n");
    // The damaged file is left for the user to look at; it is neither replaced nor emptied.
    EXPECT_EQ(ReadAll(settings), "not a settings file");
}

TEST_F(SettingsOption, StoredBookTypographyGivesThePagesItsOptionsWould) {
    WriteAll(settings,
             "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n"
             "\"Paragraphs\"=\"blank\"\r\n\"Indent\"=\"5\"\r\n\"ParagraphGap\"=\"2\"\r\n"
             "\"Hyphenation\"=\"ru\"\r\n\"Justify\"=\"1\"\r\n\"Widows\"=\"2\"\r\n\"Orphans\"=\"3\"\r\n\r\n");
    const auto stored = Convert({"--settings"});
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored, Convert({"--paragraphs", "blank", "--indent", "5", "--paragraph-gap", "2",
                               "--hyphenate", "ru", "--justify", "--widows", "2", "--orphans", "3"}));
    EXPECT_NE(stored, Convert({}));
    // The command line wins.
    EXPECT_EQ(Convert({"--settings", "--paragraphs", "none", "--hyphenate", "", "--indent", "0"}),
              Convert({"--paragraph-gap", "2", "--justify", "--widows", "2", "--orphans", "3"}));
}

// Settings brought from a machine with other dictionaries: the window converts without
// hyphenation, and so does --settings, saying why, rather than refusing the run.
TEST_F(SettingsOption, AStoredDictionaryNotInstalledLeavesHyphenationOff) {
    WriteAll(settings,
             "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n"
             "\"Paragraphs\"=\"blank\"\r\n\"Hyphenation\"=\"xx\"\r\n\r\n");
    int status = -1;
    std::string errors;
    const auto stored = Convert({"--settings"}, &status, &errors);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(
        errors,
        "folimar-convert: Hyphenation stored in the settings is left off: No hyphenation dictionary for "
        "\"xx\" (installed: en_US, ru_RU); install the Debian package hyphen-xx\n");
    EXPECT_EQ(stored, Convert({"--paragraphs", "blank"}));
    // Asked for on the command line, it is still refused.
    Convert({"--settings", "--hyphenate", "xx"}, &status);
    EXPECT_EQ(status, 2);
}

TEST_F(SettingsOption, TheOutputChosenInTheBookViewIsTakenUnlessTheCommandLineSaysOtherwise) {
    // Replaces the settings file with the book view's key and the values given, which bring their
    // own line ends.
    const auto storeOutput = [&](const std::string& values) {
        WriteAll(settings, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n" +
                               values + "\r\n");
    };
    storeOutput(
        "\"Format\"=\"raw\"\r\n\"ByteOrder\"=\"v-lsb\"\r\n\"Invert\"=\"1\"\r\n\"PerFolder\"=\"3\"\r\n");
    const auto raw = Convert({"--format", "raw", "--byte-order", "v-lsb", "--invert"});
    // The raw format writes one file for the whole book. The stored 3 pages a folder do not apply
    // to it and are passed over, while --per-folder given for a one-file format is a usage error.
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(Convert({"--settings"}), raw);
    // The byte order given wins and the stored inversion stays. The expected run names no order,
    // so h-msb has to be the default for raw.
    EXPECT_EQ(Convert({"--settings", "--format", "raw", "--byte-order", "h-msb"}),
              Convert({"--format", "raw", "--invert"}));
    // A device given sets what the command line leaves open, over the stored output; it has no
    // say in folders.
    EXPECT_EQ(Convert({"--settings", "--device", "phone-128x160"}),
              Convert({"--device", "phone-128x160", "--per-folder", "3"}));

    // Pages a folder for a format with a file a page.
    storeOutput("\"Format\"=\"pbm\"\r\n\"PerFolder\"=\"3\"\r\n");
    const auto folders = Convert({"--settings"});
    EXPECT_EQ(folders, Convert({"--format", "pbm", "--per-folder", "3"}));
    // Three pages go to a folder, so a second folder shows that there are at least four pages and
    // that the folders change.
    EXPECT_TRUE(folders.count("0000") == 1 && folders.count("0001") == 1);

    // Values not understood read as the defaults: today's BMP files.
    storeOutput(
        "\"Format\"=\"PNG\"\r\n\"ByteOrder\"=\"x\"\r\n\"Invert\"=\"yes\"\r\n\"PerFolder\"=\"-2\"\r\n");
    EXPECT_EQ(Convert({"--settings"}), Convert({}));
    // A number followed by other characters is not read as 3; the whole value is dropped.
    storeOutput("\"PerFolder\"=\"3x\"\r\n");
    EXPECT_EQ(Convert({"--settings"}), Convert({}));
}

// The depth chosen in the book view, as far as the format finally written holds it: never a
// usage error for a format or byte order given that holds less, and a device's own depth first.
TEST_F(SettingsOption, TheStoredDepthIsTakenWhereTheOutputHoldsIt) {
    struct Case {
        const char* stored;
        std::vector<std::string> args;
        std::vector<std::string> same;
    };
    const std::vector<Case> cases = {
        {"\"Format\"=\"png\"\r\n\"Depth\"=\"2\"", {}, {"--format", "png", "--depth", "2"}},
        {"\"Format\"=\"cbz\"\r\n\"Depth\"=\"4\"", {}, {"--format", "cbz", "--depth", "4"}},
        {"\"Format\"=\"png\"\r\n\"Depth\"=\"2\"", {"--depth", "1"}, {"--format", "png"}},
        {"\"Format\"=\"png\"\r\n\"Depth\"=\"2\"", {"--format", "bmp"}, {}},
        // v-lsb packs one bit; another format leaves a stored byte order unread.
        {"\"Format\"=\"raw\"\r\n\"ByteOrder\"=\"v-lsb\"\r\n\"Depth\"=\"4\"",
         {},
         {"--format", "raw", "--byte-order", "v-lsb"}},
        {"\"Format\"=\"png\"\r\n\"ByteOrder\"=\"v-lsb\"\r\n\"Depth\"=\"4\"",
         {},
         {"--format", "png", "--depth", "4"}},
        {"\"Format\"=\"png\"\r\n\"Depth\"=\"1\"",
         {"--device", "ssd1327-128x128"},
         {"--device", "ssd1327-128x128"}},
        {"\"Format\"=\"png\"\r\n\"Depth\"=\"3\"", {}, {"--format", "png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + testing::PrintToString(c.args));
        WriteAll(settings,
                 std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n") +
                     c.stored + "\r\n\r\n");
        std::vector<std::string> args = {"--settings"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        int status = -1;
        std::string errors;
        const auto pages = Convert(args, &status, &errors);
        EXPECT_EQ(status, 0) << errors;
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages, Convert(c.same));
    }
}

TEST_F(SettingsOption, TheStoredChapterBreakIsTaken) {
    WriteAll(book, ReadAll(fs::path(FOLIMAR_TEST_FIXTURES) / "books" / "book.fb2"));
    WriteAll(settings,
             "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n"
             "\"ChapterBreak\"=\"1\"\r\n\r\n");
    // The window makes no pictures, so neither does --settings.
    const auto broken = Convert({"--chapter-break", "--images", "none"});
    ASSERT_NE(broken, Convert({"--images", "none"}));
    EXPECT_EQ(Convert({"--settings"}), broken);
}

// The frame, the contents pages and a device's own page chosen in the book view are taken as
// the options that give them; one given wins, and a value not understood reads as none.
TEST_F(SettingsOption, TheStoredFrameContentsAndDevicePageAreTaken) {
    WriteAll(book, ReadAll(fs::path(FOLIMAR_TEST_FIXTURES) / "books" / "book.fb2"));
    const auto storeBook = [&](const std::string& values) {
        WriteAll(settings, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n" +
                               values + "\r\n");
    };
    storeBook("\"Margins\"=\"2,3,4,5\"\r\n\"Footer\"=\"page,percent\"\r\n\"Contents\"=\"1\"\r\n");
    const auto framed =
        Convert({"--margin", "2,3,4,5", "--footer", "page,percent", "--contents", "--images", "none"});
    ASSERT_NE(framed, Convert({"--images", "none"}));
    EXPECT_EQ(Convert({"--settings"}), framed);
    EXPECT_EQ(Convert({"--settings", "--margin", "1"}),
              Convert({"--margin", "1", "--footer", "page,percent", "--contents", "--images", "none"}));

    storeBook("\"Format\"=\"xtc\"\r\n\"Device\"=\"xteink-x4\"\r\n");
    const auto device = Convert({"--settings"});
    ASSERT_EQ(device.count("Txt.xtc"), 1u);
    EXPECT_EQ(device, Convert({"--format", "xtc", "--width", "480", "--height", "800", "--images", "none"}));

    storeBook("\"Margins\"=\"2,3\"\r\n\"Footer\"=\"pages\"\r\n\"Device\"=\"x4\"\r\n");
    EXPECT_EQ(Convert({"--settings"}), Convert({"--images", "none"}));
}

// The window makes no pictures yet: what --settings writes has none unless they are asked for.
TEST_F(SettingsOption, APicturedBookHasNoPicturesUnlessAskedFor) {
    WriteAll(book, ReadAll(fs::path(FOLIMAR_TEST_FIXTURES) / "books" / "book.fb2"));
    const auto plain = Convert({"--images", "none"});
    ASSERT_NE(plain, Convert({}));
    EXPECT_EQ(Convert({"--settings"}), plain);
    EXPECT_EQ(Convert({"--settings", "--images", "block"}), Convert({}));
}

TEST_F(SettingsOption, TheStoredUnicodeChoiceReadsTheTextForTheUnicodeLayout) {
    // Every character is in the code page, so "auto" keeps the code page's layout; the Unicode
    // one breaks these long words after their hyphens.
    std::string text;
    // The escaped bytes are the Russian word "Дом" in UTF-8. It makes the text more than ASCII
    // while every character still exists in code page 1251.
    for (int i = 0; i < 20; ++i) text += "Abcdef-ghijkl-mnopqr-stuvwx \xD0\x94\xD0\xBE\xD0\xBC. ";
    WriteAll(book, text);
    WriteAll(settings,
             "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\Book]\r\n"
             "\"Encoding\"=\"unicode\"\r\n\r\n");
    const auto unicode = Convert({"--unicode"});
    // Makes sure the two layouts really differ for this text before the stored choice is compared
    // with the option.
    ASSERT_NE(unicode, Convert({}));
    EXPECT_EQ(Convert({"--settings"}), unicode);
    // An encoding given on the command line wins, and reads in the code page as ever.
    EXPECT_EQ(Convert({"--settings", "--encoding", "utf-8"}), Convert({"--encoding", "utf-8"}));
}

}  // namespace
