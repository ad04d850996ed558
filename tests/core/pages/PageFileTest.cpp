/*
 * Checks how a page becomes a BMP file: its bytes, its name and path, and what saving leaves on
 * disk when it works or fails. MakePage draws a four-bit page and Reduce turns it into a one-bit
 * one; EncodePageFile gives the bytes in memory, which are compared with hand-made headers or read
 * back by ReadBmp, and SavePageFile has to put the same bytes on disk. The failure tests provoke
 * real system errors and expect the exception to carry the path and the system's reason, with no
 * file left behind.
 */
#include "core/pages/PageFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/gfx/Canvas.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// A four-bit page like the layout makes: background filled, a few pixels of ink in the
// corners and one in the middle, so a flipped, mirrored or shifted row shows.
void MakePage(TBitmap& page, int width, int height, TColor background, TColor ink) {
    page.SetWidth(width);
    page.SetHeight(height);
    page.Canvas().Brush().Color = background;
    page.Canvas().FillRect({0, 0, width, height});
    page.Canvas().Font().SetColor(ink);
    // The pixel at 1, 0 has no partner in the other corners, so a flip moves it to the bottom row
    // and a mirroring to the right edge. The inner pixel sits a third of the way down, at 50, 41
    // on a page of 100 by 125, so a flip moves that one too.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0},
                                                               {1, 0},
                                                               {width - 1, 0},
                                                               {0, height - 1},
                                                               {width - 1, height - 1},
                                                               {width / 2, height / 3}})
        page.SetPixel(x, y, ink);
}

void Reduce(TBitmap& page) {
    page.SetPixelFormat(TPixelFormat::pf1bit);
    // Mask is given the brush colour as the background, so the brush must still hold the colour
    // the page was filled with.
    page.Mask(page.Canvas().Brush().Color);
}

TEST(PageFile, HeaderOfA100By125Page) {
    TBitmap page;
    MakePage(page, 100, 125, clWhite, clBlack);
    Reduce(page);
    const auto file = EncodePageFile(page);
    // A row of 100 pixels takes 13 bytes, padded to 16, and 125 rows make 2000. The file header's
    // 14 bytes, the info header's 40 and two palette entries of 4 add 62. Stored low byte first,
    // 2062 is 0E 08 and 2000 is D0 07.
    ASSERT_EQ(file.size(), 2062u);
    const std::vector<std::uint8_t> header = {
        'B',  'M', 0x0E, 0x08, 0,    0,    0, 0, 0,   0, 62, 0, 0,    0,  // file header: size 2062, offset 62
        40,   0,   0,    0,    100,  0,    0, 0, 125, 0, 0,  0, 1,    0,
        1,    0,  // size, width, height, planes, bits
        0,    0,   0,    0,    0xD0, 0x07, 0, 0, 0,   0, 0,  0, 0,    0,
        0,    0,  // BI_RGB, image 2000, no resolution
        2,    0,   0,    0,    2,    0,    0, 0, 0,   0, 0,  0, 0xFF, 0xFF,
        0xFF, 0,  // two colours: black, white
    };
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 62), header);
}

TEST(PageFile, RowsAreBottomUpLeftmostPixelFirstPaddedWithZeros) {
    struct Case {
        int width;
        int height;
        // Bytes a row, rounded up to a multiple of four: 33 pixels need 5 bytes and take 8, while
        // 160 fill their 20 exactly.
        std::uint32_t stride;
        TColor background;
        bool reduced;  // through Mask as the page handler does it, or still four-bit
    };
    const std::vector<Case> cases = {
        {30, 30, 4, clWhite, true},    {100, 125, 16, clWhite, true}, {160, 160, 20, clWhite, true},
        {125, 100, 16, clWhite, true}, {33, 40, 8, clAqua, true},     {100, 125, 16, clAqua, false},
        {160, 30, 20, clWhite, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.reduced ? " reduced" : ""));
        TBitmap page;
        MakePage(page, c.width, c.height, c.background, clBlack);
        // Drawn from the page before it is reduced, while its own background colour still tells
        // paper from ink, so the comparison covers the reduction as well as the encoding.
        const std::string expected = PagePicture(page, c.background);
        if (c.reduced) Reduce(page);

        const auto file = EncodePageFile(page);
        ASSERT_EQ(file.size(), 62 + c.stride * c.height);
        const BmpFile bmp = ReadBmp(file);
        EXPECT_EQ(bmp.fileSize, file.size());
        // Offset 34 holds the size of the pixel rows alone, without the 62 bytes before them: 320
        // for the page of 33 by 40.
        EXPECT_EQ(Le32(file, 34), c.stride * c.height);
        EXPECT_EQ(bmp.width, c.width);
        EXPECT_EQ(bmp.height, c.height);
        EXPECT_EQ(bmp.picture, expected);
        EXPECT_TRUE(bmp.paddingClear);
    }
}

