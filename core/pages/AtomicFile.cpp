#include "core/pages/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"

namespace {

// Small enough to stay in the cache (and for its memory to be touched only once, which on
// some virtual machines costs more than the writes); the disk is flushed a megabyte at a time.
constexpr std::size_t kBufferSize = std::size_t{128} << 10;
constexpr std::uint64_t kSyncStep = std::uint64_t{1} << 20;

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // A hidden name of our own beside the final one; O_EXCL makes sure it is ours alone. The
    // mode is a plain file's, so the book ends up with the same permissions as page files.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()), counter++);
        tempPath_ = folder + "." + name + suffix;
        do {
            fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        tempPath_.clear();
        throw EFCreateError(path_, error);
    }
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    syncer_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    buffer_.clear();
}

void AtomicFile::Fail(int error) {
    Discard();
    throw EWriteError(path_, error);
}

void AtomicFile::Flush() {
    if (buffer_.empty()) return;
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    written_ += buffer_.size();
    buffer_.clear();
    // Flushed while the rest of the book is laid out, so that Commit's fsync waits for little
    // more than the last step. Commit still decides.
    if (written_ - synced_ < kSyncStep) return;
    if (!syncer_) syncer_ = std::make_unique<FileSyncer>(fd_);
    syncer_->Start();
    synced_ = written_;
}

void AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0) Fail(EBADF);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (buffer_.size() + size > kBufferSize) Flush();
    if (size >= kBufferSize) {
        buffer_.assign(bytes, bytes + size);
        Flush();
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (fd_ < 0) Fail(EBADF);
    Flush();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

void AtomicFile::Commit() {
    if (fd_ < 0) Fail(EBADF);
    Flush();
    if (syncer_) {
        const int error = syncer_->Finish();
        syncer_.reset();
        if (error != 0) Fail(error);
    }
    // Durable before it replaces anything: after a crash the name holds the old book or the
    // whole new one.
    if (::fsync(fd_) != 0 && errno != EINVAL) Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail(errno);
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        Discard();
        throw EFCreateError(path_, error);
    }
    tempPath_.clear();
}
