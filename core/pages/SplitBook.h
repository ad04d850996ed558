#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/pages/BookContents.h"
#include "core/pages/BookFile.h"

// A book written as volumes of a fixed number of pages, for readers whose books hold fewer
// pages than the text makes: path "Txt.xtc" gives "Txt.1.xtc", "Txt.2.xtc", ... Each volume
// carries the chapters that start in it (and the one it begins inside of, from its first page),
// its pages counted from its own start, and the title with "(k/n)". No volume is put in place
// before the whole run has ended well.
class SplitBook : public BookFile {
public:
    using VolumeMaker = std::function<std::unique_ptr<BookFile>(const std::string& path)>;

    // A volume's title, "(k/n)" and all, takes at most maxTitleBytes bytes of UTF-8.
    SplitBook(std::string path, std::int64_t pagesPerVolume, VolumeMaker makeVolume,
              std::size_t maxTitleBytes = std::numeric_limits<std::size_t>::max());
    void AddPage(const TBitmap& page) override;
    void SetContents(const BookContents& contents) override { contents_ = contents; }
    void Commit() override;
    const std::string& Path() const override { return path_; }

    // The path of volume number (from 1): the number before the extension.
    static std::string VolumePath(const std::string& path, std::size_t number);
    // What volume number (from 0) of count holds of the whole book's contents. A title too long
    // for "(k/n)" to fit within maxTitleBytes is cut at a whole character before it, so that
    // the volumes keep titles of their own.
    static BookContents VolumeContents(const BookContents& whole, std::int64_t firstPage, std::int64_t pages,
                                       std::size_t number, std::size_t count,
                                       std::size_t maxTitleBytes = std::numeric_limits<std::size_t>::max());

private:
    std::string path_;
    std::int64_t pagesPerVolume_;
    VolumeMaker makeVolume_;
    std::size_t maxTitleBytes_;
    std::vector<std::unique_ptr<BookFile>> volumes_;
    std::int64_t count_ = 0;
    BookContents contents_;
};
