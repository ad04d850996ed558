/*
 * Runs the settings store against real files in scratch folders and compares both what it returns
 * and the exact bytes it leaves behind. A test builds a SettingsStore on a path, opens a
 * SettingsKey on it (the last argument says whether a missing key may be created), reads or writes
 * strings through the store while that key is open, and closes the key to put the changes on disk.
 * Failures come out as Exception, damage to the file as a text from TakeNotice. Later tests put
 * child processes, a second thread and changed umasks around the same sequence.
 */
#include "core/settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/SettingsKey.h"
#include "core/settings/StoredText.h"
#include "support/FileText.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Given without the root: the store adds HKEY_CURRENT_USER itself, as the section lines in the
// expected files show.
const std::string kKey = "Software\\Tarnwick\\Velkaro";
const std::string kSection = "TForm1";

// One complete save: open with creation, write in the given order, close. The explicit Close
// matters because a save that cannot finish throws from there, and the exception then reaches the
// calling test.
void Save(SettingsStore& store, const std::vector<std::pair<std::string, std::string>>& values) {
    SettingsKey key(store, kKey, true);
    for (const auto& [name, text] : values) store.WriteString(kSection, name, text);
    key.Close();
}

// An absolute XDG_CONFIG_HOME wins; unset, empty and relative values fall back to .config under
// HOME. HOME is pinned first so that the expected paths do not depend on who runs the test.
TEST(SettingsStore, FileLivesInTheUsersConfigFolder) {
    ScopedEnv home("HOME", "/home/reader");
    struct Case {
        // Null stands for the variable not being set, which is a different case from set but
        // empty.
        const char* xdg;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"/tmp/cfg", "/tmp/cfg/Tarnwick/Velkaro.reg"},
        {nullptr, "/home/reader/.config/Tarnwick/Velkaro.reg"},
        {"", "/home/reader/.config/Tarnwick/Velkaro.reg"},
        {"relative/cfg", "/home/reader/.config/Tarnwick/Velkaro.reg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(SettingsStore::DefaultPath(), fs::path(c.expected));
    }
}

TEST(SettingsStore, FirstOpenCreatesTheKeyAndValuesComeBack) {
    ScratchDir dir;
    const auto file = dir / "Tarnwick" / "Velkaro.reg";
    SettingsStore store(file);

    // Opening without permission to create must leave no trace: the key is not found and no file
    // appears.
    EXPECT_FALSE(SettingsKey(store, kKey, false).Found());
    EXPECT_FALSE(fs::exists(file));

    {
        // A leading backslash is accepted and names the same key; the file checked below has a
        // single separator after the root.
        SettingsKey key(store, "\\" + kKey, true);
        EXPECT_TRUE(key.Found());
        EXPECT_EQ(store.ReadString(kSection, "EdPref_Text", "Txt"), "Txt");
        key.Close();
    }
    // Creating the key is a change in itself, so the file is written although no value was:
    // header, blank line, key line, blank line, with CRLF ends.
    EXPECT_EQ(ReadAll(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro]\r\n\r\n");

    Save(store, {{"EdPref_Text", ""}, {"EdDir_Text", "/home/reader/Книги"}});
    SettingsKey key(store, kKey, false);
    EXPECT_TRUE(key.Found());
    // A stored empty text is a value. The fallback "Txt" is for a missing name, so it must not
    // come back here.
    EXPECT_EQ(store.ReadString(kSection, "EdPref_Text", "Txt"), "");
    // Value names are matched without regard to case: "eddir_text" finds "EdDir_Text".
    EXPECT_EQ(store.ReadString(kSection, "eddir_text", ""), "/home/reader/Книги");
    key.Close();
    EXPECT_EQ(key.TakeNotice(), std::nullopt);
    // Besides the settings file the lock file stays behind, but no temporary file from the save
    // may remain.
    EXPECT_EQ(NamesIn(file.parent_path()), (std::vector<std::string>{"Velkaro.reg", "Velkaro.reg.lock"}));
}

// Types 1 and 2 are read as text, cut at the first NUL if there is one: 61,00,62,00 gives "a" and
// 61,62 without a NUL gives "ab". Type 2 is not expanded, so %HOME% comes back literally. A value
// of another type without any bytes reads as empty, while dword and plain hex data are refused,
// even when the bytes would end in a NUL as a text does. The bare LF line ends show that the
// reader does not insist on CRLF.
TEST(SettingsStore, ReadsTextTypesAndRefusesOthers) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    WriteAll(file,
             "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1]\n"
             "\"Sz\"=\"plain\"\n"
             "\"Expand\"=hex(2):25,48,4f,4d,45,25,00\n"
             "\"NulInside\"=hex(1):61,00,62,00\n"
             "\"NoNul\"=hex(1):61,62\n"
             "\"Empty\"=hex(4):\n"
             "\"Number\"=dword:00000001\n"
             "\"Binary\"=hex:31,00\n");
    SettingsStore store(file);
    // One key stays open for the whole table, so a refused read must not disturb the reads that
    // follow it.
    SettingsKey key(store, kKey, false);
    ASSERT_TRUE(key.Found());
    struct Case {
        std::string name;
        std::string expected;  // empty with a message: the message
        std::string message;
    };
    const std::vector<Case> cases = {
        {"Sz", "plain", ""},
        {"Expand", "%HOME%", ""},
        {"NulInside", "a", ""},
        {"NoNul", "ab", ""},
        {"Empty", "", ""},
        {"Missing", "fallback", ""},
        {"Number", "", "Invalid data type for 'Number'"},
        {"Binary", "", "Invalid data type for 'Binary'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.message.empty()) {
            EXPECT_EQ(store.ReadString(kSection, c.name, "fallback"), c.expected);
        } else {
            try {
                store.ReadString(kSection, c.name, "fallback");
                // Reached when no exception came; without it a read that wrongly succeeds would
                // pass unnoticed.
                ADD_FAILURE() << "read";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), c.message);
            }
        }
    }
}

