// The page formats as a run writes them: PNG pages and comic archives read back with libpng and
// libzip against the BMP pages of the same text, the raw book's header and stride, the C header
// through a C compiler, and what a stopped or failed run leaves behind.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/gfx/Canvas.h"
#include "core/pages/BookFile.h"
#include "core/pages/DeviceProfile.h"
#include "core/pages/OutputOptions.h"
#include "core/pages/PageFile.h"
#include "core/pages/PageFileHandler.h"
#include "core/render/Txt2Bmp.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/PageRun.h"
#include "support/PngPicture.h"
#include "support/ScratchDir.h"
#include "support/ZipMembers.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Options left unset here keep the defaults of OutputOptions, and a test that needs more of them
// sets them on the returned copy, as the subfolder test does with perFolder.
OutputOptions Format(PageFormat format, bool invert = false, ByteOrder order = ByteOrder::hMsb) {
    OutputOptions output;
    output.format = format;
    output.invert = invert;
    output.byteOrder = order;
    return output;
}

// Swaps ink and paper in a picture made of '#' and '.'. Other characters pass through, so the line
// ends that separate the rows survive.
std::string Inverted(std::string picture) {
    for (char& c : picture) c = c == '#' ? '.' : c == '.' ? '#' : c;
    return picture;
}

// Each test gets a fresh fixture, so a test may change the text, size or colours of cnv without
// restoring them. The expected figures below rest on the pages set up here: six of them, each 70 x
// 36 pixels.
class BookFile : public PageRun {
protected:
    void SetUp() override { UseThreeWordPages(cnv); }
};

TEST_F(BookFile, PicturePagesAreTheBmpPages) {
    const auto bmp = BmpPictures();
    ASSERT_EQ(bmp.size(), 6u);
    // Inverted BMP pages are checked first, since a plain run's BMP pictures are the reference for
    // the rest of the test.
    const fs::path invertedBmp = Write("inverted-bmp", Format(PageFormat::bmp, true));
    for (std::size_t page = 0; page < bmp.size(); ++page) {
        const BmpFile file = ReadBmp(ReadBytes((invertedBmp / PageFileName("Txt", page)).string()));
        EXPECT_EQ(file.picture, Inverted(bmp[page]));
        // Inverting must leave the padding alone. A row of 70 pixels uses 8 bytes and six bits of
        // a ninth, and BMP pads it to 12 bytes, so flipping whole bytes would turn over bits that
        // are not pixels.
        EXPECT_TRUE(file.paddingClear);
    }
    const fs::path png = Write("png", Format(PageFormat::png));
    const fs::path inverted = Write("inverted", Format(PageFormat::png, true));
    for (std::size_t page = 0; page < bmp.size(); ++page) {
        // The number has five digits, so the fixed zeros are right only while there are fewer than
        // ten pages.
        const std::string name = "Txt0000" + std::to_string(page) + ".png";
        EXPECT_EQ(PngPicture(ReadBytes((png / name).string())), bmp[page]) << name;
        EXPECT_EQ(PngPicture(ReadBytes((inverted / name).string())), Inverted(bmp[page])) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(png), fs::directory_iterator()), 6);
}

TEST_F(BookFile, ComicArchiveHoldsThePngPagesInOrder) {
    const auto bmp = BmpPictures();
    const fs::path folder = Write("cbz", Format(PageFormat::cbz));
    // The archive must be the only entry: no loose PNG pages and no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's records against each other and refuse to open
    // it if they disagree, so a zip that merely looks readable is not enough.
    zip_t* archive = zip_open((folder / "Txt.cbz").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr) << error;
    ASSERT_EQ(zip_get_num_entries(archive, 0), static_cast<zip_int64_t>(bmp.size()));
    for (zip_uint64_t i = 0; i < bmp.size(); ++i) {
        // Entries are read by index, not by name, so this also fixes their order: entry i must be
        // page i. Their names carry the number alone, without the "Txt" of single page files.
        zip_stat_t info;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &info), 0);
        EXPECT_EQ(std::string(info.name), "0000" + std::to_string(i) + ".png");
        // The stat gives the uncompressed size, so one read has to deliver the entire PNG.
        Bytes file(info.size);
        zip_file_t* entry = zip_fopen_index(archive, i, 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(zip_fread(entry, file.data(), file.size()), static_cast<zip_int64_t>(file.size()));
        zip_fclose(entry);
        EXPECT_EQ(PngPicture(file), bmp[i]) << info.name;
    }
    zip_close(archive);
}

