// The pocket e-readers' books: a tiny XTG and XTH page and a two-page book worked out by hand,
// books of a run read back by the readers' own checks against the BMP pages of the same run,
// names cut at a whole character, the chapter table's limits, volumes and the page limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"
#include "core/pages/BookFile.h"
#include "core/pages/PageFile.h"
#include "core/pages/PageFileHandler.h"
#include "core/pages/SplitBook.h"
#include "core/pages/XtcBook.h"
#include "core/pages/XtcPage.h"
#include "core/render/Txt2Bmp.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/PageRun.h"
#include "support/ScratchDir.h"
#include "support/XtcReader.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(Bytes& bytes, std::size_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(text[i]);
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(XtcPage, OneBitRowsLeftmostPixelInTheTopBitSetBitWhite) {
    TBitmap page;
    // 10 wide: the second byte of a row holds two pixels and six bits of padding.
    DrawPicture(page, {"##........", "........##"});
    const Bytes expected = {'X', 'T', 'G', 0, 10, 0, 2, 0, 0, 0,    4,    0,    0,
                            0,   0,   0,   0, 0,  0, 0, 0, 0, 0x3F, 0xC0, 0xFF, 0x00};
    EXPECT_EQ(EncodeXtcPage(page, XtcDepth::oneBit), expected);
    // Inverted, ink is white; the padding stays 0.
    Bytes inverted = expected;
    inverted[22] = 0xC0;
    inverted[23] = 0x00;
    inverted[24] = 0x00;
    inverted[25] = 0xC0;
    EXPECT_EQ(EncodeXtcPage(page, XtcDepth::oneBit, true), inverted);
}

TEST(XtcPage, TwoBitPlanesColumnsFromTheRightTopPixelInTheTopBit) {
    TBitmap page;
    DrawPicture(page, {"#..", ".#.", "..#", "...", "...", "...", "...", "#.#"});
    // Black is 3: the same bit in both planes. Columns x = 2, 1, 0, a byte each.
    const Bytes expected = {'X', 'T', 'H', 0, 3, 0, 8, 0, 0,    0,    6,    0,    0,    0,
                            0,   0,   0,   0, 0, 0, 0, 0, 0x21, 0x40, 0x81, 0x21, 0x40, 0x81};
    EXPECT_EQ(EncodeXtcPage(page, XtcDepth::twoBit), expected);
    // Inverted, ink is white (0) and paper black (3): every bit of a whole band flips.
    Bytes inverted = expected;
    for (std::size_t i = 22; i < inverted.size(); ++i) inverted[i] = static_cast<std::uint8_t>(~inverted[i]);
    EXPECT_EQ(EncodeXtcPage(page, XtcDepth::twoBit, true), inverted);
}