// A version 5 file is UTF-16LE behind a byte order mark, and its hex texts hold two bytes per
// character, so 61,00,00,00,62,00 ends at the NUL character after "a". Callers still get 8-bit
// strings: cp1251 bytes where that code page has the characters, otherwise UTF-8 marked by a
// leading EF BB BF.
TEST(SettingsStore, TextsOfAVersion5FileComeInTheirStoredForm) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    WriteAll(file, "\xFF\xFE" + Recode("Windows Registry Editor Version 5.00\r\n\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1]\r\n"
                                       "\"Cyrillic\"=\"Жук\"\r\n"
                                       "\"Snowman\"=\"☃\"\r\n"
                                       "\"Expand\"=hex(2):25,00,48,00,25,00,00,00\r\n"
                                       "\"NulInside\"=hex(1):61,00,00,00,62,00\r\n"
                                       "\"Number\"=dword:00000001\r\n",
                                       "UTF-8", "UTF-16LE"));
    SettingsStore store(file);
    SettingsKey key(store, kKey, false);
    ASSERT_TRUE(key.Found());
    EXPECT_EQ(store.ReadString(kSection, "Cyrillic", ""), Recode("Жук", "UTF-8", "CP1251"));
    // The snowman has no place in cp1251, so the marked UTF-8 form is expected.
    EXPECT_EQ(store.ReadString(kSection, "Snowman", ""), "\xEF\xBB\xBF☃");
    EXPECT_EQ(store.ReadString(kSection, "Expand", ""), "%H%");
    EXPECT_EQ(store.ReadString(kSection, "NulInside", ""), "a");
    try {
        store.ReadString(kSection, "Number", "");
        ADD_FAILURE() << "read";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Invalid data type for 'Number'");
    }
}

// A save must carry over what it has no use for: the comment, the value of an unfamiliar type and
// the neighbouring key, byte for byte.
TEST(SettingsStore, KeepsWhatItDoesNotKnow) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    const std::string before =
        "REGEDIT4\r\n\r\n"
        "; my notes\r\n"
        "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1]\r\n"
        "\"Future\"=hex(b):01,00,00,00,00,00,00,00\r\n"
        "\"Cnv_Width\"=\"100\"\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Tarnwick\\Other]\r\n"
        "\"X\"=dword:00000005\r\n"
        "\r\n";
    WriteAll(file, before);
    SettingsStore store(file);
    Save(store, {{"Cnv_Width", "90"}, {"Cnv_Height", "80"}});
    std::string expected = before;
    // Swaps the five characters "100", quotes included, for the new number plus a whole new line.
    // A changed value thus keeps its place, and an added one goes after the last value of its
    // section, before the blank line.
    expected.replace(expected.find("\"100\""), 5, "\"90\"\r\n\"Cnv_Height\"=\"80\"");
    EXPECT_EQ(ReadAll(file), expected);
}

