// Runs the built folimar-convert on many books at once and checks every book against a run of
// that book alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli/BookShelf.h"
#include "support/FileText.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

using Result = ProgramResult;

// Puts the program's path in front of the arguments; the list is taken by value, so the caller's
// copy stays unchanged. The result has to go to WaitProgram to yield a status and output. The stop
// test calls this directly because it needs the pid while the program is still running.
StartedProgram Start(const fs::path& folder, std::vector<std::string> args) {
    args.insert(args.begin(), FOLIMAR_CONVERT);
    return StartProgram(args, folder);
}

Result Convert(const fs::path& folder, const std::vector<std::string>& args) {
    return WaitProgram(Start(folder, args));
}

// Every file below the folder by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // The directory iterator throws on a folder that does not exist, so a missing folder counts as
    // an empty tree.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path());
    return files;
}

// The number just before the first label in the text, or -1.
int CountBefore(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    std::size_t start = at == std::string::npos ? 0 : at;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    return at == std::string::npos || start == at ? -1 : std::stoi(text.substr(start, at - start));
}

// A text of some pages, different for every seed.
std::string BookText(int seed, int lines = 12) {
    std::string text;
    // The seed stands in every line, so pages that end up under the wrong book show up as a
    // difference.
    for (int i = 0; i < lines; ++i)
        text += "Книга " + std::to_string(seed) + ", строка " + std::to_string(i) +
                ": съешь же ещё этих мягких французских булок, да выпей чаю.\n";
    return text;
}

class BatchCommand : public ::testing::Test {
protected:
    // The pages of one book converted alone, into a folder of their own.
    std::map<std::string, std::string> Alone(const fs::path& book, std::vector<std::string> options = {}) {
        const fs::path single = dir / "alone" / book.filename();
        fs::remove_all(single);
        fs::create_directories(single);
        options.insert(options.begin(), "--quiet");
        options.insert(options.end(), {book.string(), single.string()});
        const Result result = Convert(dir.Path(), options);
        EXPECT_EQ(result.status, 0) << result.err;
        return Tree(single);
    }

    ScratchDir dir;
    // Members are initialised in the order they are declared, and this initialiser uses dir, so
    // out must stay below it.
    const fs::path out = [this] {
        fs::create_directory(dir / "out");
        return dir / "out";
    }();
};

// Also framed: each book's status lines tell its own title and page count.
TEST_F(BatchCommand, EveryBookGetsThePagesOfARunOfItsOwn) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--footer", "title,page,progress"}}) {
        SCOPED_TRACE(options.empty() ? "plain" : "framed");
        fs::remove_all(out);
        fs::create_directory(out);
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-j", "3"});
        for (int i = 0; i < 3; ++i) {
            const fs::path book = dir / ("book" + std::to_string(i) + ".txt");
            WriteAll(book, BookText(i, 8 + 6 * i));
            args.push_back(book.string());
        }
        args.push_back(out.string());
        const Result result = Convert(dir.Path(), args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");  // not a terminal: no progress line

        std::size_t pages = 0;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "book" + std::to_string(i);
            const auto alone = Alone(dir / (name + ".txt"), options);
            ASSERT_GE(alone.size(), 2u);
            EXPECT_TRUE(Tree(out / name) == alone) << name;
            pages += alone.size();
        }
        EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"book0", "book1", "book2"}));
        EXPECT_EQ(result.out, "3 books of 3 converted, " + std::to_string(pages) + " pages written to " +
                                  out.string() + "\n");
    }
}

