// folimar-convert's output options as a user gives them: formats, devices, pages a subfolder,
// and the messages for what does not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pages/PageFile.h"
#include "support/BmpReader.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "support/XtcReader.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Paths come back relative to the folder and sorted, since directory iteration has no fixed order.
// The walk yields subfolders as entries of their own, so an empty result means that not even a
// folder was left behind.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a scratch folder holding an empty output folder and a Cyrillic text of 40 lines.
// The tests run the real program and judge it by exit status, its two output streams and the files
// it leaves.
class OutputOption : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(out);
        std::string words;
        for (int i = 0; i < 40; ++i) words += "Съешь же ещё этих мягких французских булок, да выпей чаю.\n";
        WriteAll(text, words);
    }

    // Puts the program first and the book and output folder last, so the caller passes options
    // only. Tests that need another input, another folder or no output folder at all call
    // RunProgram themselves.
    ProgramResult Convert(std::vector<std::string> args) {
        args.insert(args.begin(), FOLIMAR_CONVERT);
        args.push_back(text.string());
        args.push_back(out.string());
        return RunProgram(args, dir.Path());
    }

    // Must stay above the two paths: members are initialised in the order they are declared, and
    // both paths are built from it.
    ScratchDir dir;
    const fs::path out = dir / "out";
    const fs::path text = dir / "book.txt";
};

