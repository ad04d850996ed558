/*
 * Saves one small bitmap under numbered names through PageWriter, whose errors may surface in a
 * later Save or in Finish, and checks which files remain after a failure or after destruction
 * without Finish.
 */
#include "cli/PageWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/pages/PageFile.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

class PageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        page.SetWidth(30);
        page.SetHeight(30);
        page.Canvas().FillRect({0, 0, 30, 30});
        page.SetPixelFormat(TPixelFormat::pf1bit);
        page.Mask(clWhite);
    }
    std::string Path(int n) const { return (dir / PageFileName("Txt", n)).string(); }

    ScratchDir dir;
    TBitmap page;
};

TEST_F(PageWriterTest, AFailedPageStopsEveryLaterOne) {
    // Opening /dev/full works but writing to it reports a full disk, so page 50 fails at a known
    // place.
    fs::create_symlink("/dev/full", Path(50));
    PageWriter writer(8);
    int saved = 0;
    std::string message;
    try {
        for (; saved < 200; ++saved) writer.Save(page, Path(saved));
        writer.Finish();
        ADD_FAILURE() << "finished";
    } catch (const EWriteError& e) {
        message = e.Message();
    }
    EXPECT_GE(saved, 50);
    EXPECT_EQ(writer.Written(), 50);
    EXPECT_EQ(message, "Stream write error: " + Path(50) + ": No space left on device");
    // symlink_status looks at the link itself, so the failed page's link must be gone too.
    for (int n = 0; n < 200; ++n) EXPECT_EQ(fs::exists(fs::symlink_status(Path(n))), n < 50) << n;
}

TEST_F(PageWriterTest, PagesQueuedBeforeAStopAreWritten) {
    {
        PageWriter writer;
        for (int n = 0; n < 5; ++n) writer.Save(page, Path(n));
    }
    // 30 one-bit pixels are padded to 4 bytes a row, after 62 bytes of headers and palette.
    for (int n = 0; n < 5; ++n) EXPECT_EQ(fs::file_size(Path(n)), 62u + 4 * 30) << n;
}

}  // namespace
