#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pages/FileSyncer.h"

// A whole-book file written safely: the bytes go to a temporary file beside the final one, in
// the same folder, and only Commit renames it over the final name. Until then an earlier file of
// that name stays as it was; a file never committed is removed, so a failed or stopped run
// leaves neither a truncated book nor a stray temporary file. A big file is flushed to the disk
// a megabyte at a time while it is written (FileSyncer), so that Commit waits for little.
// Errors name the final file and the reason: "Cannot create file PATH: reason" (EFCreateError)
// and "Stream write error: PATH: reason" (EStreamError).
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends, through a buffer.
    void Write(const void* data, std::size_t size);
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    // Overwrites bytes already written, e.g. a header whose count is known at the end.
    void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    // Writes what is buffered, makes it durable and puts the file in place under its name.
    void Commit();
    // Removes the temporary file; an earlier file of the final name stays.
    void Discard();

    const std::string& Path() const { return path_; }
    std::uint64_t Size() const { return written_ + buffer_.size(); }

private:
    void Flush();
    [[noreturn]] void Fail(int error);

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t written_ = 0;
    std::uint64_t synced_ = 0;  // bytes whose flush has been asked for
    std::unique_ptr<FileSyncer> syncer_;
};
