/*
 * Writes the book front to back, then returns to fill in its start. The constructor puts zeros
 * where the header and metadata go, and AddPage appends each encoded page and collects its table
 * entry in memory. Commit appends the chapter table and the page table, and only then, with both
 * offsets known, overwrites the zeros. The static builders just return bytes and touch no file.
 * SetContents has to come before Commit, which reads the title, author and chapters from
 * contents_.
 */
#include "core/pages/XtcBook.h"

#include <algorithm>
#include <cstring>

#include "core/gfx/Bitmap.h"
#include "core/i18n/Tr.h"
#include "core/text/Utf8.h"

namespace {

// A name in a field of fixed size: UTF-8 cut at a whole character, the rest zeros.
void PutName(std::uint8_t* field, const std::string& name, std::size_t maxBytes) {
    // Writes neither padding nor a closing 0: the field must already be zeroed, and maxBytes must
    // be less than its width for a 0 to remain after the name.
    const std::string_view cut = CutUtf8(name, maxBytes);
    std::memcpy(field, cut.data(), cut.size());
}

}  // namespace

XtcBook::XtcBook(std::string path, XtcDepth depth, bool invert)
    : file_(std::move(path)), depth_(depth), invert_(invert) {
    // 56 + 128 + 64 = 248 bytes, so the first page lands at 0xF8, the offset Header states for it.
    const std::vector<std::uint8_t> blank(kFirstPageOffset, 0);
    file_.Write(blank.data(), blank.size());
}

void XtcBook::AddPage(const TBitmap& page) {
    const auto fail = [this](const std::string& why) { return EStreamError(BookWriteError(Path(), why)); };
    if (count_ == 0) {
        width_ = page.Width();
        height_ = page.Height();
        // Both sides go into 16-bit fields of the page table, and an empty page is refused too.
        if (width_ <= 0 || height_ <= 0 || width_ > 0xFFFF || height_ > 0xFFFF)
            throw fail(Tr("pages too large for the XTC page header"));
        if (depth_ == XtcDepth::twoBit && height_ % 8 != 0)
            throw fail(
                Tr("an XTCH page must be a multiple of 8 pixels high, not %1", {std::to_string(height_)}));
        page_.resize(kXtcPageHeaderSize + XtcBitmapBytes(width_, height_, depth_));
    } else {
        CheckPageSize(Path(), width_, height_, page);
    }
    // The header's page count has 16 bits. Checking before the page is encoded leaves the file and
    // the page table as they were.
    if (count_ == kMaxPages)
        throw EPageLimit(BookWriteError(
            Path(), Tr("more than %1 pages, the most an XTC book holds", {std::to_string(kMaxPages)})));
    EncodeXtcPage(page, depth_, page_.data(), invert_);
    std::uint8_t entry[16];
    // Has to be read before the page is written, while the file's size is still the offset at
    // which this page will start.
    PutLittleEndian(entry, file_.Size(), 8);
    PutLittleEndian(entry + 8, page_.size(), 4);
    PutLittleEndian(entry + 12, static_cast<std::uint64_t>(width_), 2);
    PutLittleEndian(entry + 14, static_cast<std::uint64_t>(height_), 2);
    pageTable_.insert(pageTable_.end(), entry, entry + sizeof entry);
    file_.Write(page_.data(), page_.size());
    ++count_;
}

