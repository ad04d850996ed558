#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pages/AtomicFile.h"
#include "core/pages/BookFile.h"

// The book as a comic archive: a zip (through libzip) of PNG pages named 00000.png, 00001.png,
// ..., with as many digits as the last page needs, so that the names sort in page order. The
// PNG pages are stored, not compressed again. The archive is made in memory at the end and
// written through a temporary file, the pages let go of first.
class CbzBook : public BookFile {
public:
    CbzBook(std::string path, bool invert);
    void AddPage(const TBitmap& page) override;
    void Commit() override;
    const std::string& Path() const override { return file_.Path(); }

private:
    // Makes the archive of the pages and writes it to the file.
    void WriteArchive();

    AtomicFile file_;
    bool invert_;
    std::vector<std::vector<std::uint8_t>> pages_;
};