TEST_F(BookFile, RawHeaderAndPagesAtTheirStride) {
    const auto bmp = BmpPictures();
    const fs::path folder = Write("raw", Format(PageFormat::raw, false, ByteOrder::vLsb));
    const Bytes raw = ReadBytes((folder / "Txt.bin").string());
    // 70 x 36: five bands of 70 columns, the last with four rows.
    const std::size_t stride = 70 * 5;
    ASSERT_EQ(raw.size(), 16 + 6 * stride);
    // Numbers in the header are stored low byte first: the stride of 350 is 94 and then 1, as 1 *
    // 256 + 94. The last byte depends on the format options: 2 for this vLsb book, 0x10 for the
    // inverted hMsb one below.
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 16),
              (Bytes{'F', 'L', 'M', 'R', 70, 0, 36, 0, 6, 0, 0, 0, stride & 0xFF, stride >> 8, 0, 2}));
    for (std::size_t page = 0; page < bmp.size(); ++page) {
        std::string picture;
        for (int y = 0; y < 36; ++y) {
            // In vLsb order a byte holds eight pixels of one column, the topmost in bit 0. Pixel
            // (3, 10) is therefore in byte 1 * 70 + 3 = 73 of its page, at bit 2.
            for (int x = 0; x < 70; ++x)
                picture += (raw[16 + page * stride + (y / 8) * 70 + x] >> (y % 8)) & 1 ? '#' : '.';
            picture += '\n';
        }
        EXPECT_EQ(picture, bmp[page]) << "page " << page;
    }

    // The default hMsb order packs along the rows: 70 pixels take 9 bytes, so 36 rows make a
    // stride of 324, which is 0x44 and 1 in the header.
    const Bytes inverted = ReadBytes((Write("inverted", Format(PageFormat::raw, true)) / "Txt.bin").string());
    EXPECT_EQ(Bytes(inverted.begin(), inverted.begin() + 16),
              (Bytes{'F', 'L', 'M', 'R', 70, 0, 36, 0, 6, 0, 0, 0, (9 * 36) & 0xFF, 1, 0, 0x10}));

    // A side of 256 pixels needs both bytes.
    cnv.SetWidth(256);
    cnv.SetHeight(256);
    // The bigger page changes the page count and the stride too, so only the four bytes of width
    // and height are compared.
    const Bytes big = ReadBytes((Write("big", Format(PageFormat::raw)) / "Txt.bin").string());
    ASSERT_GE(big.size(), 16u);
    EXPECT_EQ(Bytes(big.begin() + 4, big.begin() + 8), (Bytes{0, 1, 0, 1}));
}

