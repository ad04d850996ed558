/*
 * Writes the book as C source text, page by page, through an AtomicFile. The first page fixes the
 * size and depth, writes the preamble and opens the array; each page then adds one braced row.
 * Commit closes the array, goes back to fill in the page count, ends the include guard and puts
 * the file in place.
 */
#include "core/pages/CHeaderBook.h"

#include <cctype>

#include "core/gfx/Bitmap.h"
#include "core/pages/PagePacker.h"
#include "core/pages/XbmPage.h"

namespace {

// Room for any page count; the number is padded with spaces, which C ignores.
constexpr std::size_t kCountField = 20;

// "out/novel" gives "novel", and a prefix without a slash is returned whole.
std::string BaseName(const std::string& prefix) {
    const std::size_t slash = prefix.rfind('/');
    return slash == std::string::npos ? prefix : prefix.substr(slash + 1);
}

}  // namespace

CHeaderBook::CHeaderBook(std::string path, const std::string& prefix, ByteOrder order, bool invert)
    : file_(std::move(path)), id_(CIdentifier(BaseName(prefix))), order_(order), invert_(invert) {
    macro_ = id_;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : macro_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The page count must stay the last thing before the final newline, since AddPage finds its
// position by counting back from the end.
std::string CHeaderBook::Preamble(std::uint64_t count) const {
    const std::string bytes = std::to_string(PackedPageBytes(width_, height_, order_, depth_));
    const std::string depth = depth_ > 1 ? ", " + std::to_string(depth_) + " bits a pixel" : std::string();
    std::string countText = std::to_string(count);
    countText.resize(kCountField, ' ');
    return "/* " + std::to_string(width_) + " x " + std::to_string(height_) + " pixel pages" + depth + ", " +
           std::string(ByteOrderName(order_)) + ", a set bit is " + (invert_ ? "paper" : "ink") +
           ". */\n#ifndef " + macro_ + "_PAGES_H\n#define " + macro_ +
           "_PAGES_H\n\n#include <stdint.h>\n\n#define " + macro_ + "_PAGE_WIDTH " + std::to_string(width_) +
           "\n#define " + macro_ + "_PAGE_HEIGHT " + std::to_string(height_) + "\n#define " + macro_ +
           "_PAGE_BYTES " + bytes + "\n#define " + macro_ + "_PAGE_COUNT " + countText + "\n";
}

void CHeaderBook::AddPage(const TBitmap& page) {
    if (count_ == 0) {
        width_ = page.Width();
        height_ = page.Height();
        // Later pages are packed at this depth too, whatever their own; only width and height are
        // compared.
        depth_ = page.InkDepth();
        page_.resize(PackedPageBytes(width_, height_, order_, depth_));
        const std::string preamble = Preamble(0);
        // Steps back over the newline and the padded field: a preamble of 400 bytes puts the count
        // at offset 379.
        countAt_ = preamble.size() - 1 - kCountField;
        file_.Write(preamble + "\nstatic const uint8_t " + id_ + "_pages[" + macro_ + "_PAGE_COUNT][" +
                    macro_ + "_PAGE_BYTES] = {\n");
    } else {
        CheckPageSize(Path(), width_, height_, page);
    }
    PackLevels(page, depth_, order_, !invert_, page_.data());
    text_.clear();
    text_ += "    {\n";
    AppendCBytes(text_, page_.data(), page_.size(), 16, "        ");
    text_ += "    },\n";
    file_.Write(text_);
    ++count_;
}

void CHeaderBook::Commit() {
    if (count_ == 0) {
        // No array: C has no arrays of no elements.
        file_.Write(Preamble(0));
    } else {
        // Padded to the full field, so the overwrite covers exactly the placeholder and leaves the
        // text after it alone.
        std::string countText = std::to_string(count_);
        countText.resize(kCountField, ' ');
        file_.Write("};\n");
        file_.WriteAt(countAt_, countText.data(), countText.size());
    }
    file_.Write("\n#endif\n");
    file_.Commit();
}