TEST(XtcBook, TwoPagesWithTitleAuthorAndTwoChaptersByteForByte) {
    ScratchDir dir;
    const std::string path = (dir / "Txt.xtc").string();
    {
        XtcBook book(path, XtcDepth::oneBit);
        TBitmap page;
        DrawPicture(page, {"#......."});
        book.AddPage(page);
        DrawPicture(page, {".......#"});
        book.AddPage(page);
        book.SetContents({"Сказка", "Автор", {{"Глава 1", 0, 0}, {"Глава 2", 0, 1}}});
        book.Commit();
    }
    // Header, title and author, two 23-byte pages at 0xF8, three chapter entries (the last
    // all zero) at 0x126, the page table at 0x246.
    Bytes expected(0x246 + 32, 0);
    PutText(expected, 0, std::string("XTC\0", 4));
    expected[0x04] = 1;
    Put(expected, 0x06, 2, 2);
    expected[0x09] = 1;
    expected[0x0B] = 1;
    Put(expected, 0x10, 0x38, 8);
    Put(expected, 0x18, 0x246, 8);
    Put(expected, 0x20, 0xF8, 8);
    Put(expected, 0x30, 0x126, 8);
    PutText(expected, 0x38, "Сказка");
    PutText(expected, 0xB8, "Автор");
    for (std::size_t page = 0; page < 2; ++page) {
        const std::size_t at = 0xF8 + page * 23;
        PutText(expected, at, std::string("XTG\0", 4));
        Put(expected, at + 4, 8, 2);
        Put(expected, at + 6, 1, 2);
        Put(expected, at + 10, 1, 4);
        expected[at + 22] = page == 0 ? 0x7F : 0xFE;
        Put(expected, 0x246 + page * 16, at, 8);
        Put(expected, 0x246 + page * 16 + 8, 23, 4);
        Put(expected, 0x246 + page * 16 + 12, 8, 2);
        Put(expected, 0x246 + page * 16 + 14, 1, 2);
    }
    PutText(expected, 0x126, "Глава 1");
    Put(expected, 0x126 + 0x50, 1, 2);
    Put(expected, 0x126 + 0x52, 1, 2);
    PutText(expected, 0x126 + 96, "Глава 2");
    Put(expected, 0x126 + 96 + 0x50, 2, 2);
    Put(expected, 0x126 + 96 + 0x52, 2, 2);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(XtcBook, NamesAreCutAtAWholeCharacter) {
    ScratchDir dir;
    const std::string path = (dir / "Txt.xtc").string();
    {
        XtcBook book(path, XtcDepth::oneBit);
        TBitmap page;
        DrawPicture(page, {"........"});
        book.AddPage(page);
        // Two bytes a letter: 127 bytes for the title hold 63 of them, 63 for the author 31.
        book.SetContents(
            {Repeated("Ж", 70), Repeated("Ж", 40), {{Repeated("Ж", 40), 0, 0}, {Repeated("a", 90), 0, 0}}});
        book.Commit();
    }
    const XtcFile read = ReadXtc(ReadBytes(path));
    EXPECT_EQ(read.title, Repeated("Ж", 63));
    EXPECT_EQ(read.author, Repeated("Ж", 31));
    ASSERT_EQ(read.chapters.size(), 2u);
    EXPECT_EQ(read.chapters[0].name, Repeated("Ж", 31));
    EXPECT_EQ(read.chapters[1].name, Repeated("a", 63));
}

TEST(XtcBook, ChapterTableKeepsTopLevelChaptersFirstAndEndsEachBeforeTheNext) {
    std::vector<BookChapter> nested;
    for (int part = 0; part < 10; ++part) {
        nested.push_back({"Часть", 0, part * 30});
        for (int chapter = 0; chapter < 20; ++chapter)
            nested.push_back({"Глава", 1, part * 30 + chapter + 1});
    }
    const std::vector<BookChapter> kept = XtcBook::TableChapters(nested, 300);
    ASSERT_EQ(kept.size(), 10u);
    for (const BookChapter& chapter : kept) EXPECT_EQ(chapter.level, 0);

    std::vector<BookChapter> flat;
    for (int chapter = 0; chapter < 131; ++chapter) flat.push_back({"Глава", 0, chapter});
    EXPECT_EQ(XtcBook::TableChapters(flat, 200).size(), XtcBook::kMaxChapters);
    // A chapter that would start past the last page has none of its own.
    EXPECT_EQ(XtcBook::TableChapters(flat, 100).size(), 100u);

    // A part ends where the next part begins, a chapter where the next chapter or part does;
    // two chapters on one page both have that page.
    const std::vector<BookChapter> chapters = {{"I", 0, 0},  {"1", 1, 0}, {"2", 1, 3},
                                               {"II", 0, 5}, {"3", 1, 5}, {"4", 1, 5}};
    const XtcFile read = [&] {
        ScratchDir dir;
        const std::string path = (dir / "Txt.xtc").string();
        XtcBook book(path, XtcDepth::oneBit);
        TBitmap page;
        DrawPicture(page, {"........"});
        for (int i = 0; i < 9; ++i) book.AddPage(page);
        book.SetContents({"", "", chapters});
        book.Commit();
        return ReadXtc(ReadBytes(path));
    }();
    std::vector<std::pair<int, int>> ranges;
    for (const XtcChapterEntry& entry : read.chapters) ranges.emplace_back(entry.firstPage, entry.lastPage);
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{1, 5}, {1, 3}, {4, 5}, {6, 9}, {6, 6}, {6, 9}}));
}

