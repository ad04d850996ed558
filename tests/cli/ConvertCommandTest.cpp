// Runs the built folimar-convert as a user would and checks what it leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/gfx/Font.h"
#include "core/pages/PageFileHandler.h"
#include "core/render/Txt2Bmp.h"
#include "support/BmpReader.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

Result Convert(const ScratchDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), FOLIMAR_CONVERT);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string out = (dir / "stdout").string();
    const std::string err = (dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadText(out);
    result.err = ReadText(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Recode(const std::string& utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Long enough for several pages at the default 100 x 125.
std::string RussianText() {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text +=
            "Съешь же ещё этих мягких французских булок, да выпей чаю. Строка " + std::to_string(i) + ".\n";
    return text;
}

class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(out);
        WriteText(text, RussianText());
    }

    ScratchDir dir;
    const fs::path out = dir / "out";
    const fs::path text = dir / "book.txt";
};

TEST_F(ConvertCommand, WritesThePagesTheWindowWould) {
    const Result result = Convert(dir, {text.string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");  // not a terminal: no progress bar
    const auto names = FileNames(out);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(result.out, std::to_string(names.size()) + " pages written to " + out.string() + "\n");

    // The same text through the core with the window's design values gives the same files.
    TTxt2Bmp cnv;
    cnv.SetWidth(100);
    cnv.SetHeight(125);
    cnv.SetLetterSpace(1);
    cnv.SetLineSpace(-4);
    cnv.SetWhollyWords(true);
    cnv.SetColor(clWhite);
    TFont font;
    font.SetColor(clBlack);
    cnv.SetFont(font);
    cnv.GetText().SetText(Recode(RussianText(), "CP1251"));
    const fs::path core = dir / "core";
    fs::create_directory(core);
    PageFileHandler handler("Txt", core.string(), {});
    cnv.OnNewPage = [&](TTxt2Bmp& s, std::int64_t n, int p, TBitmap& b) { handler.HandlePage(s, n, p, b); };
    cnv.Execute();
    ASSERT_EQ(FileNames(core), names);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::file_size(out / name), 2062u);
        EXPECT_EQ(ReadFileBytes((out / name).string()), ReadFileBytes((core / name).string()));
    }
}

TEST_F(ConvertCommand, OptionsReachThePages) {
    const Result result =
        Convert(dir, {"--quiet", "--landscape", "--width", "60", "--height", "40", "--prefix", "p%d_",
                      "--font", TestFontPath(), "--font-height", "-10", text.string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    const BmpFile first = ReadBmp(ReadFileBytes((out / "p%d_00000.bmp").string()));
    EXPECT_EQ(first.width, 40);
    EXPECT_EQ(first.height, 60);
    EXPECT_NE(first.picture.find('#'), std::string::npos);
}

TEST_F(ConvertCommand, SameRussianTextInAnyEncodingGivesTheSamePages) {
    ASSERT_EQ(Convert(dir, {text.string(), out.string()}).status, 0);
    const auto names = FileNames(out);
    struct Case {
        std::string bytes;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {Recode(RussianText(), "CP1251"), {}},
        {Recode(RussianText(), "CP1251"), {"--encoding", "cp1251"}},
        {"\xEF\xBB\xBF" + RussianText(), {}},
        {Recode(RussianText(), "KOI8-R"), {"--encoding", "koi8-r"}},
        {Recode(RussianText(), "UTF-16"), {"--encoding", "utf-16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "auto" : c.options.back());
        const fs::path other = dir / "other";
        fs::remove_all(other);
        fs::create_directory(other);
        WriteText(dir / "copy.txt", c.bytes);
        auto args = c.options;
        args.insert(args.end(), {(dir / "copy.txt").string(), other.string()});
        ASSERT_EQ(Convert(dir, args).status, 0);
        ASSERT_EQ(FileNames(other), names);
        for (const auto& name : names)
            EXPECT_EQ(ReadFileBytes((other / name).string()), ReadFileBytes((out / name).string())) << name;
    }

    // Taken byte for byte, the UTF-8 file gives other, more pages.
    const fs::path raw = dir / "raw";
    fs::create_directory(raw);
    ASSERT_EQ(Convert(dir, {"--encoding", "cp1251", text.string(), raw.string()}).status, 0);
    EXPECT_GT(FileNames(raw).size(), names.size());
}

TEST_F(ConvertCommand, BadUsageIsOneLineAndStatus2) {
    fs::create_directory(dir / "folder");
    WriteText(dir / "plain", "x");
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the line starts with it
    };
    const std::string bad = "Файл для конвертации указан неверно: ";
    const std::string badDir = "Выходной каталог указан неверно: ";
    const std::vector<Case> cases = {
        {{(dir / "missing.txt").string(), out.string()}, bad + (dir / "missing.txt").string()},
        {{(dir / "folder").string(), out.string()}, bad + (dir / "folder").string()},
        {{"", out.string()}, bad},
        {{text.string(), (dir / "missing").string()}, badDir + (dir / "missing").string()},
        {{text.string(), (dir / "plain").string()}, badDir + (dir / "plain").string()},
        {{text.string(), ""}, badDir},
        {{"--width", "29", text.string(), out.string()}, "--width"},
        {{"--height", "161", text.string(), out.string()}, "--height"},
        {{"--line-space", "-11", text.string(), out.string()}, "--line-space"},
        {{"--letter-space", "101", text.string(), out.string()}, "--letter-space"},
        {{"--charset", "256", text.string(), out.string()}, "--charset"},
        {{"--font-height", "0", text.string(), out.string()}, "--font-height"},
        {{"--font-height", "-12", "--font-size", "9", text.string(), out.string()}, "--font-"},
        {{"--encoding", "martian", text.string(), out.string()}, "--encoding: unknown encoding martian"},
        {{text.string()}, ""},
        {{"--no-such-option", text.string(), out.string()}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result result = Convert(dir, c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("folimar-convert: " + c.message, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(FileNames(out).empty());
    }
}

TEST_F(ConvertCommand, PrefixWithASubfolder) {
    fs::create_directory(out / "sub");
    ASSERT_EQ(Convert(dir, {"--prefix", "sub/Txt", text.string(), out.string()}).status, 0);
    EXPECT_TRUE(fs::exists(out / "sub" / "Txt00000.bmp"));

    const Result result = Convert(dir, {"--prefix", "nosub/Txt", text.string(), out.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "folimar-convert: Cannot create file " + out.string() + "/nosub/Txt00000.bmp\n");
}

TEST_F(ConvertCommand, AWriteThatFailsPartWay) {
    ASSERT_EQ(Convert(dir, {"--quiet", text.string(), out.string()}).status, 0);
    const auto good = ReadFileBytes((out / "Txt00001.bmp").string());
    const auto names = FileNames(out);
    ASSERT_GE(names.size(), 3u);
    for (const auto& name : names) fs::remove(out / name);
    fs::create_symlink("/dev/full", out / "Txt00002.bmp");

    const Result result = Convert(dir, {text.string(), out.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "folimar-convert: Stream write error: " + out.string() + "/Txt00002.bmp\n");
    EXPECT_EQ(FileNames(out), (std::vector<std::string>{"Txt00000.bmp", "Txt00001.bmp"}));
    EXPECT_EQ(ReadFileBytes((out / "Txt00001.bmp").string()), good);
}

TEST_F(ConvertCommand, EmptyTextWritesNoPage) {
    WriteText(text, "");
    const Result result = Convert(dir, {text.string(), out.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0 pages written to " + out.string() + "\n");
    EXPECT_TRUE(FileNames(out).empty());
}

TEST_F(ConvertCommand, HelpAndVersion) {
    const Result version = Convert(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "folimar-convert 1.0.0.0\n");
    const Result help = Convert(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"TEXT_FILE", "OUTPUT_DIR", "--prefix", "--encoding", "--landscape", "--quiet"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(ConvertCommand, PagesWritesOnlyTheListedPagesAsAFullRunWritesThem) {
    ASSERT_EQ(Convert(dir, {text.string(), out.string()}).status, 0);
    ASSERT_GE(FileNames(out).size(), 4u);
    const fs::path some = dir / "some";
    fs::create_directory(some);
    const Result result = Convert(dir, {"--pages", "3,0-1,99", text.string(), some.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileNames(some), (std::vector<std::string>{"Txt00000.bmp", "Txt00001.bmp", "Txt00003.bmp"}));
    for (const auto& name : FileNames(some))
        EXPECT_EQ(ReadFileBytes((some / name).string()), ReadFileBytes((out / name).string())) << name;

    for (const char* list : {"", "1-", "-1", "3-1", "a", "1,,2", "1 2", "-0"}) {
        const Result bad = Convert(dir, {"--pages", list, text.string(), some.string()});
        EXPECT_EQ(bad.status, 2) << list;
        EXPECT_EQ(bad.err, std::string("folimar-convert: Invalid page list: ") + list + "\n");
    }
}

TEST_F(ConvertCommand, ShowPrintsAPageInHalfBlocksWithoutAnOutputFolder) {
    WriteText(text, "ab. cd\n");
    const Result result = Convert(dir, {"--show", "0", "--width", "30", "--height", "31", "--line-space", "3",
                                        "--font", TestFontPath(), "--font-height", "-10", text.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // Two pixel rows a line: the letters are 5 x 8 blocks, letter-spaced by 1, the full stop a
    // 2 x 2 dot on the baseline; the second line starts at row 13, so its letters begin and end
    // in half blocks; 31 rows give 16 lines.
    const std::string pad(18, ' ');
    std::vector<std::string> lines(16, std::string(30, ' '));
    lines[0] = lines[1] = lines[2] = "█████  █████" + pad;
    lines[3] = "█████  █████  ██" + std::string(14, ' ');
    lines[6] = "▄▄▄▄▄  ▄▄▄▄▄" + pad;
    lines[7] = lines[8] = lines[9] = "█████  █████" + pad;
    lines[10] = "▀▀▀▀▀  ▀▀▀▀▀" + pad;
    std::string expected;
    for (const auto& line : lines) expected += line + "\n";
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(FileNames(out), std::vector<std::string>{});

    const Result missing = Convert(dir, {"--show", "5", "--font", TestFontPath(), text.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "folimar-convert: There is no page 5: the book has 1 page\n");
}

TEST_F(ConvertCommand, CheckReportsWhatTheFontCannotDrawWithStatus1) {
    WriteText(text, "Дом \xE2\x80\x94 сад.\nВторая \xE2\x80\x94 строка \xC5\x8B\n");
    // Two lines a page: the second line runs over onto page 1.
    const Result some = Convert(dir, {"--check", "--height", "30", "--line-space", "2", "--font",
                                      TestFontPath(), "--font-height", "-10", text.string()});
    EXPECT_EQ(some.status, 1) << some.err;
    EXPECT_EQ(some.out,
              "Read as UTF-8 without a byte order mark\n"
              "Characters the font cannot draw:\n"
              "  \xE2\x80\x94 (U+2014): 2, first on page 0\n"
              "  \xC5\x8B (U+014B) (not in code page 1251, read as \"?\"): 1, first on page 1\n"
              "2 pages\n");
    EXPECT_EQ(FileNames(out), std::vector<std::string>{});

    WriteText(dir / "fine.txt", Recode("Дом и сад.\n", "CP1251"));
    const Result fine = Convert(
        dir, {"--check", "--font", TestFontPath(), "--font-height", "-10", (dir / "fine.txt").string()});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out,
              "Read as 8-bit text, byte for byte\n"
              "First line with non-ASCII characters:\n"
              "  cp1251: Дом и сад.\n"
              "  KOI8-R: дНЛ Х ЯЮД.\n"
              "  cp866:  ─юь ш ёрф.\n"
              "Every character can be drawn\n"
              "1 page\n");

    const std::vector<std::pair<fs::path, std::string>> bad = {
        {dir / "nothing.txt", "Файл не найден: "},
        {fs::path(dir.Path()), "Это папка, а не текстовый файл: "},
        {fs::path("/dev/null"), "Это не обычный файл: "},
    };
    for (const auto& [path, message] : bad) {
        const Result result = Convert(dir, {"--check", path.string()});
        EXPECT_EQ(result.status, 2) << path;
        EXPECT_EQ(result.err, "folimar-convert: " + message + path.string() + "\n");
    }
    EXPECT_EQ(Convert(dir, {"--check", "--show", "0", text.string()}).status, 2);
    const Result noFolder = Convert(dir, {text.string()});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_EQ(noFolder.err, "folimar-convert: OUTPUT_DIR is required (see --help)\n");
}

}  // namespace
