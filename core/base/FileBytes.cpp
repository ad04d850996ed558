#include "core/base/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/base/FileDescriptor.h"

namespace {

// Reads until the buffer is full or the file ends; a short read is not the end.
std::size_t ReadFully(int fd, char* buffer, std::size_t size, const std::string& path) {
    std::size_t used = 0;
    while (used < size) {
        const ssize_t n = ::read(fd, buffer + used, size - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EFOpenError(path);
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    return used;
}

}  // namespace

std::string ReadFileBytes(const std::string& path, std::size_t limit, std::size_t capacityFactor) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) throw EFOpenError(path);
    std::string bytes;
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const std::size_t size = std::min(limit, static_cast<std::size_t>(info.st_size));
        if (capacityFactor > 1) bytes.reserve(capacityFactor * (size + 1));
        bytes.resize(size);
        bytes.resize(ReadFully(file.Get(), bytes.data(), bytes.size(), path));
    }
    std::vector<char> more(64 * 1024);
    while (bytes.size() < limit) {
        const std::size_t n =
            ReadFully(file.Get(), more.data(), std::min(more.size(), limit - bytes.size()), path);
        if (n == 0) break;
        bytes.append(more.data(), n);
    }
    return bytes;
}