// Each round of the loop removes a whole level, so the result can fall well below the limit: 20
// chapters at level 0 and 150 at level 1 make 170, and just the 20 remain. When a single level is
// left, the list is cut to its first 128 instead, as removing that level would leave nothing.
std::vector<BookChapter> XtcBook::TableChapters(std::vector<BookChapter> chapters, std::int64_t pageCount) {
    std::erase_if(chapters, [pageCount](const BookChapter& chapter) {
        return chapter.firstPage < 0 || chapter.firstPage >= pageCount;
    });
    while (chapters.size() > kMaxChapters) {
        const auto deepest = std::max_element(chapters.begin(), chapters.end(),
                                              [](const auto& a, const auto& b) { return a.level < b.level; });
        const auto shallowest = std::min_element(
            chapters.begin(), chapters.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
        if (deepest->level == shallowest->level) {
            chapters.resize(kMaxChapters);
            break;
        }
        // Copied out first, because erase_if moves elements while it runs and the iterator would
        // no longer point at the same chapter.
        const int level = deepest->level;
        std::erase_if(chapters, [level](const BookChapter& chapter) { return chapter.level == level; });
    }
    return chapters;
}

std::vector<std::uint8_t> XtcBook::Header(XtcDepth depth, std::int64_t pageCount, bool chapters,
                                          std::uint64_t chapterOffset, std::uint64_t pageTableOffset) {
    std::vector<std::uint8_t> header(kHeaderSize, 0);
    // "XTC" with its terminating 0 is 4 bytes long, so the same count suits both magics.
    std::memcpy(header.data(), depth == XtcDepth::twoBit ? "XTCH" : "XTC", 4);
    header[0x04] = 1;
    header[0x05] = 0;
    PutLittleEndian(&header[0x06], static_cast<std::uint64_t>(pageCount), 2);
    header[0x08] = 0;
    header[0x09] = 1;
    header[0x0A] = 0;
    header[0x0B] = chapters ? 1 : 0;
    PutLittleEndian(&header[0x10], kHeaderSize, 8);
    PutLittleEndian(&header[0x18], pageTableOffset, 8);
    PutLittleEndian(&header[0x20], kFirstPageOffset, 8);
    // Commit passes an offset even when there are no chapters, and it must not reach the file
    // then.
    PutLittleEndian(&header[0x30], chapters ? chapterOffset : 0, 8);
    return header;
}

std::vector<std::uint8_t> XtcBook::Metadata(const std::string& title, const std::string& author) {
    std::vector<std::uint8_t> metadata(kTitleBytes + kAuthorBytes, 0);
    // One byte less than each field is offered, so a 0 always ends the name, however long it was.
    PutName(metadata.data(), title, kTitleBytes - 1);
    PutName(metadata.data() + kTitleBytes, author, kAuthorBytes - 1);
    return metadata;
}

std::vector<std::uint8_t> XtcBook::ChapterTable(const std::vector<BookChapter>& chapters,
                                                std::int64_t pageCount) {
    // The extra entry stays all zero and ends the table.
    std::vector<std::uint8_t> table((chapters.size() + 1) * kChapterEntryBytes, 0);
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // A chapter ends where the next one of its level or above begins.
        std::int64_t last = pageCount - 1;
        for (std::size_t next = i + 1; next < chapters.size(); ++next) {
            if (chapters[next].level <= chapters[i].level) {
                // With levels 0, 1, 0 starting at pages 0, 3, 10 of 20, the first two both end at
                // 9 and the third at 19, stored from 1 as 1-10, 4-10 and 11-20. The max matters
                // when two chapters start on the same page: at 5 and 5, the earlier one ends at 5
                // and not at 4.
                last = std::max(chapters[i].firstPage, chapters[next].firstPage - 1);
                break;
            }
        }
        std::uint8_t* entry = &table[i * kChapterEntryBytes];
        PutName(entry, chapters[i].title, kChapterNameBytes);
        // Fits 16 bits as long as firstPage is below pageCount, which TableChapters sees to: the
        // highest, 65534, is stored as 65535.
        PutLittleEndian(entry + 0x50, static_cast<std::uint64_t>(chapters[i].firstPage + 1), 2);
        PutLittleEndian(entry + 0x52, static_cast<std::uint64_t>(last + 1), 2);
    }
    return table;
}

void XtcBook::Commit() {
    if (count_ == 0) throw EStreamError(BookWriteError(Path(), Tr("an XTC book needs at least one page")));
    const std::vector<BookChapter> chapters = TableChapters(contents_.chapters, count_);
    // Taken before the table is written, so it is where the table begins; pageTableOffset below
    // works the same way.
    const std::uint64_t chapterOffset = file_.Size();
    if (!chapters.empty()) {
        const std::vector<std::uint8_t> table = ChapterTable(chapters, count_);
        file_.Write(table.data(), table.size());
    }
    const std::uint64_t pageTableOffset = file_.Size();
    file_.Write(pageTable_.data(), pageTable_.size());
    const std::vector<std::uint8_t> header =
        Header(depth_, count_, !chapters.empty(), chapterOffset, pageTableOffset);
    file_.WriteAt(0, header.data(), header.size());
    const std::vector<std::uint8_t> metadata = Metadata(contents_.title, contents_.author);
    // These 192 bytes end exactly at kFirstPageOffset, just short of the first page's data.
    file_.WriteAt(kHeaderSize, metadata.data(), metadata.size());
    file_.Commit();
}
