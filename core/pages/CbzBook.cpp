/*
 * Collects the pages as PNG data and builds the zip from them only at Commit. WriteArchive has
 * libzip write into a memory source, frees the pages, then copies the result to the AtomicFile,
 * which Commit puts in place. An error on the way throws before that last step, so the final name
 * is not touched.
 */
#include "core/pages/CbzBook.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "core/base/Exceptions.h"
#include "core/books/ZipErrors.h"
#include "core/i18n/Tr.h"
#include "core/pages/PngPage.h"

namespace {

// Drops an archive without writing it, for the paths that throw before zip_close has succeeded.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

CbzBook::CbzBook(std::string path, bool invert) : file_(std::move(path)), invert_(invert) {}

void CbzBook::AddPage(const TBitmap& page) {
    pages_.push_back(EncodePngPage(page, invert_));
}

void CbzBook::WriteArchive() {
    const auto fail = [this](const std::string& why) { return EStreamError(BookWriteError(Path(), why)); };
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> memory(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!memory) throw fail(ZipErrorText(&error));
    // The archive takes one reference and drops it when closed; the bytes are read after that.
    zip_source_keep(memory.get());
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        // A failed open has not taken over the extra reference, so it is dropped here; the smart
        // pointer drops the other.
        zip_source_free(memory.get());
        throw fail(ZipErrorText(&error));
    }
    int digits = 5;
    // Adds a digit for each power of ten past five digits: a last index of 99999 keeps 5, 100000
    // gives 6 and 1234567 gives 7.
    for (std::size_t last = pages_.empty() ? 0 : pages_.size() - 1; last >= 100000; last /= 10) ++digits;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        std::string name = std::to_string(i);
        name.insert(0, static_cast<std::size_t>(digits) - std::min<std::size_t>(name.size(), digits), '0');
        name += ".png";
        // The final 0 leaves the bytes owned by pages_; libzip reads them only in zip_close, so
        // pages_ must not change or be freed before then.
        zip_source_t* page = zip_source_buffer(archive.get(), pages_[i].data(), pages_[i].size(), 0);
        const zip_int64_t index = page == nullptr ? -1
                                                  : zip_file_add(archive.get(), name.c_str(), page,
                                                                 ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only once the add succeeds.
            if (page != nullptr) zip_source_free(page);
            throw fail(ZipErrorText(zip_get_error(archive.get())));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
            throw fail(ZipErrorText(zip_get_error(archive.get())));
    }
    if (zip_close(archive.get()) != 0) throw fail(ZipErrorText(zip_get_error(archive.get())));
    // A successful zip_close has already freed the archive, so the deleter must not run on it.
    archive.release();
    // The archive holds the pages now: a long book's pages and archive are each hundreds of
    // megabytes, so the one goes before the other is copied out, a piece at a time.
    std::vector<std::vector<std::uint8_t>>().swap(pages_);

    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_source_stat(memory.get(), &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0 || info.size == 0) {
        // An archive of no pages: libzip leaves nothing; the empty zip is its end record alone.
        std::uint8_t end[22] = {'P', 'K', 5, 6};
        file_.Write(end, sizeof end);
        return;
    }
    if (zip_source_open(memory.get()) != 0) throw fail(Tr("cannot read the archive back"));
    std::vector<std::uint8_t> piece(std::size_t{1} << 20);
    zip_uint64_t copied = 0;
    for (zip_int64_t read = 0; copied < info.size; copied += static_cast<zip_uint64_t>(read)) {
        read = zip_source_read(memory.get(), piece.data(), piece.size());
        // Leaves before the loop step, so a negative result is not added to the unsigned total;
        // the size check below reports the shortfall.
        if (read <= 0) break;
        file_.Write(piece.data(), static_cast<std::size_t>(read));
    }
    zip_source_close(memory.get());
    if (copied != info.size) throw fail(Tr("cannot read the archive back"));
}

void CbzBook::Commit() {
    WriteArchive();
    file_.Commit();
}