std::string Fixture() {
    // The raw bytes, byte order mark included; callers that decode them have to drop the first
    // two.
    return ReadAll(fs::path(FOLIMAR_TEST_FIXTURES) / "Velkaro-regedit5.reg");
}

// The fixture's text in UTF-8 with one value line replaced, back in UTF-16LE.
std::string FixtureWith(const std::string& line, const std::string& replacement) {
    std::string text = Recode(Fixture().substr(2), "UTF-16LE", "UTF-8");
    // If the line is not in the fixture, find gives npos and replace throws std::out_of_range, so
    // a stale fixture shows up as a failure and not as an unchanged text.
    text.replace(text.find(line), line.size(), replacement);
    return "\xFF\xFE" + Recode(text, "UTF-8", "UTF-16LE");
}

TEST(SettingsStore, AnExportFromWindowsKeepsItsFormAndOnlyChangedValuesChange) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    WriteAll(file, Fixture());
    SettingsStore store(file);
    {
        // The inner scope ends this key before Save opens the same store again.
        SettingsKey key(store, kKey, false);
        ASSERT_TRUE(key.Found());
        // Texts come in their stored form: 8-bit where the code page holds them.
        EXPECT_EQ(store.ReadString(kSection, "EdPref_Text", ""), Recode("Книга", "UTF-8", "CP1251"));
        EXPECT_EQ(StoredText::ToUtf8(store.ReadString(kSection, "EdDir_Text", "")), R"(C:\Книги\Толстой)");
        EXPECT_EQ(store.ReadString(kSection, "Cnv_Width", ""), "80");
        EXPECT_EQ(key.TakeNotice(), std::nullopt);
    }
    // A value saved as it was leaves its line alone; a text beyond cp1251 is kept whole.
    Save(store, {{"Cnv_Width", "80"}, {"EdPref_Text", StoredText::FromUtf8("Том ☃")}});
    // Comparing the whole file proves three things at once: the UTF-16 form is kept, the unchanged
    // Cnv_Width line is untouched, and the snowman is written as a plain character without the
    // marker bytes that its 8-bit form carries.
    EXPECT_EQ(ReadAll(file), FixtureWith("\"EdPref_Text\"=\"Книга\"", "\"EdPref_Text\"=\"Том ☃\""));
    SettingsKey key(store, kKey, false);
    EXPECT_EQ(StoredText::ToUtf8(store.ReadString(kSection, "EdPref_Text", "")), "Том ☃");
}

// Each kind of damage must be named with its line, and the default must be served instead. The cut
// case ends four bytes, that is two UTF-16 letters, into "Книга", which leaves the quote open.
TEST(SettingsStore, DamagedUnicodeFilesAreSetAside) {
    const std::string fixture = Fixture();
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"odd byte count", fixture.substr(0, fixture.size() - 1),
         "line 31: the file ends in half a UTF-16 character"},
        {"cut in a text", fixture.substr(0, fixture.find(Recode("Книга\"", "UTF-8", "UTF-16LE")) + 4),
         "line 21: a quote is not closed"},
        {"REGEDIT4 after a byte order mark",
         "\xFF\xFE" + Recode("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n", "UTF-8", "UTF-16LE"),
         "line 1: a REGEDIT4 file has no byte order mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const auto file = dir / "Velkaro.reg";
        WriteAll(file, c.bytes);
        SettingsStore store(file);
        // Creation is allowed here, and this is what lets the store move the damaged file away and
        // start a new one.
        SettingsKey key(store, kKey, true);
        EXPECT_EQ(store.ReadString(kSection, "Cnv_Width", "100"), "100");
        key.Close();
        const auto notice = key.TakeNotice();
        ASSERT_TRUE(notice.has_value());
        // The name given to the kept file goes on after ".damaged-" with a part the test cannot
        // predict, so only the start and the end of the notice are compared.
        const std::string start = "The settings file " + file.string() + " could not be read (" + c.problem +
                                  "); it was kept as " + file.string() + ".damaged-";
        EXPECT_TRUE(notice->starts_with(start)) << *notice;
        EXPECT_TRUE(notice->ends_with(" and the default settings are used")) << *notice;
        // The new file is the program's own.
        EXPECT_TRUE(ReadAll(file).starts_with("REGEDIT4\r\n"));
    }
}

