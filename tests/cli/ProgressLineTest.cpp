// The progress lines a terminal shows while pages are written, one book or many.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/Batch.h"
#include "cli/BatchProgress.h"
#include "cli/TerminalProgress.h"

namespace {

// Runs the drawing against a temporary file and returns up to 4096 bytes of what it wrote. The
// rewind is required between writing and reading the same stream, and the resize cuts the buffer
// to the bytes read.
template <typename Draw>
std::string Drawn(Draw draw) {
    std::FILE* out = std::tmpfile();
    draw(out);
    std::string text(4096, '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return text;
}

TEST(ProgressLine, CountsPagesInTheirNumber) {
    struct Case {
        std::int64_t pages;
        std::string said;
    };
    // 21 ends in 1 but still takes the plural. The two spaces on each side belong to the match, so
    // "1 page" cannot be found inside "1 pages" or "21 pages".
    for (const Case& c : {Case{1, "  1 page  "}, Case{2, "  2 pages  "}, Case{21, "  21 pages  "}}) {
        const std::string one = Drawn([&](std::FILE* out) {
            TerminalProgress progress(out, true);
            progress.Update(c.pages, 50);
        });
        EXPECT_NE(one.find(c.said), std::string::npos) << one;
        const std::string many = Drawn([&](std::FILE* out) {
            BatchProgress progress(out, true);
            BatchStatus status;
            status.booksTotal = 3;
            status.booksDone = 1;
            status.pages = c.pages;
            progress.Update(status);
        });
        EXPECT_NE(many.find("1/3 books" + c.said), std::string::npos) << many;
    }
}

}  // namespace
