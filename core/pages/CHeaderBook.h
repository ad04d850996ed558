#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pages/AtomicFile.h"
#include "core/pages/BookFile.h"

// The book as one C header: macros ID_PAGE_WIDTH, _HEIGHT, _COUNT and _BYTES and the array
// static const uint8_t id_pages[ID_PAGE_COUNT][ID_PAGE_BYTES], the pages packed as in the raw
// book. id is the prefix's file name made into a C identifier, ID the same in capitals. The
// text is written as the pages come; the count, known only at the end, fills a space left for it.
class CHeaderBook : public BookFile {
public:
    CHeaderBook(std::string path, const std::string& prefix, ByteOrder order, bool invert);
    void AddPage(const TBitmap& page) override;
    void Commit() override;
    const std::string& Path() const override { return file_.Path(); }

private:
    std::string Preamble(std::uint64_t count) const;

    AtomicFile file_;
    std::string id_;
    std::string macro_;
    ByteOrder order_;
    bool invert_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 1;
    std::uint64_t count_ = 0;
    std::uint64_t countAt_ = 0;
    std::vector<std::uint8_t> page_;
    std::string text_;
};
