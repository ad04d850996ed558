// The one-book conversion in the process, where a test can ask it to stop at any page.
#include "cli/Converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/Exceptions.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The pages before those --pages lists are laid out too, and a stop asked for meanwhile ends
// the run there rather than once the list is reached or the book is done.
TEST(Converter, AStopEndsTheRunBeforeTheListedPages) {
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "word ";
    WriteAll(dir / "book.txt", text);
    fs::create_directory(dir / "out");
    ConvertOptions options;
    options.textFile = (dir / "book.txt").string();
    options.outputDir = (dir / "out").string();
    options.font = TestFontPath();
    options.pages = "100000";
    int asked = 0;
    Converter::Sinks sinks;
    sinks.stopRequested = [&] { return ++asked > 2; };
    Converter converter(options, RequestOf(options));
    EXPECT_THROW(converter.Run(sinks), EAbort);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

}  // namespace
