#include "core/pages/PagePacker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FOLIMAR_PACK_AVX2 1
#endif

#include "core/base/Exceptions.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"
#include "core/i18n/Tr.h"

namespace {

// The rows of a page as bytes of 1 (paper) and 0 (ink). A one-bit page's rows already are; a
// four-bit page's paper is the index of its brush colour, and its rows are mapped one by one.
class PaperRows {
public:
    explicit PaperRows(const TBitmap& page)
        : page_(page),
          oneBit_(page.PixelFormat() == TPixelFormat::pf1bit),
          paperValue_(oneBit_ ? 1 : page.IndexOf(page.Canvas().Brush().Color)) {}

    const std::uint8_t* Row(int y) {
        const std::uint8_t* pixels = page_.ScanLine(y);
        if (oneBit_) return pixels;
        mapped_.resize(static_cast<std::size_t>(page_.Width()));
        for (std::size_t x = 0; x < mapped_.size(); ++x) mapped_[x] = pixels[x] == paperValue_ ? 1 : 0;
        return mapped_.data();
    }
    // The value a paper pixel has in the page's own rows.
    std::uint8_t PaperValue() const { return paperValue_; }

private:
    const TBitmap& page_;
    bool oneBit_;
    std::uint8_t paperValue_;
    std::vector<std::uint8_t> mapped_;
};

// Eight bytes of 0 or 1 into one byte in a single multiply: every byte's bit lands in its own
// place of the top byte, and no two partial products meet.
std::uint64_t LoadEight(const std::uint8_t* bytes) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes, 8);
    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
    return eight & 0x0101010101010101ULL;
}

std::uint8_t PackMsbFirst(const std::uint8_t* bytes) {
    return static_cast<std::uint8_t>((LoadEight(bytes) * 0x8040201008040201ULL) >> 56);
}

std::uint8_t PackLsbFirst(const std::uint8_t* bytes) {
    return static_cast<std::uint8_t>((LoadEight(bytes) * 0x0102040810204080ULL) >> 56);
}

#if defined(FOLIMAR_PACK_AVX2)
// Thirty-two pixels at a time where the processor has AVX2 (as good as every x86-64 machine of
// the last ten years): each byte compared with the paper's value and the results gathered by
// movemask, which puts the leftmost pixel in the low bit, as h-lsb wants; for h-msb the pixels
// of each byte are put in reverse order first. It reads a page's own pixels, of one bit or four,
// so no row is mapped first, and packs the whole page in one call. A row's last pixels are read
// 32 at once too where the page goes on after them (their bits are masked off); only the last
// row's are copied out first.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t PaperBits(__m256i chunk, __m256i paper,
                                                                              bool msbFirst,
                                                                              std::uint32_t flip) {
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    if (msbFirst) chunk = _mm256_shuffle_epi8(chunk, reverse);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(chunk, paper))) ^ flip;
}

__attribute__((target("avx2"))) void PackRowsAvx2(const std::uint8_t* pixels, int width, int height,
                                                  bool msbFirst, std::uint32_t flip, std::uint8_t paperValue,
                                                  std::uint8_t tailMask, std::uint8_t* out) {
    const __m256i paper = _mm256_set1_epi8(static_cast<char>(paperValue));
    const std::size_t stride = static_cast<std::size_t>(width);
    const std::size_t rowBytes = (stride + 7) / 8;
    const std::uint8_t* end = pixels + stride * static_cast<std::size_t>(height);
    const int rest = width % 32;
    for (int y = 0; y < height; ++y, out += rowBytes) {
        const std::uint8_t* row = pixels + stride * static_cast<std::size_t>(y);
        int x = 0;
        for (; x + 32 <= width; x += 32) {
            const std::uint32_t bits = PaperBits(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x)), paper, msbFirst, flip);
            // x86 is little-endian: the low byte, pixels x to x + 7, comes first.
            std::memcpy(out + x / 8, &bits, 4);
        }
        if (rest == 0) continue;
        __m256i chunk;
        if (end - (row + x) >= 32) {
            chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        } else {
            alignas(32) std::uint8_t last[32] = {};
            std::memcpy(last, row + x, static_cast<std::size_t>(rest));
            chunk = _mm256_load_si256(reinterpret_cast<const __m256i*>(last));
        }
        const std::uint32_t bits = PaperBits(chunk, paper, msbFirst, flip);
        const std::size_t bytes = static_cast<std::size_t>(rest + 7) / 8;
        std::memcpy(out + x / 8, &bits, bytes);
        if (rest % 8 != 0) out[x / 8 + bytes - 1] &= tailMask;
    }
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

