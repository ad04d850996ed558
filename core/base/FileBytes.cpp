#include "core/base/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/base/FileDescriptor.h"

namespace {

// Makes the pages of a big buffer's first bytes in one call, where the kernel can: touched one
// at a time, each fresh page is a fault of its own, and on some virtual machines those faults
// cost more than reading the file.
void PrepareBuffer(char* data, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kWorthIt = std::size_t{256} << 10;
    if (size < kWorthIt) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    // Only a hint: without it the pages come as they are touched.
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

// Reads until the buffer is full or the file ends; a short read is not the end.
std::size_t ReadFully(int fd, char* buffer, std::size_t size, const std::string& path) {
    std::size_t used = 0;
    while (used < size) {
        const ssize_t n = ::read(fd, buffer + used, size - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EFOpenError(path, errno);
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    return used;
}

}  // namespace

std::string ReadFileBytes(const std::string& path, std::size_t limit, std::size_t capacityFactor) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) throw EFOpenError(path, errno);
    std::string bytes;
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const std::size_t size = std::min(limit, static_cast<std::size_t>(info.st_size));
        bytes.reserve(std::max<std::size_t>(capacityFactor, 1) * (size + 1));
        PrepareBuffer(bytes.data(), size);
        bytes.resize(size);
        bytes.resize(ReadFully(file.Get(), bytes.data(), bytes.size(), path));
    }
    std::vector<char> more;
    while (bytes.size() < limit) {
        if (more.empty()) more.resize(64 * 1024);
        const std::size_t n =
            ReadFully(file.Get(), more.data(), std::min(more.size(), limit - bytes.size()), path);
        if (n == 0) break;
        bytes.append(more.data(), n);
    }
    return bytes;
}
