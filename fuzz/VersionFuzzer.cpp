// The version block walker, over a random block and over a random executable file: lookups
// either fail or hand out a pointer inside the caller's buffer, to a value that lies whole
// inside it (a text with its terminator).
#include <fuzzer/FuzzedDataProvider.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/version/VersionInfo.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "version fault: %s\n", what);
    std::abort();
}

const char* const kPaths[] = {"\\",
                              "\\VarFileInfo\\Translation",
                              "\\StringFileInfo\\041904E3\\ProductName",
                              "\\StringFileInfo\\041904E3\\CompanyName",
                              "\\StringFileInfo\\041904E3\\FileDescription",
                              "\\StringFileInfo\\\\CompanyName",
                              "\\StringFileInfo",
                              "\\VarFileInfo",
                              "",
                              "\\\\"};

bool IsText(const std::string& path) {
    return path.size() > 16 && strncasecmp(path.c_str(), "\\StringFileInfo\\", 16) == 0;
}

void Query(std::vector<std::uint8_t>& buffer, const std::string& path) {
    void* value = nullptr;
    std::uint32_t length = 0xDEADBEEF;
    if (!VerQueryValueA(buffer.data(), static_cast<std::uint32_t>(buffer.size()), path.c_str(), &value,
                        &length))
        return;
    const auto* at = static_cast<const std::uint8_t*>(value);
    const std::uint8_t* begin = buffer.data();
    const std::uint8_t* end = begin + buffer.size();
    const bool inside = at >= begin && at <= end && length <= static_cast<std::size_t>(end - at);
    if (length == 0 && *at == 0) return;  // an empty text may live outside the block
    if (!inside) Fail("a value lies outside the buffer");
    // A string is read up to its terminator: one must come before the buffer ends, also when
    // the table holds binary data under that name.
    if (IsText(path) && std::memchr(at, 0, static_cast<std::size_t>(end - at)) == nullptr)
        Fail("a text is not terminated inside the buffer");
    if (path == "\\" && length < 52) Fail("the fixed record is short");
}

void QueryAll(std::vector<std::uint8_t>& buffer, const std::string& ownPath) {
    for (const char* path : kPaths) Query(buffer, path);
    Query(buffer, ownPath);
}

// The bytes as an executable file, named by its /proc path.
void CheckFile(const std::string& bytes, const std::string& ownPath) {
    const int fd = memfd_create("fuzz-version", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        Fail("cannot make the memory file");
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (const auto section = FindElfSection(path, kVersionSectionName)) {
        if (section->offset > bytes.size() || section->size > bytes.size() - section->offset)
            Fail("a section lies outside the file");
    }
    std::uint32_t handle = 1;
    const std::uint32_t size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (handle != 0) Fail("the handle was not cleared");
    if (size > 2 * bytes.size()) Fail("the block is larger than the file");
    if (size > 0) {
        std::vector<std::uint8_t> buffer(size, 0xAA);
        if (GetFileVersionInfoA(path.c_str(), 0, size, buffer.data())) QueryAll(buffer, ownPath);
        std::vector<std::uint8_t> tooSmall(size / 4 + 1);
        if (size / 4 + 1 < size / 2 && GetFileVersionInfoA(path.c_str(), 0, size / 4 + 1, tooSmall.data()))
            Fail("a block was filled into a buffer too small for it");
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool asFile = in.ConsumeBool();
    const std::string ownPath = in.ConsumeRandomLengthString(64);
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    if (asFile) {
        CheckFile(bytes, ownPath);
        return 0;
    }
    // As GetFileVersionInfoA hands it out: the block, then as much room again for texts.
    std::vector<std::uint8_t> buffer(bytes.begin(), bytes.end());
    buffer.resize(bytes.size() * 2, 0);
    QueryAll(buffer, ownPath);
    return 0;
}