TEST(PageFile, Names) {
    struct Case {
        std::string prefix;
        std::int64_t page;
        std::string name;
    };
    // The number is padded to five digits but never cut, so page 100000 gets six. The prefix is
    // taken literally at any length, percent signs included.
    const std::vector<Case> cases = {
        {"Txt", 0, "Txt00000.bmp"},
        {"Txt", 1, "Txt00001.bmp"},
        {"Txt", 99999, "Txt99999.bmp"},
        {"Txt", 100000, "Txt100000.bmp"},
        {"", 0, "00000.bmp"},
        {"", 12, "00012.bmp"},
        {"%d%s%n%%", 3, "%d%s%n%%00003.bmp"},
        {"sub/Txt", 4, "sub/Txt00004.bmp"},
        {"Книга ", 5, "Книга 00005.bmp"},
        {std::string(600, 'p'), 0, std::string(600, 'p') + "00000.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(PageFileName(c.prefix, c.page), c.name);
    }
    EXPECT_EQ(PageFilePath("/books/out", "Txt00000.bmp"), "/books/out/Txt00000.bmp");
    // The separator is added even when the folder already ends in one.
    EXPECT_EQ(PageFilePath("/", "Txt00000.bmp"), "//Txt00000.bmp");
    EXPECT_EQ(PageFilePath("out/", "Txt00000.bmp"), "out//Txt00000.bmp");
}

TEST(PageFile, SaveWritesTheWholeFileAndReplacesAnOlderOne) {
    ScratchDir dir;
    const std::string path = (dir / "Txt00000.bmp").string();
    // Longer than the 2062 bytes of the new file, so an old tail left in place would show. The
    // temporary stream closes at the end of this statement, before the save begins.
    std::ofstream(path) << std::string(5000, 'x');
    TBitmap page;
    MakePage(page, 100, 125, clWhite, clBlack);
    Reduce(page);
    SavePageFile(page, path);
    EXPECT_EQ(ReadBytes(path), EncodePageFile(page));
    // The doubled separator reaches the file system unchanged and names the same file.
    SavePageFile(page, PageFilePath(dir.Path().string() + "/", "Txt00000.bmp"));
    EXPECT_EQ(fs::file_size(path), 2062u);
}

TEST(PageFile, CannotCreate) {
    ScratchDir dir;
    std::ofstream(dir / "plain") << "a file, not a folder";
    // Even root cannot create files in /proc; a folder without write permission stops others.
    // Each with the reason the system gives.
    std::vector<std::pair<std::string, std::string>> paths = {
        {(dir / "missing" / "Txt00000.bmp").string(), "No such file or directory"},
        {(dir / "plain" / "Txt00000.bmp").string(), "Not a directory"},
        {(dir / std::string(300, 'n')).string(), "File name too long"},
        {"/proc/Txt00000.bmp", "No such file or directory"}};
    // Root passes permission checks, so this case would not fail for it. Read and execute rights
    // stay on the folder so that the lookup of the missing file below still works.
    if (geteuid() != 0) {
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        paths.emplace_back((dir / "locked" / "Txt00000.bmp").string(), "Permission denied");
    }
    TBitmap page;
    MakePage(page, 30, 30, clWhite, clBlack);
    for (const auto& [path, reason] : paths) {
        SCOPED_TRACE(path);
        try {
            SavePageFile(page, path);
            ADD_FAILURE() << "saved";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + path + ": " + reason);
        }
        std::error_code tooLong;
        // The 300-character name makes the lookup itself an error. The overload with an error code
        // returns false there, where the other would throw.
        EXPECT_FALSE(fs::exists(path, tooLong));
    }
}

TEST(PageFile, AWriteThatFailsLeavesNoFile) {
    ScratchDir dir;
    TBitmap page;
    MakePage(page, 100, 125, clWhite, clBlack);
    Reduce(page);

    // Nothing can be written: a full device.
    const fs::path full = dir / "Txt00001.bmp";
    // The device accepts being opened and refuses every write, so the failure comes after creation
    // and must raise EWriteError, not EFCreateError.
    fs::create_symlink("/dev/full", full);
    try {
        SavePageFile(page, full.string());
        ADD_FAILURE() << "saved";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error: " + full.string() + ": No space left on device");
    }
    // Asks about the link itself instead of the device it points to, so the entry in the folder
    // has to be gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(full)));

    // Part of it can: the disk fills after 1000 bytes. Run in a child, which takes the limit.
    const fs::path partial = dir / "Txt00002.bmp";
    const pid_t pid = fork();
    if (pid == 0) {
        // Going over the limit raises this signal, which by default ends the process. Ignored, it
        // lets the write fail with "File too large" instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are lowered, and an ordinary process cannot raise the
        // hard one again, so the parent must not take it. The file needs 2062 bytes, so the limit
        // falls in the middle of it.
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the outcome to the parent: 0 if the save went through, 3 for the
        // expected error, 4 for an EWriteError with another message, 5 for any other exception.
        int status = 0;
        try {
            SavePageFile(page, partial.string());
        } catch (const EWriteError& e) {
            status = e.Message() == "Stream write error: " + partial.string() + ": File too large" ? 3 : 4;
        } catch (...) {
            status = 5;
        }
        // Ends the child at once, so it neither goes on with the parent's tests nor runs
        // destructors on its copy of the scratch folder object.
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(fs::exists(partial));
}

}  // namespace
