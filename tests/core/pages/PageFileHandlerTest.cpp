/*
 * Lays out real text, passes every page to PageFileHandler and compares the files it writes with
 * pictures of the pages as laid out. The fixture's Run hooks the layout's page callback: a page is
 * recorded in laidOut and percents first and handed to the handler second, so both lists also
 * count a page whose handling throws. The tests then judge the order of the sinks, stops, failed
 * writes and missing folders by the files on disk and the handler's own counters. The closing test
 * needs no layout and checks output names alone.
 */
#include "core/pages/PageFileHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/gfx/Canvas.h"
#include "core/pages/PageFile.h"
#include "core/pages/PageOutput.h"
#include "core/render/Txt2Bmp.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

class PageFileHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { UseThreeWordPages(cnv); }

    // Runs the text through the handler; every page is also kept as a picture of the
    // four-bit page as the layout made it.
    void Run(PageFileHandler& handler) {
        cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t numPage, int percent, TBitmap& bmp) {
            // The picture is taken before HandlePage runs, so it shows the page untouched by the
            // handler and exists even when HandlePage throws.
            laidOut.push_back(PagePicture(bmp, cnv.Color()));
            percents.push_back(percent);
            handler.HandlePage(numPage, percent, bmp);
        };
        cnv.Execute();
    }

    std::string PagePath(int page) const { return (dir / PageFileName("Txt", page)).string(); }

    TTxt2Bmp cnv;
    ScratchDir dir;
    std::vector<std::string> laidOut;
    std::vector<int> percents;
};

TEST_F(PageFileHandlerTest, StepsRunInOrderAndEveryPageIsWritten) {
    std::vector<std::string> events;
    PageSinks sinks;
    sinks.progress = [&](int percent) { events.push_back("progress " + std::to_string(percent)); };
    sinks.processPendingInput = [&] { events.push_back("input"); };
    sinks.stopRequested = [&] {
        events.push_back("stop?");
        return false;
    };
    sinks.preview = [&](const TBitmap& page) {
        // The preview gets the reduced page before it is saved.
        EXPECT_EQ(page.PixelFormat(), TPixelFormat::pf1bit);
        EXPECT_TRUE(page.Transparent());
        EXPECT_EQ(page.Palette(), (std::vector<TColor>{clBlack, clWhite}));
        // Run has already recorded this page, so the last index in laidOut is the page being
        // previewed. If its file existed by now the event would read "preview after save", and the
        // checks on the first and last pages would fail.
        events.push_back(std::string("preview") +
                         (fs::exists(PagePath(static_cast<int>(laidOut.size()) - 1)) ? " after save" : ""));
    };
    PageFileHandler handler("Txt", dir.Path().string(), sinks);
    Run(handler);

    ASSERT_GE(laidOut.size(), 5u);
    EXPECT_EQ(handler.PagesWritten(), static_cast<std::int64_t>(laidOut.size()));
    EXPECT_EQ(handler.LastPath(), PagePath(static_cast<int>(laidOut.size()) - 1));
    ASSERT_GE(events.size(), 4u);
    // The input step comes before the stop question, so a stop that arrives with that input can
    // still keep this same page from being written.
    EXPECT_EQ(
        std::vector<std::string>(events.begin(), events.begin() + 4),
        (std::vector<std::string>{"progress " + std::to_string(percents[0]), "input", "stop?", "preview"}));
    EXPECT_EQ(events.back(), "preview");
    for (std::size_t page = 0; page < laidOut.size(); ++page) {
        SCOPED_TRACE(page);
        const BmpFile bmp = ReadBmp(ReadBytes(PagePath(static_cast<int>(page))));
        // 62 bytes of headers and palette, then 36 rows of 12 bytes, a row being padded to a
        // multiple of four: 62 + 432 = 494.
        EXPECT_EQ(bmp.fileSize, 62u + 12 * 36);
        EXPECT_EQ(bmp.picture, laidOut[page]);
    }
}

TEST_F(PageFileHandlerTest, BackgroundOfAnyColourBecomesWhiteAndLandscapeIsTurned) {
    cnv.SetColor(clAqua);
    cnv.SetOrientation(TTextOrientation::toLandscape);
    PageFileHandler handler("Txt", dir.Path().string(), {});
    Run(handler);
    ASSERT_FALSE(laidOut.empty());
    const BmpFile bmp = ReadBmp(ReadBytes(PagePath(0)));
    // The turned page is as wide as the upright one is high, the 36 rows counted in the test
    // above.
    EXPECT_EQ(bmp.width, 36);
    EXPECT_EQ(bmp.height, 70);
    EXPECT_EQ(bmp.picture, laidOut[0]);
    // Two blank pictures would also be equal, so some ink has to be there.
    EXPECT_NE(bmp.picture.find('#'), std::string::npos);
}

