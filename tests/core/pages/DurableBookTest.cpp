// A one-file book reaches the disk before it takes its name. The program is linked with
// --wrap for the calls that write, flush and rename (see CMakeLists.txt), so the test sees what
// the core asks of the system, in order, while every call still goes through to the C library.
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/pages/OutputOptions.h"
#include "core/pages/PageFileHandler.h"
#include "core/render/Txt2Bmp.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);
}

namespace {

namespace fs = std::filesystem;

// A call on a file below the folder being watched: what it was and the file's path.
struct Call {
    std::string what;
    std::string path;
    std::string to;  // a rename's new name
};

std::mutex callsLock;
std::string watched;
std::vector<Call> calls;

std::string PathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

void Record(const char* what, const std::string& path, const std::string& to = {}) {
    std::lock_guard<std::mutex> guard(callsLock);
    if (!watched.empty() && path.rfind(watched, 0) == 0) calls.push_back({what, path, to});
}

}  // namespace

extern "C" {
ssize_t __wrap_write(int fd, const void* data, size_t size) {
    Record("write", PathOf(fd));
    return __real_write(fd, data, size);
}
ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset) {
    Record("write", PathOf(fd));
    return __real_pwrite(fd, data, size, offset);
}
int __wrap_fsync(int fd) {
    Record("sync", PathOf(fd));
    return __real_fsync(fd);
}
int __wrap_fdatasync(int fd) {
    Record("sync", PathOf(fd));
    return __real_fdatasync(fd);
}
int __wrap_rename(const char* from, const char* to) {
    Record("rename", fs::absolute(from).string(), fs::absolute(to).string());
    return __real_rename(from, to);
}
}

namespace {

TEST(DurableBook, EveryOneFileBookIsSyncedAfterItsLastWriteAndThenRenamed) {
    TTxt2Bmp cnv;
    UseTestFont(cnv);
    cnv.SetWidth(70);
    cnv.SetHeight(36);
    cnv.GetText().SetText("abcdefghi0 abcdefghi1 abcdefghi2 abcdefghi3 abcdefghi4");
    for (const PageFormat format : {PageFormat::raw, PageFormat::c, PageFormat::cbz}) {
        SCOPED_TRACE(FormatName(format));
        ScratchDir dir;
        const std::string folder = fs::canonical(dir.Path()).string();
        {
            std::lock_guard<std::mutex> guard(callsLock);
            watched = folder + "/";
            calls.clear();
        }
        OutputOptions output;
        output.format = format;
        PageFileHandler handler("Txt", folder, {}, output);
        cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t numPage, int percent, TBitmap& bmp) {
            handler.HandlePage(numPage, percent, bmp);
        };
        cnv.Execute();
        handler.Finish();
        std::vector<Call> seen;
        {
            std::lock_guard<std::mutex> guard(callsLock);
            seen.swap(calls);
            watched.clear();
        }

        // The book is renamed once, from the file all its bytes went to, onto its name.
        std::size_t renamed = seen.size();
        for (std::size_t k = 0; k < seen.size(); ++k)
            if (seen[k].what == "rename") renamed = k;
        ASSERT_LT(renamed, seen.size());
        const std::string temporary = seen[renamed].path;
        EXPECT_EQ(seen[renamed].to, handler.LastPath());
        std::size_t lastWrite = seen.size();
        std::size_t syncAfter = seen.size();
        for (std::size_t k = 0; k < seen.size(); ++k) {
            if (seen[k].path != temporary) continue;
            if (seen[k].what == "write") {
                lastWrite = k;
                syncAfter = seen.size();
            } else if (seen[k].what == "sync" && syncAfter == seen.size()) {
                syncAfter = k;
            }
        }
        ASSERT_LT(lastWrite, seen.size()) << "no write to " << temporary;
        EXPECT_LT(syncAfter, renamed) << "no flush after the last write and before the rename";
    }
}

}  // namespace
