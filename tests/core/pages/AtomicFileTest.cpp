// A book file written whole or not at all, also when it is big enough to be flushed to the disk
// step by step while it is written.
#include "core/pages/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pages/FileSyncer.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Several megabytes, in pieces of every size the writer meets: small ones through the buffer,
// one bigger than the buffer, and a header rewritten at the end.
Bytes WriteBigBook(AtomicFile& file) {
    Bytes written;
    const auto put = [&](std::size_t size) {
        Bytes piece(size);
        for (std::size_t i = 0; i < size; ++i)
            piece[i] = static_cast<std::uint8_t>((written.size() + i) * 7 % 251);
        file.Write(piece.data(), piece.size());
        written.insert(written.end(), piece.begin(), piece.end());
    };
    for (int k = 0; k < 2000; ++k) put(1625);
    put(std::size_t{300} << 10);
    for (int k = 0; k < 1000; ++k) put(977);
    const std::uint8_t header[4] = {'F', 'L', 'M', 'R'};
    file.WriteAt(0, header, sizeof header);
    std::copy(header, header + 4, written.begin());
    return written;
}

TEST(AtomicFileTest, BigFileIsWholeUnderItsNameAfterCommit) {
    ScratchDir dir;
    const fs::path path = dir / "Txt.bin";
    Bytes written;
    {
        AtomicFile file(path.string());
        written = WriteBigBook(file);
        ASSERT_GT(written.size(), std::size_t{4} << 20);
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(path), written);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Txt.bin"});
}

TEST(AtomicFileTest, BigFileNeverCommittedLeavesTheEarlierOneAndNothingElse) {
    ScratchDir dir;
    const fs::path path = dir / "Txt.bin";
    const std::string earlier = "the earlier book";
    WriteAll(path, earlier);
    {
        AtomicFile file(path.string());
        WriteBigBook(file);
    }
    EXPECT_EQ(ReadBytes(path), Bytes(earlier.begin(), earlier.end()));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Txt.bin"});
}

// A flush that fails is reported when the writer asks, not lost on the syncer's thread.
TEST(AtomicFileTest, SyncerReportsTheFirstFailedFlush) {
    ScratchDir dir;
    const int fd = ::open((dir / "file").c_str(), O_WRONLY | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    {
        FileSyncer syncer(fd);
        ASSERT_EQ(::write(fd, "bytes", 5), 5);
        syncer.Start();
        EXPECT_EQ(syncer.Finish(), 0);
    }
    ::close(fd);
    FileSyncer closed(fd);
    closed.Start();
    EXPECT_EQ(closed.Finish(), EBADF);
    closed.Start();
    EXPECT_EQ(closed.Finish(), EBADF);
}

}  // namespace