// Each screen's pages in its own byte order and polarity: where the one ink pixel of a page,
// at (1, 1), lands in the file the device gets (the byte from the file's start, and its bit),
// and whether its bit is set.
TEST(DeviceProfiles, EveryDeviceWritesThePixelWhereItsScreenReadsIt) {
    struct Case {
        const char* device;
        // For (1, 1) this is the header, plus one row where pixels are packed along rows: 144 / 8
        // = 18 bytes for sharp-144x168, or 128 / 2 = 64 for the four-bit ssd1327. Column-packed
        // screens such as ssd1306 have it in the second byte, at bit 1. BMP counts rows from the
        // foot, so on a 160-row page row 1 comes after 158 others of 16 bytes.
        std::size_t byte;
        int bit;
        // True where ink is a one bit, false where paper is.
        bool set;
        int bits = 1;  // the grey screens' pixels are a nibble from bit
    };
    // Raw books after their 16-byte header; BMP pages bottom row first after 62 bytes; XTC
    // books' first page at 248, after its own 22-byte header.
    const std::vector<Case> cases = {
        {"ssd1306-128x64", 16 + 1, 1, true},        {"ssd1306-128x32", 16 + 1, 1, true},
        {"sh1106-128x64", 16 + 1, 1, true},         {"nokia5110", 16 + 1, 1, true},
        {"sharp-144x168", 16 + 18, 1, false},       {"sharp-400x240", 16 + 50, 1, false},
        {"epaper-200x200", 16 + 25, 6, false},      {"epaper-250x122", 16 + 32, 6, false},
        {"epaper-296x128", 16 + 37, 6, false},      {"phone-128x160", 62 + 158 * 16, 6, false},
        {"phone-176x220", 62 + 218 * 24, 6, false}, {"window", 62 + 123 * 16, 6, false},
        {"xteink-x4", 248 + 22 + 60, 6, false},     {"xteink-x3", 248 + 22 + 66, 6, false},
        {"ssd1327-128x128", 16 + 64, 0, true, 4},   {"ssd1322-256x64", 16 + 128, 0, true, 4},
    };
    ScratchDir dir;
    // The loop runs over the profiles, not the rows above, so a device added without a row fails
    // here instead of going untested.
    for (const DeviceProfile& profile : DeviceProfiles()) {
        SCOPED_TRACE(std::string(profile.name));
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const Case& row) { return row.device == profile.name; });
        ASSERT_NE(c, cases.end()) << "no row for the device";
        // The page's file, with and without its pixel.
        const auto written = [&](bool ink) {
            // The two files need separate folders, since both would otherwise have the same name.
            const fs::path folder = dir / (std::string(profile.name) + (ink ? " ink" : ""));
            // The handler does not make the folder for a book; a missing one is an error, as a
            // later test shows.
            fs::create_directories(folder);
            TBitmap page;
            // A depth of 4 gives 16 grey levels.
            if (profile.depth > 1) page.SetGreyLevels(1 << profile.depth);
            page.SetWidth(profile.width);
            page.SetHeight(profile.height);
            page.Canvas().Brush().Color = clWhite;
            // The whole page is painted as paper first, so that the two files can differ only by
            // the one pixel.
            page.Canvas().FillRect({0, 0, profile.width, profile.height});
            if (ink) page.SetPixel(1, 1, clBlack);
            PageFileHandler handler("Txt", folder.string(), {}, profile.output);
            handler.HandlePage(0, 100, page);
            // A one-file book takes its name only when it is finished, so the file can be read
            // only after this call.
            handler.Finish();
            return ReadBytes(handler.LastPath());
        };
        const Bytes paper = written(false);
        const Bytes ink = written(true);
        ASSERT_EQ(ink.size(), paper.size());
        // Comparing the two files finds the pixel without decoding the format, and also shows any
        // other bit that moved. The pairs come out by byte and then by bit, the order in which the
        // expected ones are built: (80, 0) to (80, 3) for ssd1327-128x128.
        std::vector<std::pair<std::size_t, int>> changed;
        for (std::size_t i = 0; i < ink.size(); ++i)
            for (int bit = 0; bit < 8; ++bit)
                if (((ink[i] ^ paper[i]) >> bit) & 1) changed.emplace_back(i, bit);
        std::vector<std::pair<std::size_t, int>> expected;
        for (int bit = c->bit; bit < c->bit + c->bits; ++bit) expected.emplace_back(c->byte, bit);
        EXPECT_EQ(changed, expected);
        ASSERT_LT(c->byte, ink.size());
        // The difference is the same for either polarity, so the ink file itself has to tell which
        // value stands for ink.
        EXPECT_EQ(((ink[c->byte] >> c->bit) & 1) != 0, c->set);
    }
}