TEST(SettingsStore, DamagedFileIsSetAsideAndReportedOnce) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    const std::string damaged =
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1]\n\"Cnv_Wi";
    WriteAll(file, damaged);
    SettingsStore store(file);

    SettingsKey key(store, kKey, true);
    EXPECT_TRUE(key.Found());
    EXPECT_EQ(store.ReadString(kSection, "Cnv_Width", "100"), "100");
    // Written while the damaged file is being replaced; the reopening below must find 60 in the
    // new file.
    store.WriteString(kSection, "Cnv_Width", "60");
    key.Close();

    const auto notice = key.TakeNotice();
    ASSERT_TRUE(notice.has_value());
    std::vector<fs::path> aside;
    // The suffix is not known in advance, so the kept file is looked up by its prefix. Exactly one
    // must exist, holding the damaged bytes unchanged.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path().filename().string().starts_with("Velkaro.reg.damaged-"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damaged);
    EXPECT_EQ(*notice, "The settings file " + file.string() +
                           " could not be read (line 3: a quote is not closed); " + "it was kept as " +
                           aside[0].string() + " and the default settings are used");
    // Taking the notice clears it, so a caller can ask again without reporting the same damage
    // twice.
    EXPECT_EQ(key.TakeNotice(), std::nullopt);

    SettingsKey again(store, kKey, false);
    EXPECT_TRUE(again.Found());
    EXPECT_EQ(store.ReadString(kSection, "Cnv_Width", "100"), "60");
    again.Close();
    EXPECT_EQ(again.TakeNotice(), std::nullopt);
}

// Without permission to create, the damage is still reported and defaults are served, but the file
// stays where it is with its contents intact.
TEST(SettingsStore, ReadingAloneNeverMovesADamagedFile) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    WriteAll(file, "not a registry file");
    SettingsStore store(file);
    SettingsKey key(store, kKey, false);
    EXPECT_FALSE(key.Found());
    EXPECT_EQ(store.ReadString(kSection, "Cnv_Width", "100"), "100");
    key.Close();
    EXPECT_TRUE(key.TakeNotice().has_value());
    EXPECT_EQ(ReadAll(file), "not a registry file");
}

TEST(SettingsStore, FailuresNameTheKeyOrTheValue) {
    ScratchDir dir;
    // A plain file under the folder's name makes it impossible to create the folder.
    WriteAll(dir / "Tarnwick", "a file where the folder should be");
    SettingsStore blocked(dir / "Tarnwick" / "Velkaro.reg");
    // Opening only adds the key: that cannot be kept either.
    try {
        SettingsKey key(blocked, kKey, true);
        key.Close();
        ADD_FAILURE() << "closed";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Failed to create key HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro");
    }
    // A Close that throws must still end the key, otherwise the store could not be opened again
    // just below.
    EXPECT_FALSE(blocked.KeyIsOpen());
    // Opening succeeds although nothing can be saved: this line stands outside any try, so the
    // exception above came from Close.
    SettingsKey key(blocked, kKey, true);
    try {
        blocked.WriteString(kSection, "FormVersion", "0");
        ADD_FAILURE() << "written";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Failed to create key TForm1");
    }
    // A notice is about a damaged file; a failed save is reported by its exception alone.
    EXPECT_EQ(key.TakeNotice(), std::nullopt);
}