// A band of eight rows of a four-level page into XTH's two planes, 32 columns at a time: byte x
// of top and low is column x's, row r in bit 7 - r. The top plane's bit is set where the
// brightness's low bit is clear, the low plane's where its top bit is; a byte's bit shifted
// within its 16-bit lane never reaches the other byte's. Returns the columns done.
__attribute__((target("avx2"))) int XthBandAvx2(const std::uint8_t* const rows[8], int width,
                                                std::uint8_t* top, std::uint8_t* low) {
    const __m256i one = _mm256_set1_epi8(1);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i topBits = _mm256_setzero_si256();
        __m256i lowBits = _mm256_setzero_si256();
        for (int r = 0; r < 8; ++r) {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[r] + x));
            topBits = _mm256_or_si256(topBits, _mm256_slli_epi16(_mm256_andnot_si256(pixels, one), 7 - r));
            lowBits = _mm256_or_si256(
                lowBits, _mm256_slli_epi16(_mm256_andnot_si256(_mm256_srli_epi16(pixels, 1), one), 7 - r));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + x), topBits);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(low + x), lowBits);
    }
    return x;
}
#endif

// XTH's values run 0 white, 1 dark grey, 2 light grey, 3 black: ink levels 1 and 2 swap.
constexpr std::array<std::uint8_t, 4> kXthValue{0, 2, 1, 3};

// Transposes the 8 x 8 bytes of eight words: byte j of word c becomes byte c of word j.
void TransposeBytes(std::uint64_t (&a)[8]) {
    const auto swap = [&a](int j, int k, int shift, std::uint64_t mask) {
        const std::uint64_t t = ((a[j] >> shift) ^ a[k]) & mask;
        a[j] ^= t << shift;
        a[k] ^= t;
    };
    for (int j = 0; j < 4; ++j) swap(j, j + 4, 32, 0x00000000FFFFFFFFULL);
    for (const int j : {0, 1, 4, 5}) swap(j, j + 2, 16, 0x0000FFFF0000FFFFULL);
    for (const int j : {0, 2, 4, 6}) swap(j, j + 1, 8, 0x00FF00FF00FF00FFULL);
}

