/*
 * Spreads one run of pages over several books, each made by makeVolume_ when its first page
 * arrives and held in volumes_ until the end. The contents of the whole book are only stored at
 * first: Commit divides them, because the number of volumes and the length of the last are not
 * known sooner. SetContents therefore has to come before Commit.
 */
#include "core/pages/SplitBook.h"

#include <algorithm>
#include <string_view>

#include "core/text/Utf8.h"

// A pagesPerVolume below 1 is raised to 1, as AddPage takes a remainder by it.
SplitBook::SplitBook(std::string path, std::int64_t pagesPerVolume, VolumeMaker makeVolume,
                     std::size_t maxTitleBytes)
    : path_(std::move(path)),
      pagesPerVolume_(std::max<std::int64_t>(pagesPerVolume, 1)),
      makeVolume_(std::move(makeVolume)),
      maxTitleBytes_(maxTitleBytes) {}

std::string SplitBook::VolumePath(const std::string& path, std::size_t number) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot counts only past the first character of the file name: "out.d/book" becomes
    // "out.d/book.1" and "out/.book" becomes "out/.book.1".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::size_t at = hasExtension ? dot : path.size();
    return path.substr(0, at) + "." + std::to_string(number) + path.substr(at);
}

void SplitBook::AddPage(const TBitmap& page) {
    if (count_ % pagesPerVolume_ == 0)
        volumes_.push_back(makeVolume_(VolumePath(path_, volumes_.size() + 1)));
    volumes_.back()->AddPage(page);
    ++count_;
}

BookContents SplitBook::VolumeContents(const BookContents& whole, std::int64_t firstPage, std::int64_t pages,
                                       std::size_t number, std::size_t count, std::size_t maxTitleBytes) {
    BookContents volume;
    const std::string part = " (" + std::to_string(number + 1) + "/" + std::to_string(count) + ")";
    std::string_view title = whole.title;
    // With 20 bytes allowed, " (2/3)" takes 6 and leaves 14 for the title. The comparison before
    // the subtraction keeps the unsigned difference from wrapping.
    if (title.size() + part.size() > maxTitleBytes)
        title = CutUtf8(title, maxTitleBytes > part.size() ? maxTitleBytes - part.size() : 0);
    volume.title = std::string(title) + part;
    volume.author = whole.author;
    const BookChapter* inside = nullptr;
    bool opensWithChapter = false;
    for (const BookChapter& chapter : whole.chapters) {
        if (chapter.firstPage < firstPage) {
            inside = &chapter;
        } else if (chapter.firstPage < firstPage + pages) {
            opensWithChapter = opensWithChapter || chapter.firstPage == firstPage;
            BookChapter own = chapter;
            own.firstPage -= firstPage;
            volume.chapters.push_back(std::move(own));
        }
    }
    // For pages 100 to 199 and chapters at 0, 90 and 150, the one at 90 is carried in at page 0
    // and the one at 150 moves to 50. A chapter starting exactly at 100 would make the carried one
    // needless. This relies on the chapters being in page order.
    if (inside != nullptr && !opensWithChapter) {
        BookChapter carried = *inside;
        carried.firstPage = 0;
        volume.chapters.insert(volume.chapters.begin(), std::move(carried));
    }
    return volume;
}

void SplitBook::Commit() {
    // A run without pages still gets one volume, so that volume's own Commit decides what an empty
    // book means.
    if (volumes_.empty()) volumes_.push_back(makeVolume_(VolumePath(path_, 1)));
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
        const std::int64_t first = static_cast<std::int64_t>(i) * pagesPerVolume_;
        volumes_[i]->SetContents(VolumeContents(contents_, first, std::min(pagesPerVolume_, count_ - first),
                                                i, volumes_.size(), maxTitleBytes_));
    }
    // A loop of its own, so that a throw while the contents are being divided comes before any
    // volume is committed.
    for (auto& volume : volumes_) volume->Commit();
}