TEST_F(BatchCommand, FoldersGiveTheirBooksAndSameNamesGetFoldersOfTheirOwn) {
    WriteAll(dir / "shelf" / "tale.txt", BookText(1));
    WriteAll(dir / "shelf" / "Notes.TXT", BookText(2));
    WriteAll(dir / "shelf" / "picture.bmp", "BM");
    WriteAll(dir / "shelf" / ".hidden.txt", BookText(3));
    WriteAll(dir / "shelf" / "deeper" / "tale.txt", BookText(4));
    WriteAll(dir / "other" / "TALE.txt", BookText(5));
    WriteAll(dir / "-rf.txt", BookText(6));
    // A link back up is never followed: it would give the same books again and again.
    fs::create_directory_symlink("..", dir / "shelf" / "deeper" / "up");

    // Without --recursive the subfolder is left alone.
    Result result = Convert(dir.Path(), {"--quiet", (dir / "shelf").string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"Notes", "tale"}));
    fs::remove_all(out);
    fs::create_directory(out);

    result = Convert(dir.Path(), {"--quiet", "--recursive", (dir / "shelf").string(),
                                  (dir / "other").string(), (dir / "-rf.txt").string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    // Books in the order given, a folder's in name order before its subfolders'.
    // Names that differ only in case are the same name on the cards many readers use.
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"Notes", "TALE (3)", "_rf", "tale", "tale (2)"}));
    EXPECT_TRUE(Tree(out / "tale") == Alone(dir / "shelf" / "tale.txt"));
    EXPECT_TRUE(Tree(out / "tale (2)") == Alone(dir / "shelf" / "deeper" / "tale.txt"));
    EXPECT_TRUE(Tree(out / "TALE (3)") == Alone(dir / "other" / "TALE.txt"));
    EXPECT_TRUE(Tree(out / "_rf") == Alone(dir / "-rf.txt"));
}

TEST(BookShelfTest, FolderNamesAreMadeSafe) {
    // Dashes and dots at the start become underscores one for one, as do control characters
    // anywhere: "-.-x.txt" loses its extension and its first three characters turn into "___x". A
    // dash further in stays, and a name with nothing left becomes "_".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"book.txt", "book"}, {"my.book.txt", "my.book"},
        {"noext", "noext"},   {"-n.txt", "_n"},
        {"--.txt", "__"},     {".txt", "_txt"},
        {"..txt", "_"},       {"a\tb\x7F\n.txt", "a_b__"},
        {"-.-x.txt", "___x"}, {"", "_"},
        {"a-b.txt", "a-b"},   {"Книга.txt", "Книга"},
    };
    for (const auto& [file, folder] : cases) EXPECT_EQ(BookShelf::SafeFolderName(file), folder) << file;
    // Long names are cut whole characters at a time, leaving room for " (2)".
    const std::string longName = BookShelf::SafeFolderName(std::string(99, 'x') + std::string(60, 'I') + "Ж" +
                                                           std::string(60, 'y') + ".txt");
    // The limit is 200 bytes, not characters: 99 + 60 + 2 for the Cyrillic letter in UTF-8 leaves
    // 39 of the 60 "y".
    EXPECT_EQ(longName, std::string(99, 'x') + std::string(60, 'I') + "Ж" + std::string(39, 'y'));
    const std::string cut = BookShelf::SafeFolderName(std::string(199, 'x') + "Ж.txt");
    // Here the two-byte letter would take bytes 200 and 201, so it is dropped whole and 199 bytes
    // remain.
    EXPECT_EQ(cut, std::string(199, 'x'));
}

TEST_F(BatchCommand, ABookThatFailsIsReportedAndTheOthersGoOn) {
    const fs::path good1 = dir / "good1.txt";
    const fs::path good2 = dir / "good2.txt";
    const fs::path full = dir / "full.txt";
    const fs::path missing = dir / "missing.txt";
    WriteAll(good1, BookText(1));
    WriteAll(good2, BookText(2));
    WriteAll(full, BookText(3));
    // The third page of this book meets a full disk.
    fs::create_directory(out / "full");
    fs::create_symlink("/dev/full", out / "full" / "Txt00002.bmp");

    const Result result = Convert(dir.Path(), {"-j", "2", good1.string(), missing.string(), full.string(),
                                               good2.string(), out.string()});
    EXPECT_EQ(result.status, 1);
    const std::string missingMessage = missing.string() + ": Invalid file to convert: " + missing.string();
    const std::string fullMessage = full.string() +
                                    ": Stream write error: " + (out / "full" / "Txt00002.bmp").string() +
                                    ": No space left on device";
    // Each as it happens (in either order), then the list in the order of the books.
    const std::string list =
        "folimar-convert: 2 books failed:\n  " + missingMessage + "\n  " + fullMessage + "\n";
    ASSERT_GE(result.err.size(), list.size());
    EXPECT_EQ(result.err.substr(result.err.size() - list.size()), list);
    const std::string first = result.err.substr(0, result.err.size() - list.size());
    EXPECT_TRUE(first == "folimar-convert: " + missingMessage + "\nfolimar-convert: " + fullMessage + "\n" ||
                first == "folimar-convert: " + fullMessage + "\nfolimar-convert: " + missingMessage + "\n")
        << first;
    EXPECT_EQ(result.out.rfind("2 books of 4 converted, ", 0), 0u) << result.out;

    EXPECT_TRUE(Tree(out / "good1") == Alone(good1));
    EXPECT_TRUE(Tree(out / "good2") == Alone(good2));
    EXPECT_FALSE(fs::exists(out / "missing"));  // no folder left for a book that never began
    EXPECT_EQ(Tree(out / "full").size(), 2u);
}