TEST_F(OutputOption, DeviceSetsEverythingAndOptionsGivenWin) {
    // The device is 128 wide, so the 64 expected in the header can only come from --width, while
    // the height of 32 and the raw format are left to the device.
    ProgramResult result = Convert({"--device", "ssd1306-128x32", "--width", "64", "--prefix", "oled"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileNames(out), std::vector<std::string>{"oled.bin"});
    const Bytes raw = ReadBytes((out / "oled.bin").string());
    ASSERT_GE(raw.size(), 16u);
    // The page count sits at offset 8 of the 16-byte header, after the four letters and the two
    // sizes, each stored low byte first.
    const std::uint32_t count = Le32(raw, 8);
    EXPECT_EQ(result.out, std::to_string(count) + " pages written to " + out.string() + "\n");
    // 64 x 32, four bands of 64 columns, v-lsb, a set bit lit.
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 8), (Bytes{'F', 'L', 'M', 'R', 64, 0, 32, 0}));
    // Read low byte first, the first two of these bytes make 256, the page size that the file
    // length is checked against next.
    EXPECT_EQ(Bytes(raw.begin() + 12, raw.begin() + 16), (Bytes{0, 1, 0, 2}));
    EXPECT_EQ(raw.size(), 16 + count * 256u);

    fs::remove(out / "oled.bin");
    result = Convert({"--device", "epaper-200x200", "--format", "pbm", "--per-folder", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Bytes pbm = ReadBytes((out / "0000" / "Txt00001.pbm").string());
    // The header text is 11 bytes long, and 200 pixels at one bit each take 25 bytes a row, for
    // 200 rows.
    ASSERT_EQ(pbm.size(), 11u + 25 * 200);
    EXPECT_EQ(std::string(pbm.begin(), pbm.begin() + 11), "P4\n200 200\n");
    // The e-paper profile is inverted: a page is mostly paper, so mostly set bits.
    int set = 0;
    // Counts the set bits over the whole page; more than 30000 of the 40000 must be set.
    for (auto at = pbm.begin() + 11; at != pbm.end(); ++at) set += std::popcount(*at);
    EXPECT_GT(set, 200 * 200 * 3 / 4);
    // With two pages a folder, pages 0 and 1 fill 0000 and page 2 is the first in 0001.
    EXPECT_TRUE(fs::exists(out / "0001" / "Txt00002.pbm"));
}

// Grey pages from an outline font: the xteink book at depth 2 becomes an XTCH book with greys,
// xtch alone means depth 2, and the grey OLED's raw book holds a nibble a pixel.
TEST_F(OutputOption, GreyPagesGoWhereTheDepthAsks) {
    // Asks for both '1' and '2' in the picture, so a page showing just one of them does not pass
    // as grey.
    const auto hasGrey = [](const std::string& picture) {
        return picture.find('1') != std::string::npos && picture.find('2') != std::string::npos;
    };
    struct Case {
        std::vector<std::string> args;
        std::string book;
    };
    // The first case takes its format from the device, whose listed format is xtc, and the depth
    // turns it into xtch. The second names the format and leaves the depth out. Its height of 64
    // is a multiple of 8, as xtch requires.
    const Case xtch[] = {
        {{"--device", "xteink-x4", "--depth", "2"}, "Txt.xtch"},
        {{"--format", "xtch", "--width", "96", "--height", "64", "--font", "DejaVu Sans"}, "Txt.xtch"},
    };
    for (const Case& c : xtch) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        // The folder is emptied before each run, so the file list below can hold only what this
        // run wrote.
        fs::remove_all(out);
        fs::create_directory(out);
        const ProgramResult result = Convert(c.args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(FileNames(out), std::vector<std::string>{c.book});
        const XtcFile book = ReadXtc(ReadBytes(out / c.book));
        EXPECT_TRUE(book.twoBit);
        // Has to be fatal, because the next line indexes the first page.
        ASSERT_FALSE(book.pages.empty());
        EXPECT_TRUE(hasGrey(book.pages[0])) << book.pages[0];
    }
    // Told depth 1, the XTCH book stays black and white.
    fs::remove_all(out);
    fs::create_directory(out);
    ProgramResult result = Convert(
        {"--format", "xtch", "--depth", "1", "--width", "96", "--height", "64", "--font", "DejaVu Sans"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(hasGrey(ReadXtc(ReadBytes(out / "Txt.xtch")).pages.at(0)));

    fs::remove_all(out);
    fs::create_directory(out);
    result = Convert({"--device", "ssd1327-128x128", "--font", "DejaVu Sans", "--font-height", "-12"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Bytes raw = ReadBytes(out / "Txt.bin");
    ASSERT_GE(raw.size(), 16u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 8), (Bytes{'F', 'L', 'M', 'R', 128, 0, 128, 0}));
    // 64 bytes a row, h-msb at 4 bits, a set bit lit.
    EXPECT_EQ(Bytes(raw.begin() + 12, raw.begin() + 16), (Bytes{0x00, 0x20, 0x00, 0x40}));
    // 128 pixels at 4 bits take 64 bytes a row, and 128 rows make 8192 bytes a page.
    ASSERT_EQ(raw.size(), 16 + Le32(raw, 8) * 8192u);
    // A histogram of the first page's levels: each byte holds two pixels, so the 16 counters add
    // up to 128 x 128 = 16384.
    std::vector<int> nibbles(16);
    for (auto at = raw.begin() + 16; at != raw.begin() + 16 + 8192; ++at) {
        ++nibbles[*at >> 4];
        ++nibbles[*at & 15];
    }
    EXPECT_GT(nibbles[0], 128 * 128 / 2);  // mostly unlit
    EXPECT_GT(nibbles[15], 0);
    // Levels 1 to 14 are the greys between unlit and fully lit, and at least nine of the 14 must
    // occur. A page drawn at depth 2 and widened to nibbles would have two greys at most, so this
    // tells real 4-bit drawing from that.
    EXPECT_GT(std::count_if(nibbles.begin() + 1, nibbles.end() - 1, [](int n) { return n > 0; }), 8);

    // A grey page shown in half blocks, whatever format pages would be written in.
    result = RunProgram({FOLIMAR_CONVERT, "--show", "0", "--depth", "2", text.string()}, dir.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    // U+2580 is the upper half block, which draws two pixel rows in one line of text.
    EXPECT_NE(result.out.find("\u2580"), std::string::npos);
    EXPECT_NE(result.out.find("    "), std::string::npos) << "the paper shows as ink";
    // --fit writes no page either: it weighs grey settings whatever the format.
    result =
        RunProgram({FOLIMAR_CONVERT, "--fit", "--fit-count", "1", "--depth", "2", text.string()}, dir.Path());
    EXPECT_EQ(result.status, 0) << result.err;

    fs::remove_all(out);
    fs::create_directory(out);
    result = Convert({"--format", "pgm", "--depth", "4", "--font", "DejaVu Sans"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string pgm = ReadAll(out / "Txt00000.pgm");
    // The header names the default page of 100 x 125 and 15 as the highest of the 16 levels. It is
    // 14 bytes long, and a pixel takes a whole byte because the highest level is below 256.
    EXPECT_EQ(pgm.rfind("P5\n100 125\n15\n", 0), 0u);
    EXPECT_EQ(pgm.size(), 14u + 100 * 125);
}

// The newline that opens most of the searched strings ties the match to the start of a row, and
// the column spacing is compared as printed.
TEST_F(OutputOption, ListDevices) {
    const ProgramResult result = RunProgram({FOLIMAR_CONVERT, "--list-devices"}, dir.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("DEVICE           SIZE        FORMAT  ORDER  SET BIT   DEPTH SCREEN\n", 0),
              0u);
    EXPECT_NE(result.out.find(
                  "\nssd1306-128x64   128 x 64    raw     v-lsb  ink       1     SSD1306 OLED 128 x 64\n"),
              std::string::npos);
    EXPECT_NE(
        result.out.find("\nssd1327-128x128  128 x 128   raw     h-msb  ink       4     SSD1327 grey OLED"),
        std::string::npos);
    EXPECT_NE(result.out.find("\nwindow           100 x 125   bmp     -      -         1     "),
              std::string::npos);
    EXPECT_NE(result.out.find("\nxteink-x4        480 x 800   xtc     -      -         1,2   "),
              std::string::npos);
    // Pins the length of the table, heading included, so adding or dropping a row means changing
    // this number.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 17);
}

// A usage error is found before anything is written: exit status 2, a single line on the error
// stream and an untouched output folder. Failures met while converting end with status 1 instead,
// as the tests further down show.
TEST_F(OutputOption, BadUsage) {
    struct Case {
        std::vector<std::string> args;
        // Where it is just an option's name, the rest of the wording is left open; where it ends
        // in a newline, the whole line is fixed.
        std::string message;  // the one line starts with it
    };
    // The numbers sit just outside what is accepted: a width of 7 is refused here and 8 passes in
    // SizesAtTheLimits. For xtch, 804 leaves 4 over when divided by 8. With --landscape the sides
    // are swapped before that check, so a width of 100 becomes the height complained of, although
    // the 800 given would have passed.
    const std::vector<Case> cases = {
        {{"--width", "7"}, "--width"},
        {{"--height", "2049"}, "--height"},
        {{"--format", "gif"},
         "--format: gif is not one of {bmp,png,pbm,xbm,pgm,raw,c,cbz,xtc,xtch} (see --help)\n"},
        // The enumerators' numbers are no names.
        {{"--format", "5"},
         "--format: 5 is not one of {bmp,png,pbm,xbm,pgm,raw,c,cbz,xtc,xtch} (see --help)\n"},
        {{"--byte-order", "v-msb"},
         "--byte-order: v-msb is not one of {h-msb,h-lsb,v-lsb,xth} (see --help)\n"},
        {{"--per-folder", "0"}, "--per-folder"},
        {{"--device", "vt100"}, "--device: unknown device vt100: --list-devices names them (see --help)\n"},
        {{"--format", "png", "--byte-order", "v-lsb"},
         "--byte-order applies to the raw and c formats only\n"},
        {{"--device", "window", "--byte-order", "h-lsb"},
         "--byte-order applies to the raw and c formats only\n"},
        {{"--format", "cbz", "--per-folder", "10"},
         "--per-folder applies to the formats with a file a page only\n"},
        {{"--format", "raw", "--split", "100"}, "--split applies to the xtc and xtch formats only\n"},
        {{"--format", "xtc", "--split", "65536"}, "--split"},
        {{"--format", "xtch", "--height", "804"},
         "--format xtch needs a page a multiple of 8 pixels high, not 804\n"},
        {{"--format", "xtch", "--width", "100", "--height", "800", "--landscape"},
         "--format xtch needs a page a multiple of 8 pixels high, not 100\n"},
        {{"--depth", "3"}, "--depth"},
        {{"--depth", "2"},
         "--depth 2 needs a format that holds grey (png, pgm, raw, c, cbz; xtch at depth 2), not bmp\n"},
        {{"--format", "xtch", "--height", "800", "--depth", "4"},
         "--depth 4 needs a format that holds grey (png, pgm, raw, c, cbz; xtch at depth 2), not xtch\n"},
        {{"--device", "xteink-x4", "--format", "xtc", "--depth", "2"},
         "--depth 2 needs a format that holds grey (png, pgm, raw, c, cbz; xtch at depth 2), not xtc\n"},
        {{"--format", "raw", "--byte-order", "v-lsb", "--depth", "2"},
         "--byte-order v-lsb holds 1 bit a pixel: at --depth 2 take h-msb, h-lsb or xth\n"},
        {{"--device", "ssd1327-128x128", "--byte-order", "v-lsb"},
         "--byte-order v-lsb holds 1 bit a pixel: at --depth 4 take h-msb, h-lsb or xth\n"},
        {{"--format", "png", "--depth", "2", "--threshold", "100"},
         "--threshold applies at --depth 1 only: grey pages keep their levels\n"},
        {{"--format", "png", "--gamma", "2"}, "--gamma applies at --depth 2 and 4 only\n"},
        {{"--format", "xtch", "--height", "800", "--gamma", "2", "--depth", "1"},
         "--gamma applies at --depth 2 and 4 only\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramResult result = Convert(c.args);
        EXPECT_EQ(result.status, 2);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(result.err.rfind("folimar-convert: " + c.message, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(FileNames(out).empty());
    }
}

TEST_F(OutputOption, SizesAtTheLimits) {
    // The narrowest page taken, a single byte a row.
    const ProgramResult result = Convert({"--width", "8", "--height", "40", "--format", "xbm"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The names defined inside the file are built from its own stem, Txt00000, so each page's
    // names differ.
    EXPECT_EQ(
        ReadAll(out / "Txt00000.xbm").rfind("#define Txt00000_width 8\n#define Txt00000_height 40\n", 0), 0u);
}

// The prefix leads into a subfolder that does not exist. The program does not create it, so
// opening the book fails with status 1, and the message must give the full path and the system's
// reason.
TEST_F(OutputOption, ABookThatCannotBeWrittenNamesTheFileAndWhy) {
    for (const std::string format : {"raw", "c", "cbz"}) {
        SCOPED_TRACE(format);
        // Joined as a string because the message is compared character by character. The raw
        // format ends in .bin and the c format in .h, so the extension cannot be taken from the
        // format's name.
        const std::string book = out.string() + "/nosub/Txt" +
                                 (format == "raw" ? ".bin"
                                  : format == "c" ? ".h"
                                                  : ".cbz");
        const ProgramResult result = Convert({"--format", format, "--prefix", "nosub/Txt"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "folimar-convert: Cannot create file " + book + ": No such file or directory\n");
        // Empty here also means that the folder nosub was not made along the way.
        EXPECT_TRUE(FileNames(out).empty());
    }
}

TEST_F(OutputOption, PocketReaderBooksCarryTheBooksTitleAndTheBmpPages) {
    // The prefix differs from the input's name on purpose: it names the output file, while the
    // title checked below still comes from book.txt.
    ProgramResult result = Convert({"--device", "xteink-x4", "--prefix", "tale"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileNames(out), std::vector<std::string>{"tale.xtc"});
    const XtcFile book = ReadXtc(ReadBytes((out / "tale.xtc").string()));
    // A text names no title: the file's name stands in.
    EXPECT_EQ(book.title, "book");
    EXPECT_EQ(book.author, "");
    EXPECT_EQ(book.width, 480);
    EXPECT_EQ(book.height, 800);
    EXPECT_EQ(result.out, std::to_string(book.pageCount) + (book.pageCount == 1 ? " page" : " pages") +
                              " written to " + out.string() + "\n");

    // The same pages as BMP files: the device's font, and the size and format given win.
    const fs::path bmp = dir / "bmp";
    // A folder of its own, so that the number of files in it is the number of pages.
    fs::create_directory(bmp);
    result =
        RunProgram({FOLIMAR_CONVERT, "--device", "xteink-x4", "--format", "bmp", text.string(), bmp.string()},
                   dir.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    // Fatal, as the loop reads one BMP for each page of the book and needs both counts to agree.
    ASSERT_EQ(static_cast<int>(FileNames(bmp).size()), book.pageCount);
    for (int page = 0; page < book.pageCount; ++page)
        EXPECT_EQ(book.pages[static_cast<std::size_t>(page)],
                  ReadBmp(ReadBytes((bmp / PageFileName("Txt", page)).string())).picture);
}

// A text's file name stands in for its title; one in an 8-bit code page is read as the texts are.
TEST_F(OutputOption, AFileNameNotInUtf8TitlesTheBookInUtf8) {
    // These five bytes are Книга in windows-1251 and cannot be UTF-8: 0xCA opens a two-byte
    // sequence, and 0xED is no continuation byte.
    const fs::path named = dir / "\xca\xed\xe8\xe3\xe0.txt";
    fs::copy_file(text, named);
    const ProgramResult result =
        RunProgram({FOLIMAR_CONVERT, "--format", "xtc", named.string(), out.string()}, dir.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadXtc(ReadBytes((out / "Txt.xtc").string())).title, "Книга");
}

// The pocket readers' profiles frame the page: margins, and a footer of the page number, the
// share read and the progress bar in a smaller face. Each of them given otherwise wins.
TEST_F(OutputOption, PocketReaderProfilesFrameThePageAndOptionsGivenWin) {
    // Writes page 0 alone and returns the whole file, so comparing two results tells whether two
    // sets of options draw the same page. The name gives each call its own folder. The status
    // check is not fatal because gtest's ASSERT macros return without a value, which a lambda
    // returning bytes does not allow.
    const auto firstPage = [&](const std::string& name, std::vector<std::string> options) {
        const fs::path folder = dir / name;
        fs::create_directory(folder);
        std::vector<std::string> args = {FOLIMAR_CONVERT, "--format", "bmp", "--pages", "0"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {text.string(), folder.string()});
        const ProgramResult result = RunProgram(args, dir.Path());
        EXPECT_EQ(result.status, 0) << result.err;
        return ReadBytes((folder / PageFileName("Txt", 0)).string());
    };
    for (const char* device : {"xteink-x4", "xteink-x3"}) {
        SCOPED_TRACE(device);
        const std::string name = device;
        // The profile must equal its own values spelt out, and then differ as soon as one of them
        // is changed. Without the three unequal cases, options that had no effect at all would
        // pass too.
        const Bytes profile = firstPage(name, {"--device", device});
        EXPECT_EQ(profile,
                  firstPage(name + " spelt out", {"--device", device, "--margin", "18,20,12,20", "--footer",
                                                  "page,percent,progress", "--status-font-height", "-16"}));
        EXPECT_NE(profile, firstPage(name + " no footer", {"--device", device, "--footer", ""}));
        EXPECT_NE(profile, firstPage(name + " other margins", {"--device", device, "--margin", "10"}));
        EXPECT_NE(profile,
                  firstPage(name + " larger status", {"--device", device, "--status-font-height", "-20"}));
    }
    // The footer shows in the rows above the bottom margin, which stays paper.
    const BmpFile page = ReadBmp(firstPage("x4 again", {"--device", "xteink-x4"}));
    // A row of the picture is 480 characters and a newline.
    const std::size_t row = 481;
    // Looks at rows 768 to 787, the 20 just above the bottom margin of 12, and wants ink somewhere
    // in them.
    EXPECT_NE(page.picture.substr(row * (800 - 12 - 20), row * 20).find('#'), std::string::npos);
    std::string margin;
    for (int r = 0; r < 12; ++r) margin += std::string(480, '.') + "\n";
    // Rows 788 to 799 up to the end of the picture must be paper throughout, 12 x 481 characters.
    EXPECT_EQ(page.picture.substr(row * (800 - 12)), margin);
}

TEST_F(OutputOption, ABookOverThePageLimitIsRefusedAndSplitIntoVolumes) {
    // One letter a page and the end a page of its own, 65536 pages: the test font's line is
    // 10 pixels, the page 8 high.
    WriteAll(text, std::string(65535, 'a'));
    // Without --split the book is one page over the limit of 65535, the smallest excess there can
    // be.
    const std::vector<std::string> tiny = {"--font", TestFontPath(), "--width", "8", "--height",
                                           "8",      "--format",     "xtc"};
    std::vector<std::string> args = tiny;
    ProgramResult result = Convert(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "folimar-convert: Stream write error: " + out.string() +
                              "/Txt.xtc: more than 65535 pages, the most an XTC book holds; --split N writes "
                              "it as volumes of N pages\n");
    // The pages that did fit must not stay behind as a partial book.
    EXPECT_TRUE(FileNames(out).empty());

    args.insert(args.end(), {"--split", "40000"});
    result = Convert(args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The volumes are numbered from 1 before the extension: 40000 pages go into the first and the
    // remaining 25536 into the second, 65536 together.
    EXPECT_EQ(FileNames(out), (std::vector<std::string>{"Txt.1.xtc", "Txt.2.xtc"}));
    EXPECT_EQ(ReadXtc(ReadBytes((out / "Txt.1.xtc").string())).pageCount, 40000);
    const XtcFile second = ReadXtc(ReadBytes((out / "Txt.2.xtc").string()));
    EXPECT_EQ(second.pageCount, 25536);
    // The title carries the volume's number and the total, which can be known only once the whole
    // book is laid out.
    EXPECT_EQ(second.title, "book (2/2)");
}

// The chapters go into the book's table on the pages they begin on: a FictionBook's sections,
// and the headings of a text, whose pages --chapter-break starts once --chapters is given.
TEST_F(OutputOption, PocketReaderBooksListTheChaptersOnTheirPages) {
    const std::vector<std::string> big = {
        "--font", TestFontPath(), "--width", "400", "--height", "400", "--format", "xtc", "--chapter-break"};
    std::vector<std::string> args = big;
    args.insert(args.end(), {FOLIMAR_TEST_FIXTURES "/books/book.fb2", out.string()});
    args.insert(args.begin(), FOLIMAR_CONVERT);
    ProgramResult result = RunProgram(args, dir.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    XtcFile book = ReadXtc(ReadBytes((out / "Txt.xtc").string()));
    ASSERT_EQ(book.pageCount, 3);
    // Pages count from 1 here. The part's title and its first chapter share page 1 even with
    // --chapter-break, while the second chapter begins a new page.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Часть первая", 1}, {"Глава 1", 1}, {"Глава 2", 2}, {"Примечания", 3}};
    ASSERT_EQ(book.chapters.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(book.chapters[i].name, expected[i].first);
        EXPECT_EQ(book.chapters[i].firstPage, expected[i].second) << expected[i].first;
    }

    // A page holds the whole text: without --chapters both chapters are on the first page, with
    // it --chapter-break starts each on a page of its own.
    WriteAll(text, "CHAPTER I\n\none\ntwo\n\nCHAPTER II\n\nthree\n");
    const std::vector<std::string> onePage = {
        "--font", TestFontPath(), "--width", "200", "--height", "400", "--format", "xtc", "--chapter-break"};
    // Converts the short text with the extra options added after the common ones and returns the
    // page count with the chapters found. Each call overwrites the same Txt.xtc, so it is read
    // before the next run.
    const auto chaptersOf = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), onePage.begin(), onePage.end());
        const ProgramResult run = Convert(extra);
        EXPECT_EQ(run.status, 0) << run.err;
        const XtcFile xtc = ReadXtc(ReadBytes((out / "Txt.xtc").string()));
        std::vector<std::pair<std::string, int>> found;
        for (const XtcChapterEntry& entry : xtc.chapters) found.emplace_back(entry.name, entry.firstPage);
        return std::make_pair(xtc.pageCount, found);
    };
    EXPECT_EQ(chaptersOf({}), std::make_pair(1, std::vector<std::pair<std::string, int>>{{"CHAPTER I", 1},
                                                                                         {"CHAPTER II", 1}}));
    EXPECT_EQ(
        chaptersOf({"--chapters", "auto"}),
        std::make_pair(2, std::vector<std::pair<std::string, int>>{{"CHAPTER I", 1}, {"CHAPTER II", 2}}));
    // With no headings recognised there is nothing to break at, so the text stays on one page.
    EXPECT_EQ(chaptersOf({"--chapters", "none"}),
              std::make_pair(1, std::vector<std::pair<std::string, int>>{}));
    // The pattern replaces the usual headings: "two" and "three" are the lines beginning with t.
    // Page 1 ends before "two", page 2 runs on through CHAPTER II, and page 3 holds "three".
    EXPECT_EQ(chaptersOf({"--chapters", "^t"}),
              std::make_pair(3, std::vector<std::pair<std::string, int>>{{"two", 2}, {"three", 3}}));

    // The group is never closed. The message goes on with the reason, whose wording is left open,
    // and the status is 1, not the 2 of a usage error.
    result = Convert({"--chapters", "(x"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("folimar-convert: Not a regular expression: (x: ", 0), 0u) << result.err;
}

}  // namespace