// A book's pages are packed from the four-bit page where that reads as the one-bit mask would:
// whatever the colours, a book comes out as it does with its pages shown (and so reduced to
// one bit) on the way.
TEST_F(BookFile, BookPagesAreTheMaskedPagesWhateverTheColours) {
    struct Case {
        const char* name;
        TColor paper;
        TColor ink;
    };
    const std::vector<Case> cases = {
        {"black on white", clWhite, clBlack},
        {"red on aqua", clAqua, clRed},
        {"ink of the paper's colour", clWhite, clWhite},
        {"a paper as near the ink as its own colour", 0x000040, 0x000080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cnv.SetColor(c.paper);
        cnv.Font().SetColor(c.ink);
        for (const PageFormat format : {PageFormat::raw, PageFormat::cbz}) {
            // The format and the case are both in the name, so no run writes into another's
            // folder.
            const std::string name = std::string(FormatName(format)) + " " + c.name;
            PageSinks shown;
            int previews = 0;
            // Having a preview is what makes the pages shown on the way; the callback itself only
            // counts them.
            shown.preview = [&previews](const TBitmap&) { ++previews; };
            const fs::path withPreview = Write(name + " shown", Format(format), std::move(shown));
            // Without this the test could pass by comparing two runs that both went without a
            // preview.
            ASSERT_EQ(previews, 6);
            const fs::path alone = Write(name, Format(format));
            const std::string book = BookFileName("Txt", format);
            // A zip also records things such as modification times, so archives are compared by
            // their members and raw books byte for byte. The count of members keeps two empty
            // archives from passing as equal.
            if (format == PageFormat::cbz) {
                const auto members = ZipMembers(alone / book);
                EXPECT_EQ(members.size(), 6U) << name;
                EXPECT_EQ(members, ZipMembers(withPreview / book)) << name;
            } else {
                EXPECT_EQ(ReadBytes((alone / book).string()), ReadBytes((withPreview / book).string()))
                    << name;
            }
        }
    }
}

TEST_F(BookFile, CHeaderCompilesAndHoldsTheRawBytes) {
    // The last with ten pages, a count of two digits.
    const std::vector<std::pair<ByteOrder, int>> cases = {
        {ByteOrder::hMsb, 6}, {ByteOrder::hLsb, 6}, {ByteOrder::vLsb, 10}};
    for (const auto& [order, pages] : cases) {
        SCOPED_TRACE(std::string(ByteOrderName(order)));
        const std::string name(ByteOrderName(order));
        std::string text;
        // Three words fill a page and the run gives one page more than the full ones: 15 words
        // make 6 pages and 27 make 10. Taking the number modulo 10 keeps every word the same
        // length, so the layout does not shift after the tenth.
        for (int word = 0; word < 3 * (pages - 1); ++word)
            text += "abcdefghi" + std::to_string(word % 10) + " ";
        cnv.GetText().SetText(text);
        // Only the hLsb case is inverted, so both polarities are covered. The raw book below is
        // written with the same options and serves as the reference.
        const fs::path folder = Write(name, Format(PageFormat::c, order == ByteOrder::hLsb, order));
        const Bytes raw = ReadBytes(
            (Write(name + "-raw", Format(PageFormat::raw, order == ByteOrder::hLsb, order)) / "Txt.bin")
                .string());
        // The program uses every macro and the array, so that no warning is left unearned.
        WriteAll(folder / "dump.c",
                 "#include <stdio.h>\n#include \"Txt.h\"\n"
                 "int main(void) {\n"
                 "    printf(\"%d %d %d %d\\n\", TXT_PAGE_WIDTH, TXT_PAGE_HEIGHT, TXT_PAGE_COUNT, "
                 "TXT_PAGE_BYTES);\n"
                 "    fwrite(Txt_pages, 1, sizeof Txt_pages, stdout);\n"
                 "    return 0;\n}\n");
        // With -Werror any warning in the generated header fails the build. Error output is sent
        // into the pipe so that the messages can be shown with the failure.
        const std::string build = "cc -std=c99 -Wall -Wextra -pedantic -Werror -o " +
                                  (folder / "dump").string() + " " + (folder / "dump.c").string() + " 2>&1";
        std::FILE* compiler = ::popen(build.c_str(), "r");
        ASSERT_NE(compiler, nullptr);
        std::string messages;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, compiler)) messages += buffer;
        // The pipe has been read to its end by now, so the compiler could not block on a full one,
        // and this returns its exit status.
        ASSERT_EQ(::pclose(compiler), 0) << messages;
        EXPECT_EQ(messages, "");

        ASSERT_EQ(std::system(((folder / "dump").string() + " > " + (folder / "dump.out").string()).c_str()),
                  0);
        const std::string out = ReadAll(folder / "dump.out");
        // Only the first line end separates the printed numbers from the page data, which may hold
        // bytes of the same value.
        const std::size_t line = out.find('\n');
        const std::size_t stride = raw[12] | raw[13] << 8;
        EXPECT_EQ(out.substr(0, line), "70 36 " + std::to_string(pages) + " " + std::to_string(stride));
        // Both strings are built with explicit lengths, so zero bytes in the pages are compared
        // like any others.
        EXPECT_EQ(out.substr(line + 1), std::string(raw.begin() + 16, raw.end()));
    }
}