TEST_F(BatchCommand, BadUsageIsStatus2) {
    fs::create_directory(dir / "empty");
    WriteAll(dir / "book.txt", BookText(1));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{(dir / "empty").string(), out.string()},
         "folimar-convert: Invalid file to convert: " + (dir / "empty").string() + "\n"},
        {{(dir / "book.txt").string(), (dir / "book.txt").string(), (dir / "nowhere").string()},
         "folimar-convert: Invalid output folder: " + (dir / "nowhere").string() + "\n"},
        {{"-j", "0", (dir / "book.txt").string(), out.string()},
         "folimar-convert: --jobs: Value 0 not in range 1 to 1024 (see --help)\n"},
        // An option that cannot be had is refused once, before any book is begun, not once a book.
        {{"--margin", "60", (dir / "book.txt").string(), (dir / "book.txt").string(), out.string()},
         "folimar-convert: The margins leave no room for text on a page of 100 x 125 pixels\n"},
    };
    for (const auto& c : cases) {
        const Result result = Convert(dir.Path(), c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(NamesIn(out).empty());
    }
}

TEST_F(BatchCommand, AStopEndsEveryBookAtAPageBoundary) {
    for (int i = 0; i < 12; ++i) {
        const fs::path book = dir / "books" / ("book" + std::to_string(i) + ".txt");
        WriteAll(book, BookText(i, 3000));
    }
    const StartedProgram program = Start(dir.Path(), {"-j", "2", (dir / "books").string(), out.string()});
    ASSERT_GT(program.pid, 0);
    // Stop once the first pages are there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && Tree(out).size() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(program.pid, SIGINT);
    const Result result = WaitProgram(program);
    EXPECT_EQ(result.status, 1);
    ASSERT_NE(result.err.find("folimar-convert: stopped; "), std::string::npos) << result.err;
    // Every book is counted once: converted, cut short or not begun.
    const std::string stopped = result.err.substr(result.err.find("stopped; "));
    const int converted = CountBefore(result.out, " book");
    const int cutShort = CountBefore(stopped, " book");
    const int notBegun = CountBefore(stopped, " not begun");
    ASSERT_TRUE(converted >= 0 && cutShort >= 0 && notBegun >= 0) << result.out << result.err;
    EXPECT_EQ(converted + cutShort + notBegun, 12) << result.out << result.err;
    // Not all twelve got done, and every page left is a whole page of its book.
    EXPECT_LT(NamesIn(out).size(), 12u);
    ASSERT_FALSE(NamesIn(out).empty());
    for (const auto& name : NamesIn(out)) {
        const auto alone = Alone(dir / "books" / (name + ".txt"));
        const auto pages = Tree(out / name);
        ASSERT_LE(pages.size(), alone.size()) << name;
        auto expected = alone.begin();
        for (const auto& [page, bytes] : pages) {
            EXPECT_EQ(page, expected->first) << name;
            EXPECT_TRUE(bytes == expected->second) << name << "/" << page;
            ++expected;
        }
    }
}

}  // namespace
