/*
 * Makes a path of each kind in a scratch folder and asks IsTextFileToConvert about it twice, with
 * streams refused and with streams accepted. The two flags in a table row are the expected
 * answers, and they differ only for the named pipe and the character device. IsExistingFolder is
 * then checked on a folder, a plain file and an empty name.
 */
#include "core/base/TextFileCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct TextFileCase {
    const char* what;
    std::string name;
    bool window;       // StreamTexts::refused
    bool commandLine;  // StreamTexts::accepted
};

}  // namespace

// The window takes plain files only; the command line takes streams too; neither takes a folder.
TEST(TextFileCheck, PlainFilesForTheWindowStreamsForTheCommandLineNeverFolders) {
    ScratchDir dir;
    std::ofstream(dir / "book.txt") << "text";
    fs::create_symlink(dir / "book.txt", dir / "link.txt");
    // A symlink can be made without its target, so this link exists while gone.txt does not.
    fs::create_symlink(dir / "gone.txt", dir / "dangling.txt");
    // No one opens the other end, so a check that opened the pipe for blocking reads would hang
    // here.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    const TextFileCase cases[] = {
        {"a plain file", (dir / "book.txt").string(), true, true},
        {"a link to a plain file", (dir / "link.txt").string(), true, true},
        {"a named pipe", (dir / "pipe").string(), false, true},
        {"a character device", "/dev/null", false, true},
        {"a folder", dir.Path().string(), false, false},
        {"a missing file", (dir / "missing.txt").string(), false, false},
        {"a dangling link", (dir / "dangling.txt").string(), false, false},
        {"an empty name", "", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTextFileToConvert(c.name, StreamTexts::refused), c.window) << c.what;
        EXPECT_EQ(IsTextFileToConvert(c.name, StreamTexts::accepted), c.commandLine) << c.what;
    }
    EXPECT_TRUE(IsExistingFolder(dir.Path().string()));
    EXPECT_FALSE(IsExistingFolder((dir / "book.txt").string()));
    EXPECT_FALSE(IsExistingFolder(""));
}
