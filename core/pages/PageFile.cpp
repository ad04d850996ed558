#include "core/pages/PageFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/base/Exceptions.h"
#include "core/base/FileDescriptor.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/Canvas.h"

namespace {

constexpr std::size_t kHeaderSize = 62;

void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

// Which palette indexes become bit 1 (white).
std::array<std::uint8_t, 256> WhiteIndexes(const TBitmap& bmp) {
    std::array<std::uint8_t, 256> white{};
    if (bmp.PixelFormat() == TPixelFormat::pf1bit) {
        white[1] = 1;
    } else {
        white[bmp.IndexOf(bmp.Canvas().Brush().Color)] = 1;
    }
    return white;
}

std::uint8_t PackEight(const std::uint8_t* pixels) {
    std::uint64_t eight;
    std::memcpy(&eight, pixels, 8);
    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
    eight &= 0x0101010101010101ULL;
    return static_cast<std::uint8_t>((eight * 0x8040201008040201ULL) >> 56);
}

}  // namespace

std::string PageFileName(const std::string& prefix, std::int64_t numPage) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%05" PRId64 ".bmp", numPage);
    return prefix + digits;
}

std::string PageFilePath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::vector<std::uint8_t> EncodePageFile(const TBitmap& bmp) {
    const auto width = static_cast<std::uint32_t>(bmp.Width());
    const auto height = static_cast<std::uint32_t>(bmp.Height());
    const std::uint32_t stride = (width + 31) / 32 * 4;
    const std::uint32_t imageSize = stride * height;

    std::vector<std::uint8_t> file(kHeaderSize + imageSize, 0);
    std::uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, static_cast<std::uint32_t>(kHeaderSize) + imageSize);
    Put32(h + 10, kHeaderSize);
    Put32(h + 14, 40);
    Put32(h + 18, width);
    Put32(h + 22, height);
    Put16(h + 26, 1);
    Put16(h + 28, 1);
    Put32(h + 34, imageSize);
    Put32(h + 46, 2);
    Put32(h + 50, 2);
    // Colour 0 stays 00 00 00 00 (black); colour 1 is white.
    h[58] = h[59] = h[60] = 0xFF;

    // Pixels as bytes of 0 or 1 are packed eight at once: the multiply moves byte i of the
    // little-endian word to bit 7 - i of its top byte. A one-bit bitmap's pixels already are
    // 0 or 1; others go through the table first.
    const bool oneBit = bmp.PixelFormat() == TPixelFormat::pf1bit;
    const auto white = WhiteIndexes(bmp);
    const std::uint32_t whole = width / 8;
    std::vector<std::uint8_t> mapped(oneBit ? 0 : width);
    std::uint8_t* row = file.data() + kHeaderSize;
    for (std::uint32_t y = height; y-- > 0; row += stride) {
        const std::uint8_t* pixels = bmp.ScanLine(static_cast<int>(y));
        if (!oneBit) {
            for (std::uint32_t x = 0; x < width; ++x) mapped[x] = white[pixels[x]];
            pixels = mapped.data();
        }
        std::uint8_t tail[8] = {};
        for (std::uint32_t i = 0; i <= whole; ++i) {
            const std::uint8_t* eight = pixels + i * 8;
            if (i == whole) {
                if (width % 8 == 0) break;
                std::memcpy(tail, eight, width % 8);
                eight = tail;
            }
            row[i] = PackEight(eight);
        }
    }
    return file;
}

void SavePageFile(const TBitmap& bmp, const std::string& path) {
    WritePageFile(EncodePageFile(bmp), path);
}

void WritePageFile(const std::vector<std::uint8_t>& file, const std::string& path) {
    FileDescriptor fd;
    do {
        fd = FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    } while (!fd.Valid() && errno == EINTR);
    if (!fd.Valid()) throw EFCreateError(path, errno);

    // One write call in the normal case; the loop only picks up after a signal or a short write.
    std::size_t done = 0;
    int error = 0;
    while (done < file.size()) {
        const ssize_t n = ::write(fd.Get(), file.data() + done, file.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing and says nothing has met a full device.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!fd.Close() && error == 0) error = errno;
    if (error != 0) {
        // A truncated page would pass for a good one; leave none behind.
        ::unlink(path.c_str());
        throw EWriteError(path, error);
    }
}