TEST_F(BookFile, AStopLeavesTheEarlierBookAndNoOtherFile) {
    for (const PageFormat format : {PageFormat::raw, PageFormat::c, PageFormat::cbz}) {
        const std::string name(FormatName(format));
        SCOPED_TRACE(name);
        const fs::path folder = dir / name;
        const fs::path book = folder / ("Txt" + std::string(FormatExtension(format)));
        WriteAll(book, "the earlier book");
        int pages = 0;
        PageSinks sinks;
        // The first three times it is asked the answer is no and the fourth time yes, so the run
        // is stopped with part of the book already handled.
        sinks.stopRequested = [&pages] { return ++pages > 3; };
        EXPECT_THROW(Write(name, Format(format), sinks), EAbort);
        EXPECT_EQ(ReadAll(book), "the earlier book");
        // The earlier book must be the only entry, so whatever the stopped run had begun is gone.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

TEST_F(BookFile, ABookThatCannotBeCreatedIsNamedWithTheReason) {
    const std::string folder = (dir / "missing").string();
    // The constructor stands outside the try block because it does not touch the disk yet: the
    // file is created when a page arrives, and the error then travels out through Execute.
    PageFileHandler handler("Txt", folder, {}, Format(PageFormat::raw));
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t numPage, int percent, TBitmap& bmp) {
        handler.HandlePage(numPage, percent, bmp);
    };
    try {
        cnv.Execute();
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        // The message gives the name the book was to have, not that of a temporary file.
        EXPECT_EQ(e.Message(), "Cannot create file " + folder + "/Txt.bin: No such file or directory");
    }
}

TEST_F(BookFile, NoTextGivesABookOfNoPages) {
    cnv.GetText().SetText("");
    const fs::path folder = Write("raw", Format(PageFormat::raw));
    // With no page handled, the width, height and stride stay zero along with the page count,
    // although cnv has a page size set. The file is still written, as a header alone.
    EXPECT_EQ(ReadBytes((folder / "Txt.bin").string()),
              (Bytes{'F', 'L', 'M', 'R', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const fs::path cbz = Write("cbz", Format(PageFormat::cbz));
    int error = 0;
    // An archive without entries must still open as a valid zip.
    zip_t* archive = zip_open((cbz / "Txt.cbz").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr) << error;
    EXPECT_EQ(zip_get_num_entries(archive, 0), 0);
    zip_close(archive);
}

TEST_F(BookFile, PagesASubfolder) {
    OutputOptions output = Format(PageFormat::pbm);
    // The subfolder is the page number divided by this, and the file keeps its number in the whole
    // book: page 5 goes to 0002 as Txt00005.pbm.
    output.perFolder = 2;
    const fs::path folder = Write("pbm", output);
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no fixed order. Sorted, each folder, which the recursive walk lists
    // too, comes just before its own files.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"0000", "0000/Txt00000.pbm", "0000/Txt00001.pbm", "0001",
                                               "0001/Txt00002.pbm", "0001/Txt00003.pbm", "0002",
                                               "0002/Txt00004.pbm", "0002/Txt00005.pbm"}));
}

}  // namespace