TEST(XtcBook, RefusesAPageOverTheLimitAndLeavesNoBook) {
    ScratchDir dir;
    const std::string path = (dir / "Txt.xtc").string();
    {
        XtcBook book(path, XtcDepth::oneBit);
        TBitmap page;
        DrawPicture(page, {"........"});
        for (std::int64_t i = 0; i < XtcBook::kMaxPages; ++i) book.AddPage(page);
        try {
            book.AddPage(page);
            FAIL() << "page 65536 went in";
        } catch (const EPageLimit& e) {
            EXPECT_EQ(e.Message(),
                      "Stream write error: " + path + ": more than 65535 pages, the most an XTC book holds");
        }
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(fs::directory_iterator(dir.Path()), fs::directory_iterator());
}

TEST(XtcBook, TwoBitPagesMustBeWholeBandsHigh) {
    ScratchDir dir;
    XtcBook book((dir / "Txt.xtch").string(), XtcDepth::twoBit);
    TBitmap page;
    DrawPicture(page, {"........", "........", "........", "........", "........", "........", "........"});
    EXPECT_THROW(book.AddPage(page), EStreamError);
}

TEST(SplitBook, VolumesCarryTheirChaptersAndTheOneTheyOpenInside) {
    const BookContents whole{"Сказка", "Автор", {{"1", 0, 0}, {"2", 0, 3}, {"3", 0, 4}, {"4", 0, 9}}};
    const BookContents first = SplitBook::VolumeContents(whole, 0, 4, 0, 3);
    EXPECT_EQ(first.title, "Сказка (1/3)");
    EXPECT_EQ(first.author, "Автор");
    EXPECT_EQ(first.chapters, (std::vector<BookChapter>{{"1", 0, 0}, {"2", 0, 3}}));
    const BookContents second = SplitBook::VolumeContents(whole, 4, 4, 1, 3);
    EXPECT_EQ(second.chapters, (std::vector<BookChapter>{{"3", 0, 0}}));
    const BookContents third = SplitBook::VolumeContents(whole, 8, 2, 2, 3);
    EXPECT_EQ(third.chapters, (std::vector<BookChapter>{{"3", 0, 0}, {"4", 0, 1}}));
    // A title too long for the volume's number keeps the number and loses its end, at a whole
    // character: "Сказка" is 12 bytes, " (2/3)" 6.
    EXPECT_EQ(SplitBook::VolumeContents(whole, 4, 4, 1, 3, 18).title, "Сказка (2/3)");
    EXPECT_EQ(SplitBook::VolumeContents(whole, 4, 4, 1, 3, 17).title, "Сказк (2/3)");
    EXPECT_EQ(SplitBook::VolumePath("/books/Txt.xtc", 12), "/books/Txt.12.xtc");
    EXPECT_EQ(SplitBook::VolumePath("/books.d/Txt", 1), "/books.d/Txt.1");
}

// Three lines of ten test-font letters a page, 40 pixels high so that an XTH page is whole
// bands: every three words make one page.
class XtcRun : public PageRun {
protected:
    void SetUp() override {
        UseTestFont(cnv);
        cnv.SetWidth(70);
        cnv.SetHeight(40);
        std::string text;
        for (int word = 0; word < 15; ++word) text += "abcdefghi" + std::to_string(word % 10) + " ";
        cnv.GetText().SetText(text);
    }

    fs::path Write(const std::string& name, const OutputOptions& output) {
        return PageRun::Write(name, output, {}, {"Сказка", "Автор", {{"Начало", 0, 0}, {"Конец", 0, 3}}});
    }
};

TEST_F(XtcRun, BothDepthsHoldTheBmpPagesOfTheSameRun) {
    const std::vector<std::string> bmp = BmpPictures();
    ASSERT_EQ(bmp.size(), 6u);
    for (const PageFormat format : {PageFormat::xtc, PageFormat::xtch}) {
        OutputOptions output;
        output.format = format;
        const std::string name = format == PageFormat::xtc ? "Txt.xtc" : "Txt.xtch";
        const XtcFile read =
            ReadXtc(ReadBytes((Write(std::string(FormatName(format)), output) / name).string()));
        EXPECT_EQ(read.twoBit, format == PageFormat::xtch);
        EXPECT_EQ(read.width, 70);
        EXPECT_EQ(read.height, 40);
        EXPECT_EQ(read.title, "Сказка");
        EXPECT_EQ(read.author, "Автор");
        ASSERT_EQ(read.chapters.size(), 2u);
        EXPECT_EQ(read.chapters[1].name, "Конец");
        EXPECT_EQ(read.chapters[1].firstPage, 4);
        EXPECT_EQ(read.chapters[1].lastPage, 6);
        EXPECT_EQ(read.pages, bmp) << name;

        // --invert swaps ink and paper here too.
        output.invert = true;
        std::vector<std::string> swapped = bmp;
        for (std::string& picture : swapped)
            for (char& pixel : picture) pixel = pixel == '#' ? '.' : pixel == '.' ? '#' : pixel;
        EXPECT_EQ(ReadXtc(ReadBytes((Write(name + " inverted", output) / name).string())).pages, swapped);
    }
}

TEST_F(XtcRun, VolumesHoldTheBookInOrder) {
    const std::vector<std::string> bmp = BmpPictures();
    OutputOptions output;
    output.format = PageFormat::xtc;
    output.split = 4;
    const fs::path folder = Write("split", output);
    EXPECT_FALSE(fs::exists(folder / "Txt.xtc"));
    const XtcFile first = ReadXtc(ReadBytes((folder / "Txt.1.xtc").string()));
    const XtcFile second = ReadXtc(ReadBytes((folder / "Txt.2.xtc").string()));
    EXPECT_FALSE(fs::exists(folder / "Txt.3.xtc"));
    EXPECT_EQ(first.title, "Сказка (1/2)");
    EXPECT_EQ(second.title, "Сказка (2/2)");
    std::vector<std::string> pages = first.pages;
    pages.insert(pages.end(), second.pages.begin(), second.pages.end());
    EXPECT_EQ(pages, bmp);
    ASSERT_EQ(second.chapters.size(), 1u);
    EXPECT_EQ(second.chapters[0].name, "Конец");
    EXPECT_EQ(second.chapters[0].firstPage, 1);
}

// A book of some of the run's pages (--pages) lists each chapter on the first of its pages the
// chapter's text reaches: the one it opens inside of on its first page, a part whose chapter
// starts on a page left out on the next page it holds, and none it holds no page of.
TEST_F(XtcRun, ABookOfSomePagesListsTheChaptersOnItsOwnPages) {
    const std::vector<std::string> bmp = BmpPictures();
    ASSERT_EQ(bmp.size(), 6u);
    const fs::path folder = dir / "some";
    fs::create_directories(folder);
    OutputOptions output;
    output.format = PageFormat::xtc;
    PageFileHandler handler("Txt", folder.string(), {}, output);
    handler.SetContents(
        {"Сказка", "", {{"A", 0, 0}, {"B", 0, 2}, {"B.1", 1, 2}, {"B.2", 1, 3}, {"C", 0, 5}}});
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t numPage, int percent, TBitmap& page) {
        if (numPage == 1 || numPage == 2 || numPage == 4) handler.HandlePage(numPage, percent, page);
    };
    cnv.Execute();
    handler.Finish();
    const XtcFile read = ReadXtc(ReadBytes((folder / "Txt.xtc").string()));
    EXPECT_EQ(read.pages, (std::vector<std::string>{bmp[1], bmp[2], bmp[4]}));
    std::vector<std::pair<std::string, int>> chapters;
    for (const XtcChapterEntry& entry : read.chapters) chapters.emplace_back(entry.name, entry.firstPage);
    EXPECT_EQ(chapters,
              (std::vector<std::pair<std::string, int>>{{"A", 1}, {"B", 2}, {"B.1", 2}, {"B.2", 3}}));
}

}  // namespace
