#include "core/gfx/FontFace.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/gfx/FontResolver.h"
#include "core/gfx/FreeTypeFace.h"
#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"
#include "core/text/CodePage.h"

namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The classic dialog font ships with Wine's fonts, in a folder fontconfig does not list.
constexpr const char* kSansSerifName = "MS Sans Serif";
constexpr const char* kSansSerifFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";
// Faces used lately stay loaded even when no font holds them, so that a page run that copies
// its font for every page does not load the face again each time.
constexpr std::size_t kKeptFaces = 16;

int PixelSizeFor(int height) {
    const long long pixels = height == 0 ? 11 : height < 0 ? -static_cast<long long>(height) : height;
    return static_cast<int>(std::clamp(pixels, 1LL, 1024LL));
}

std::shared_ptr<const FontFace> LoadFamily(const std::string& family, const FontRequest& request) {
    const std::optional<FontFile> file =
        FontResolver::Match(family, (request.style & fsBold) != 0, (request.style & fsItalic) != 0,
                            PixelSizeFor(request.height), request.pitch == TFontPitch::fpFixed);
    if (!file) return nullptr;
    return FreeTypeFace::Load(file->path, file->index, request);
}

std::shared_ptr<const FontFace> Resolve(const FontRequest& request) {
    std::shared_ptr<const FontFace> face;
    if (request.name.find('/') != std::string::npos) {
        face = FreeTypeFace::Load(request.name, 0, request);
    } else if (EqualIgnoringAsciiCase(request.name, kSansSerifName)) {
        face = FreeTypeFace::Load(kSansSerifFile, 0, request);
    } else {
        face = LoadFamily(request.name, request);
    }
    if (!face) face = LoadFamily(kFallbackFamily, request);
    if (!face) face = FreeTypeFace::Load(kFallbackFile, 0, request);
    if (!face)
        throw Exception(Tr("Cannot load the font \"%1\" or any font to stand in for it", {request.name}));
    return face;
}

// The code page is part of the key: for the default charset it follows the system code page,
// which may change while faces are cached.
struct FaceKey {
    FontRequest request;
    int codePage = 0;

    bool operator==(const FaceKey&) const = default;
};

struct FaceCache {
    // Every face still in use by someone, so that equal requests share one face.
    std::vector<std::pair<FaceKey, std::weak_ptr<const FontFace>>> live;
    // The most recently asked for faces, newest first.
    std::deque<std::shared_ptr<const FontFace>> kept;
};

// One cache a thread: a face renders its glyphs lazily and FreeType faces must not be used from
// two threads at once, so threads that lay out books side by side each load their own faces.
FaceCache& Cache() {
    thread_local FaceCache cache;
    return cache;
}

void Keep(FaceCache& cache, const std::shared_ptr<const FontFace>& face) {
    const auto found = std::find(cache.kept.begin(), cache.kept.end(), face);
    if (found != cache.kept.end()) cache.kept.erase(found);
    cache.kept.push_front(face);
    if (cache.kept.size() > kKeptFaces) cache.kept.pop_back();
}

}  // namespace

void GlyphImage::FindInk() {
    shadeWords.clear();
    if (fullInk > 1) {
        shadeWords.assign(static_cast<std::size_t>(WordsPerRow()) * static_cast<std::size_t>(height),
                          fullInk * 0x0101010101010101ULL);
        auto* shades = reinterpret_cast<std::uint8_t*>(shadeWords.data());
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                shades[static_cast<std::size_t>(row) * WordsPerRow() * 8 + column] =
                    static_cast<std::uint8_t>(
                        fullInk -
                        mask[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + column]);
    }
    spans.clear();
    inkWords.assign(static_cast<std::size_t>(WordsPerRow()) * static_cast<std::size_t>(height), 0);
    // Seen as bytes, a word's byte k is its pixel k, whatever the machine's byte order.
    auto* inkBytes = reinterpret_cast<std::uint8_t*>(inkWords.data());
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line =
            mask.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        std::uint8_t* bytes =
            inkBytes + static_cast<std::size_t>(row) * static_cast<std::size_t>(WordsPerRow()) * 8;
        for (int column = 0; column < width; ++column) bytes[column] = line[column] ? 0xFF : 0x00;
        for (int column = 0; column < width;) {
            if (!line[column]) {
                ++column;
                continue;
            }
            const int begin = column;
            while (column < width && line[column]) ++column;
            spans.push_back({row, begin, column});
        }
    }
}

std::shared_ptr<const FontFace> FontFace::Find(const FontRequest& request) {
    FaceCache& cache = Cache();
    const FaceKey wanted{request, CodePageForCharset(request.charset)};
    std::erase_if(cache.live, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& [key, weak] : cache.live) {
        if (key == wanted) {
            std::shared_ptr<const FontFace> face = weak.lock();
            Keep(cache, face);
            return face;
        }
    }
    std::shared_ptr<const FontFace> face = Resolve(request);
    cache.live.emplace_back(wanted, face);
    Keep(cache, face);
    return face;
}
