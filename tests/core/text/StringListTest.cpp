/*
 * Checks how TStringList splits text into lines, joins them again and behaves when a file cannot
 * be read. One table of texts and expected lines drives the SetText test and also feeds the
 * TakeText test, which takes SetText's result as its reference, so a new row tightens both.
 */
#include "core/text/StringList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "support/ScratchDir.h"

namespace {

std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
}

struct LineCase {
    std::string text;
    std::vector<std::string> lines;
};

// CR LF, a lone CR and a lone LF each end one line, a break at the very end adds no empty line
// after it, and a NUL ends the text. In "\r\r\n" the first CR stands alone and the second pairs
// with the LF, which gives two empty lines.
const std::vector<LineCase> kLineCases = {
    {"", {}},
    {"a", {"a"}},
    {"a\r\n", {"a"}},
    {"a\r\nb", {"a", "b"}},
    {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    {"\r\n", {""}},
    {"a\r\n\r\n", {"a", ""}},
    {"\n\r", {"", ""}},
    {"\r\r\n", {"", ""}},
    {std::string("ab\0cd\r\n", 7), {"ab"}},
    {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
    {std::string("\0ab", 3), {}},
};

TEST(StringListTest, LineRules) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines);
        std::string joined;
        // Text() closes the last line too, so "a\rb\nc\r\nd" comes back with four CR LF pairs.
        for (const auto& line : c.lines) joined += line + "\r\n";
        EXPECT_EQ(list.Text(), joined);
    }
}

TEST(StringListTest, LoadFromFileAppliesTheLineRulesAcrossReadChunks) {
    ScratchDir dir;
    // A CR LF pair split by the 1 MiB read size must still be one break.
    std::string text(1 << 20, 'x');
    // Index 1048575 is the last byte of the first 1 MiB, so the LF appended next opens the second.
    text[(1 << 20) - 1] = '\r';
    text += "\nlast\rline";
    text += std::string("\0ignored", 8);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "book.txt", std::ios::binary) << text;

    TStringList list;
    list.LoadFromFile((dir / "book.txt").string());
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Strings(0), std::string((1 << 20) - 1, 'x'));
    EXPECT_EQ(list.Strings(1), "last");
    EXPECT_EQ(list.Strings(2), "line");
}

TEST(StringListTest, FileThatCannotBeOpenedLeavesTheLinesAsTheyWere) {
    ScratchDir dir;
    TStringList list;
    list.Add("kept");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(dir / "missing.txt").string(), "No such file or directory"},
        {dir.Path().string(), "Is a directory"}};
    for (const auto& [path, reason] : cases) {
        try {
            list.LoadFromFile(path);
            FAIL() << "no error for " << path;
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Message(), "Cannot open file " + path + ": " + reason);
        }
        EXPECT_EQ(Lines(list), std::vector<std::string>{"kept"});
    }
}

TEST(StringListTest, AssignCopiesAndEveryChangeIsCounted) {
    TStringList source;
    source.Add("one");
    source.Add("two");
    TStringList copy;
    const auto before = copy.ChangeCount();
    copy.Assign(source);
    EXPECT_GT(copy.ChangeCount(), before);
    // Emptying the source shows that the copy holds its own strings.
    source.Clear();
    EXPECT_EQ(Lines(copy), (std::vector<std::string>{"one", "two"}));
    EXPECT_THROW(copy.Strings(2), Exception);
}

// A book is taken over and its lines are built in its own buffer, so it is not held twice in
// memory; the lines must be exactly those SetText gives, with room to spare or without.
TEST(StringListTest, TakeTextGivesTheLinesOfSetTextInTheSameBuffer) {
    std::vector<std::string> texts;
    for (const auto& c : kLineCases) texts.push_back(c.text);
    for (const char* more : {"\n\n\n", "\r\r\r", "a\n\r\nb\r", "\r\nab\n\r\rc"}) texts.push_back(more);
    texts.push_back(std::string("a\nb\0c\nd", 7));
    texts.push_back(std::string("\r\n\0\n\n\n", 6));
    for (const auto& text : texts) {
        for (const bool room : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(text) + (room ? " with room" : " without room"));
            TStringList expected;
            expected.SetText(text);
            std::string taken = text;
            // The joined text can outgrow its source: a lone break grows from one byte to two, and
            // an unfinished last line gains two. Twice the size plus two is enough for both:
            // "\n\n\n" needs 6 of 8 bytes, "a" needs 3 of 4.
            if (room) taken.reserve(2 * text.size() + 2);
            // Must follow reserve, which may move the characters.
            const char* buffer = taken.data();
            // Short texts live inside the string itself, and swapping moves them.
            const bool ownBuffer = taken.capacity() > std::string().capacity();
            TStringList list;
            list.Add("old");
            list.TakeText(std::move(taken));
            EXPECT_EQ(Lines(list), Lines(expected));
            EXPECT_EQ(list.Text(), expected.Text());
            if (room && ownBuffer) {
                EXPECT_EQ(list.Text().data(), buffer);
            }
        }
    }
}

}  // namespace