// Runs body in a child process limited to writing files of at most limit bytes, and returns
// the child's wait status.
template <typename Body>
int InChildWithFileLimit(rlim_t limit, bool survive, Body body) {
    // The limit is set in the child after the fork, so the test process itself keeps writing
    // freely.
    const pid_t pid = fork();
    if (pid == 0) {
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. With the
        // signal ignored, the write fails with an error instead, which looks to the code like a
        // disk that has run full.
        if (survive) std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        setrlimit(RLIMIT_FSIZE, &small);
        // _exit skips the exit handlers and the stdio buffers copied from the parent, so the child
        // prints no test output a second time. The result of body becomes the exit status.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(SettingsStore, ASaveThatCannotFinishLeavesTheOldFileWhole) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    SettingsStore store(file);
    Save(store, {{"EdDir_Text", "/old"}});
    const std::string old = ReadAll(file);
    const std::string longText(4096, 'x');
    // Runs in the child, with a store of its own. Exit code 3 means the expected message, 4
    // another message, 0 a save that went through. The try covers Close alone, because that is
    // where the failure must surface. The 4096-character text cannot fit under the limit of 1024
    // bytes.
    auto save = [&] {
        SettingsStore other(file);
        SettingsKey key(other, kKey, true);
        other.WriteString(kSection, "EdDir_Text", longText);
        try {
            key.Close();
        } catch (const Exception& error) {
            return error.Message() == "Failed to set data for 'EdDir_Text'" ? 3 : 4;
        }
        return 0;
    };

    // A full disk: the write fails, the save says so.
    const int failed = InChildWithFileLimit(1024, true, save);
    ASSERT_TRUE(WIFEXITED(failed));
    EXPECT_EQ(WEXITSTATUS(failed), 3);
    EXPECT_EQ(ReadAll(file), old);
    // A save that fails but lives on has to remove its own temporary file.
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"Velkaro.reg", "Velkaro.reg.lock"}));

    // Killed in the middle of writing.
    const int killed = InChildWithFileLimit(1024, false, save);
    // The names in the folder are not checked here: a killed process cannot tidy up, and what it
    // leaves is the business of the next save.
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(ReadAll(file), old);

    // The next save goes through and clears what the killed one left.
    Save(store, {{"EdDir_Text", longText}});
    {
        SettingsKey key(store, kKey, false);
        EXPECT_EQ(store.ReadString(kSection, "EdDir_Text", ""), longText);
    }
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"Velkaro.reg", "Velkaro.reg.lock"}));
}

TEST(SettingsStore, TwoInstancesSavingAtOnceKeepBothChanges) {
    ScratchDir dir;
    const auto file = dir / "Velkaro.reg";
    SettingsStore first(file);
    SettingsStore second(file);
    // While this key is open the other instance has to wait. If it read the file before "A" was
    // saved, its own save would drop that value.
    auto key = std::make_unique<SettingsKey>(first, kKey, true);
    first.WriteString(kSection, "A", "first");
    // The second waits for the first to finish and then reads what it wrote.
    std::thread other([&] { Save(second, {{"B", "second"}}); });
    // Close must come before join: the thread may be waiting for this key, and joining first would
    // then block for good.
    key->Close();
    other.join();
    // The new key is constructed before the old object is destroyed, so it relies on the Close
    // above having ended the first one.
    key = std::make_unique<SettingsKey>(first, kKey, false);
    EXPECT_EQ(first.ReadString(kSection, "A", ""), "first");
    EXPECT_EQ(first.ReadString(kSection, "B", ""), "second");
}

TEST(SettingsStore, ASaveKeepsTheFilesModeAndANewFileFollowsTheUmask) {
    ScratchDir dir;
    const auto file = dir / "Tarnwick" / "Velkaro.reg";
    const auto modeOf = [&] { return fs::status(file).permissions() & fs::perms::all; };
    // The umask belongs to the whole process, so the old one is kept and put back at the end for
    // the tests that follow.
    const mode_t oldMask = ::umask(027);
    {
        SettingsStore store(file);
        Save(store, {{"EdPref_Text", "Pg"}});
        // A new file starts from 0666: without the bits of 027 that leaves 0640, and without those
        // of 022, further down, 0644.
        EXPECT_EQ(modeOf(), fs::perms(0640));
        // A mode the user chose survives the next save, which replaces the file.
        fs::permissions(file, fs::perms(0604));
        Save(store, {{"EdPref_Text", "Bk"}});
        // Under umask 027 a newly created file could not have the read bit for others, so 0604
        // survives only if the save copies the old mode explicitly.
        EXPECT_EQ(modeOf(), fs::perms(0604));
    }
    fs::remove(file);
    ::umask(022);
    {
        SettingsStore store(file);
        Save(store, {{"EdPref_Text", "Pg"}});
        EXPECT_EQ(modeOf(), fs::perms(0644));
    }
    ::umask(oldMask);
}

TEST(SettingsStore, WritesThroughASymlink) {
    ScratchDir dir;
    const auto real = dir / "dotfiles" / "Velkaro.reg";
    const auto link = dir / "Tarnwick" / "Velkaro.reg";
    WriteAll(real, "REGEDIT4\n");
    fs::create_directories(link.parent_path());
    fs::create_symlink(real, link);
    SettingsStore store(link);
    Save(store, {{"EdPref_Text", "Pg"}});
    // Replacing the file at the link's own path would turn the link into a plain file and leave
    // the real one stale, so the save has to follow the link first.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadAll(real).find("\"EdPref_Text\"=\"Pg\""), std::string::npos);
}

}  // namespace