TEST_F(PageFileHandlerTest, AStopBeforePageNKeepsTheEarlierPages) {
    PageSinks sinks;
    int pagesSeen = 0;
    // Asked once a page, this answers true on the third call, which belongs to page 2. Pages 0 and
    // 1 are saved by then, and page 2 gets neither a preview nor a file.
    sinks.stopRequested = [&] { return ++pagesSeen == 3; };
    std::vector<int> previews;
    sinks.preview = [&](const TBitmap&) { previews.push_back(pagesSeen); };
    PageFileHandler handler("Txt", dir.Path().string(), sinks);
    EXPECT_THROW(Run(handler), EAbort);
    EXPECT_EQ(handler.PagesWritten(), 2);
    EXPECT_EQ(previews, (std::vector<int>{1, 2}));
    EXPECT_TRUE(fs::exists(PagePath(0)));
    EXPECT_TRUE(fs::exists(PagePath(1)));
    EXPECT_FALSE(fs::exists(PagePath(2)));
    EXPECT_FALSE(fs::exists(PagePath(3)));
}

TEST_F(PageFileHandlerTest, PrefixWithASubfolder) {
    fs::create_directory(dir / "sub");
    // The folder in the prefix has to exist beforehand: the second handler, whose folder is
    // missing, fails instead of creating it.
    PageFileHandler into("sub/Txt", dir.Path().string(), {});
    Run(into);
    EXPECT_TRUE(fs::exists(dir / "sub" / "Txt00004.bmp"));

    PageFileHandler missing("nosub/Txt", dir.Path().string(), {});
    try {
        Run(missing);
        ADD_FAILURE() << "ran";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + (dir.Path() / "nosub" / "Txt00000.bmp").string() +
                                   ": No such file or directory");
    }
    EXPECT_EQ(missing.PagesWritten(), 0);
}

TEST_F(PageFileHandlerTest, AFailedPageEndsTheRunAndKeepsTheEarlierOnes) {
    // Opening the link succeeds but writing to the full device does not, so page 2 fails after its
    // file was opened.
    fs::create_symlink("/dev/full", PagePath(2));
    PageFileHandler handler("Txt", dir.Path().string(), {});
    EXPECT_THROW(Run(handler), EWriteError);
    EXPECT_EQ(laidOut.size(), 3u);
    EXPECT_EQ(handler.PagesWritten(), 2);
    // LastPath names the page that failed, while PagesWritten counts only those that were saved.
    EXPECT_EQ(handler.LastPath(), PagePath(2));
    EXPECT_EQ(ReadBmp(ReadBytes(PagePath(1))).picture, laidOut[1]);
    EXPECT_FALSE(fs::exists(fs::symlink_status(PagePath(2))));
}

// The name a page's file takes in the output folder, as the book view shows it.
TEST(PageOutputName, PerPageFilesAndTheirFoldersOrTheOneBookFile) {
    const auto output = [](PageFormat format, int perFolder) {
        OutputOptions options;
        options.format = format;
        options.perFolder = perFolder;
        return options;
    };
    // The folder number is the page divided by perFolder, rounded down: with 2 a folder, page 3
    // goes to 0001 and page 4 to 0002. A perFolder of 0 means no folders, one-file formats ignore
    // it, and an empty prefix gives the book the name "pages".
    const struct {
        PageFormat format;
        int perFolder;
        std::string prefix;
        std::int64_t page;
        std::string name;
    } cases[] = {
        {PageFormat::bmp, 0, "Txt", 3, "Txt00003.bmp"},
        {PageFormat::xbm, 0, "Txt", 3, "Txt00003.xbm"},
        {PageFormat::png, 2, "Txt", 3, "0001/Txt00003.png"},
        {PageFormat::pbm, 2, "Txt", 4, "0002/Txt00004.pbm"},
        {PageFormat::raw, 2, "Txt", 7, "Txt.bin"},
        {PageFormat::c, 0, "Txt", 7, "Txt.h"},
        {PageFormat::cbz, 0, "", 7, "pages.cbz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageOutputName(c.prefix, c.page, output(c.format, c.perFolder)), c.name);
        if (!IsOneFileFormat(c.format)) {
            EXPECT_EQ(PageOutputPath("/out", c.prefix, c.page, output(c.format, c.perFolder)),
                      "/out/" + c.name);
        }
    }
}

}  // namespace