// The XTH planes of a page of four levels. A pixel's byte is its brightness b, and XTH's value
// of it has the top bit set where b's low bit is clear and the low bit set where b's top bit is
// clear: the bits of a band's eight rows, shifted into place within their bytes, make the plane
// bytes of eight columns at once (32 where the processor has AVX2). Eight bands are made into
// rows of column bytes first, then turned so that each column's eight bytes go out at once.
void PackXthPlanesOfFourLevels(const TBitmap& page, std::uint8_t* out) {
    const int width = page.Width();
    const int height = page.Height();
    const auto bands = static_cast<std::size_t>((height + 7) / 8);
    const std::size_t planeBytes = static_cast<std::size_t>(width) * bands;
    constexpr std::uint64_t kLow = 0x0101010101010101ULL;
    // Rows past the page's last read as paper, and so do the columns past its right edge.
    std::vector<std::uint8_t> paperRow(static_cast<std::size_t>(width) + 8, 3);
    // Eight bands of column bytes for each plane; a row reaches 8 bytes past the page's width.
    const std::size_t stride = static_cast<std::size_t>(width) + 8;
    std::vector<std::uint8_t> staged(2 * 8 * stride, 0);
    for (std::size_t first = 0; first < bands; first += 8) {
        const std::size_t count = std::min<std::size_t>(8, bands - first);
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t band = first + j;
            const std::uint8_t* rows[8];
            for (int r = 0; r < 8; ++r) {
                const int y = static_cast<int>(band * 8) + r;
                rows[r] = y < height ? page.ScanLine(y) : paperRow.data();
            }
            std::uint8_t* top = staged.data() + j * stride;
            std::uint8_t* low = staged.data() + (8 + j) * stride;
            int x = 0;
#if defined(FOLIMAR_PACK_AVX2)
            if (kHasAvx2) x = XthBandAvx2(rows, width, top, low);
#endif
            for (; x < width; x += 8) {
                const int columns = std::min(8, width - x);
                std::uint64_t topBits = 0;
                std::uint64_t lowBits = 0;
                for (int r = 0; r < 8; ++r) {
                    std::uint64_t eight = 0x0303030303030303ULL;
                    std::memcpy(&eight, rows[r] + x, static_cast<std::size_t>(columns));
                    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
                    const std::uint64_t clear = ~eight;
                    topBits |= (clear & kLow) << (7 - r);
                    lowBits |= ((clear >> 1) & kLow) << (7 - r);
                }
                for (int k = 0; k < columns; ++k) {
                    top[x + k] = static_cast<std::uint8_t>(topBits >> (8 * k));
                    low[x + k] = static_cast<std::uint8_t>(lowBits >> (8 * k));
                }
            }
        }
        for (int plane = 0; plane < 2; ++plane) {
            const std::uint8_t* rowsOfBands = staged.data() + static_cast<std::size_t>(plane) * 8 * stride;
            std::uint8_t* planeOut = out + static_cast<std::size_t>(plane) * planeBytes;
            for (int x = 0; x < width; x += 8) {
                std::uint64_t words[8];
                for (std::size_t j = 0; j < 8; ++j) std::memcpy(&words[j], rowsOfBands + j * stride + x, 8);
                if constexpr (std::endian::native == std::endian::big)
                    for (std::uint64_t& word : words) word = __builtin_bswap64(word);
                TransposeBytes(words);
                for (int k = 0; k < std::min(8, width - x); ++k) {
                    std::uint64_t column = words[k];
                    if constexpr (std::endian::native == std::endian::big) column = __builtin_bswap64(column);
                    std::uint8_t* at = planeOut + static_cast<std::size_t>(width - 1 - x - k) * bands + first;
                    if (count == 8)
                        std::memcpy(at, &column, 8);
                    else
                        std::memcpy(at, &column, count);
                }
            }
        }
    }
}

void PackPlanes(const TBitmap& page, int depth, const std::array<std::uint8_t, 256>& values,
                std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(page.Width());
    const auto bands = static_cast<std::size_t>((page.Height() + 7) / 8);
    const std::size_t planeBytes = width * bands;
    for (int y = 0; y < page.Height(); ++y) {
        const std::uint8_t* row = page.ScanLine(y);
        const auto band = static_cast<std::size_t>(y / 8);
        const auto bit = static_cast<std::uint8_t>(0x80 >> (y % 8));
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t value = values[row[x]];
            const std::size_t at = (width - 1 - x) * bands + band;
            for (int plane = 0; plane < depth; ++plane)
                if ((value >> (depth - 1 - plane)) & 1)
                    out[static_cast<std::size_t>(plane) * planeBytes + at] |= bit;
        }
    }
}

