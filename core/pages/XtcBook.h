#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/pages/AtomicFile.h"
#include "core/pages/BookContents.h"
#include "core/pages/BookFile.h"
#include "core/pages/XtcPage.h"

// The book of the pocket e-readers: XTC (one-bit XTG pages) or XTCH (two-bit XTH pages). The
// readers' own parsers read, little-endian:
//   0x00 4 bytes  magic "XTC\0" or "XTCH" (the magic, not the file's name, gives the depth)
//   0x04 u8, u8   version 1.0
//   0x06 u16      page count, at least 1
//   0x08 u8       read direction, 0 left to right
//   0x09 u8       1: a title and author at 0x38 and 0xB8
//   0x0A u8       thumbnails, 0
//   0x0B u8       1: a chapter table (the readers take exactly 1)
//   0x0C u32      current page, 0
//   0x10 u64      metadata offset (0x38)
//   0x18 u64      page table offset
//   0x20 u64      first page's data
//   0x28 u64      thumbnails, 0
//   0x30 u64      chapter table offset, 0 for none
//   0x38          the title, at most 127 bytes of UTF-8 and a 0; 0xB8 the author, at most 63
// The readers take the title and author from those places whatever the metadata offset says.
// Here the pages follow at 0xF8 as they come, then the chapter table (96-byte entries: an
// 80-byte name, the first and last page counted from 1 at +0x50 and +0x52, ended by an
// all-zero entry), then the page table (16 bytes a page: data offset u64, bytes u32, width and
// height u16), so that nothing but the page table is kept while the book is written.
class XtcBook : public BookFile {
public:
    static constexpr std::int64_t kMaxPages = 0xFFFF;
    static constexpr std::size_t kHeaderSize = 0x38;
    static constexpr std::size_t kTitleBytes = 128;
    static constexpr std::size_t kAuthorBytes = 64;
    static constexpr std::size_t kFirstPageOffset = kHeaderSize + kTitleBytes + kAuthorBytes;
    static constexpr std::size_t kChapterEntryBytes = 96;
    // One reader shows only the first 63 bytes of a chapter's name, and keeps 128 chapters.
    static constexpr std::size_t kChapterNameBytes = 63;
    static constexpr std::size_t kMaxChapters = 128;

    XtcBook(std::string path, XtcDepth depth, bool invert = false);
    void AddPage(const TBitmap& page) override;
    void SetContents(const BookContents& contents) override { contents_ = contents; }
    void Commit() override;
    const std::string& Path() const override { return file_.Path(); }

    // The chapters as the table holds them: at most kMaxChapters, dropping the deepest levels
    // first, then the last ones; a chapter past the last page is left out.
    static std::vector<BookChapter> TableChapters(std::vector<BookChapter> chapters, std::int64_t pageCount);
    // The header, metadata and chapter table of a book of pageCount pages.
    static std::vector<std::uint8_t> Header(XtcDepth depth, std::int64_t pageCount, bool chapters,
                                            std::uint64_t chapterOffset, std::uint64_t pageTableOffset);
    static std::vector<std::uint8_t> Metadata(const std::string& title, const std::string& author);
    static std::vector<std::uint8_t> ChapterTable(const std::vector<BookChapter>& chapters,
                                                  std::int64_t pageCount);

private:
    AtomicFile file_;
    XtcDepth depth_;
    bool invert_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> page_;
    std::vector<std::uint8_t> pageTable_;
    std::int64_t count_ = 0;
    BookContents contents_;
};

// A book over the page count a container holds: the message names the limit; a front end
// that can split a book says how.
class EPageLimit : public EStreamError {
public:
    using EStreamError::EStreamError;
};