// The rows of a page at kDepth bits a pixel, each pixel its value in the table: whole bytes of
// 8 / kDepth pixels, the leftmost in the top bits (kMsbFirst) or the low bits, then the part-used
// last byte of the row.
template <int kDepth, bool kMsbFirst>
void PackLevelRows(const TBitmap& page, const std::array<std::uint8_t, 256>& values, std::uint8_t* out) {
    constexpr int kPerByte = 8 / kDepth;
    const auto shift = [](int k) { return kMsbFirst ? 8 - kDepth * (k + 1) : kDepth * k; };
    const int whole = page.Width() / kPerByte;
    const int rest = page.Width() - whole * kPerByte;
    const std::size_t rowBytes = PackedPageBytes(page.Width(), 1, ByteOrder::hMsb, kDepth);
    for (int y = 0; y < page.Height(); ++y, out += rowBytes) {
        const std::uint8_t* row = page.ScanLine(y);
        for (int b = 0; b < whole; ++b, row += kPerByte) {
            unsigned byte = 0;
            for (int k = 0; k < kPerByte; ++k) byte |= static_cast<unsigned>(values[row[k]]) << shift(k);
            out[b] = static_cast<std::uint8_t>(byte);
        }
        for (int k = 0; k < rest; ++k) out[whole] |= static_cast<std::uint8_t>(values[row[k]] << shift(k));
    }
}

}  // namespace

std::array<std::uint8_t, 256> PageInkLevels(const TBitmap& page, int depth) {
    depth = depth == 2 || depth == 4 ? depth : 1;
    std::array<std::uint8_t, 256> levels{};
    const int top = (1 << depth) - 1;
    if (page.PixelFormat() == TPixelFormat::pfGrey && depth > 1) {
        const int paper = page.GreyLevels() - 1;
        for (int value = 0; value <= paper; ++value)
            levels[static_cast<std::size_t>(value)] =
                static_cast<std::uint8_t>(((paper - value) * top + paper / 2) / paper);
        return levels;
    }
    // One bit, as PackPage reads any page: what is not paper is ink.
    levels.fill(static_cast<std::uint8_t>(top));
    levels[page.PixelFormat() == TPixelFormat::pf1bit ? 1 : page.IndexOf(page.Canvas().Brush().Color)] = 0;
    return levels;
}

constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (value & (1 << bit)) reversed |= 0x80 >> bit;
        table[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(reversed);
    }
    return table;
}();

// The XTH planes of a page of ink and paper only, at any depth: every plane holds the same
// bits, since ink is the top level and paper 0 (XTH's 3 and 0 too). The v-lsb bands (a byte a
// column of 8 rows, top pixel in the low bit) are a plane's bytes already, only stored band
// after band from the left instead of column after column from the right, the bits reversed.
void PackXthPlanesOfInkAndPaper(const TBitmap& page, int depth, bool setBitIsInk, std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(page.Width());
    const auto bands = static_cast<std::size_t>((page.Height() + 7) / 8);
    const std::size_t planeBytes = width * bands;
    const std::vector<std::uint8_t> packed = PackPage(page, ByteOrder::vLsb, setBitIsInk);
    for (std::size_t band = 0; band < bands; ++band) {
        const std::uint8_t* row = packed.data() + band * width;
        for (std::size_t x = 0; x < width; ++x) out[(width - 1 - x) * bands + band] = kReversedBits[row[x]];
    }
    for (int plane = 1; plane < depth; ++plane)
        std::memcpy(out + static_cast<std::size_t>(plane) * planeBytes, out, planeBytes);
}

std::size_t PackedPageBytes(int width, int height, ByteOrder order, int depth) {
    const auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
    const auto h = static_cast<std::size_t>(height < 0 ? 0 : height);
    const auto bits = static_cast<std::size_t>(depth == 2 || depth == 4 ? depth : 1);
    if (order == ByteOrder::vLsb) return w * ((h + 7) / 8);
    if (order == ByteOrder::xth) return w * ((h + 7) / 8) * bits;
    return (w * bits + 7) / 8 * h;
}

void PackPage(const TBitmap& page, ByteOrder order, bool setBitIsInk, std::uint8_t* out) {
    if (order == ByteOrder::xth) return PackLevels(page, 1, order, setBitIsInk, out);
    const int width = page.Width();
    const int height = page.Height();
    std::memset(out, 0, PackedPageBytes(width, height, order));
    if (page.Empty()) return;
    PaperRows rows(page);

    if (order == ByteOrder::vLsb) {
        const std::uint8_t flip = setBitIsInk ? 1 : 0;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = rows.Row(y);
            std::uint8_t* band = out + static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(width);
            const int shift = y % 8;
            for (int x = 0; x < width; ++x) band[x] |= static_cast<std::uint8_t>((row[x] ^ flip) << shift);
        }
        return;
    }

    const bool msbFirst = order == ByteOrder::hMsb;
    const std::uint8_t flip = setBitIsInk ? 0xFF : 0x00;
    const int rest = width % 8;
    const std::uint8_t tailMask = rest == 0  ? 0
                                  : msbFirst ? static_cast<std::uint8_t>(0xFF << (8 - rest))
                                             : static_cast<std::uint8_t>((1u << rest) - 1);
#if defined(FOLIMAR_PACK_AVX2)
    if (kHasAvx2) {
        PackRowsAvx2(page.ScanLine(0), width, height, msbFirst, flip * 0x01010101u, rows.PaperValue(),
                     tailMask, out);
        return;
    }
#endif
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    for (int y = 0; y < height; ++y, out += rowBytes) {
        int x = 0;
        const std::uint8_t* row = rows.Row(y);
        for (; x + 8 <= width; x += 8)
            out[x / 8] =
                static_cast<std::uint8_t>((msbFirst ? PackMsbFirst(row + x) : PackLsbFirst(row + x)) ^ flip);
        if (rest == 0) continue;
        // Bit by bit: a copy into eight bytes read back as one word would stall on the store.
        unsigned tail = 0;
        for (int i = 0; i < rest; ++i) tail |= (row[x + i] & 1u) << (msbFirst ? 7 - i : i);
        out[x / 8] = static_cast<std::uint8_t>((tail ^ flip) & tailMask);
    }
}

std::vector<std::uint8_t> PackPage(const TBitmap& page, ByteOrder order, bool setBitIsInk) {
    std::vector<std::uint8_t> bytes(PackedPageBytes(page.Width(), page.Height(), order));
    PackPage(page, order, setBitIsInk, bytes.data());
    return bytes;
}

void PackLevels(const TBitmap& page, int depth, ByteOrder order, bool setBitIsInk, std::uint8_t* out) {
    if (depth != 2 && depth != 4) depth = 1;
    if (depth == 1 && order != ByteOrder::xth) return PackPage(page, order, setBitIsInk, out);
    if (order == ByteOrder::vLsb) throw EStreamError(Tr("The v-lsb byte order holds one bit a pixel only"));
    // At one bit any page is ink and paper, as PackPage reads it.
    if (order == ByteOrder::xth && (depth == 1 || page.PixelFormat() != TPixelFormat::pfGrey))
        return PackXthPlanesOfInkAndPaper(page, depth, setBitIsInk, out);
    // The XTCH book's pages: every byte is written.
    if (order == ByteOrder::xth && depth == 2 && setBitIsInk && page.GreyLevels() == 4)
        return PackXthPlanesOfFourLevels(page, out);
    std::memset(out, 0, PackedPageBytes(page.Width(), page.Height(), order, depth));
    if (page.Empty()) return;
    const int top = (1 << depth) - 1;
    std::array<std::uint8_t, 256> values = PageInkLevels(page, depth);
    for (std::uint8_t& value : values) {
        if (!setBitIsInk) value = static_cast<std::uint8_t>(top - value);
        if (order == ByteOrder::xth && depth == 2) value = kXthValue[value];
    }
    if (order == ByteOrder::xth) return PackPlanes(page, depth, values, out);

    const bool msbFirst = order == ByteOrder::hMsb;
    if (depth == 2)
        msbFirst ? PackLevelRows<2, true>(page, values, out) : PackLevelRows<2, false>(page, values, out);
    else
        msbFirst ? PackLevelRows<4, true>(page, values, out) : PackLevelRows<4, false>(page, values, out);
}

std::vector<std::uint8_t> PackLevels(const TBitmap& page, int depth, ByteOrder order, bool setBitIsInk) {
    std::vector<std::uint8_t> bytes(PackedPageBytes(page.Width(), page.Height(), order, depth));
    PackLevels(page, depth, order, setBitIsInk, bytes.data());
    return bytes;
}
