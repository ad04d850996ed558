#include "core/gfx/FreeTypeFace.h"

#include FT_BITMAP_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "core/text/CodePage.h"

// The FreeType library of the calling thread: a library may not load faces from two threads at
// once, and each thread keeps faces of its own (see FontFace). Every face holds a reference, so
// the library is released after the last face whatever order statics are destroyed in at exit.
class FreeTypeLibrary {
public:
    static std::shared_ptr<FreeTypeLibrary> Instance() {
        thread_local const std::shared_ptr<FreeTypeLibrary> instance = Create();
        return instance;
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library Get() const { return library_; }

private:
    explicit FreeTypeLibrary(FT_Library library) : library_(library) {}
    static std::shared_ptr<FreeTypeLibrary> Create() {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return nullptr;
        return std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary(library));
    }

    FT_Library library_;
};

namespace {

// Anti-aliased rendering under the standard hinting: light hinting only snaps heights, which
// keeps the shapes the grey edges are there to show.
constexpr FT_Int32 kStandardGreyHinting = FT_LOAD_TARGET_LIGHT;

// Height 0 asks for the default size, the one a new font starts with.
constexpr long long kDefaultHeight = -11;
// A page is at most 160 pixels high anyway.
constexpr long long kMaxPixels = 1024;
// Up to this em size the font's own hints give the crispest one-bit glyphs; above it the
// auto-hinter does better on most fonts.
constexpr long long kOwnHintingUpTo = 12;

int RoundDiv(long long a, long long b) {
    return static_cast<int>((2 * a + b) / (2 * b));
}
int CeilPixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}
int RoundPixels(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}
long long FloorDiv(long long a, long long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

const TT_OS2* WindowsMetrics(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 != nullptr && os2->version != 0xFFFF ? os2 : nullptr;
}

struct StrikeMetrics {
    int ascent = 0;
    int descent = 0;
};

// The metrics of the selected strike.
StrikeMetrics CurrentStrike(FT_Face face, int strike) {
    StrikeMetrics metrics{CeilPixels(face->size->metrics.ascender),
                          CeilPixels(-face->size->metrics.descender)};
    if (metrics.ascent + metrics.descent <= 0) metrics = {face->available_sizes[strike].height, 0};
    return metrics;
}

// Owns a bitmap converted by FreeType.
class ConvertedBitmap {
public:
    explicit ConvertedBitmap(FT_Library library) : library_(library) { FT_Bitmap_Init(&bitmap_); }
    ~ConvertedBitmap() { FT_Bitmap_Done(library_, &bitmap_); }
    ConvertedBitmap(const ConvertedBitmap&) = delete;
    ConvertedBitmap& operator=(const ConvertedBitmap&) = delete;
    FT_Bitmap* Get() { return &bitmap_; }

private:
    FT_Library library_;
    FT_Bitmap bitmap_;
};

GlyphImage BlankImage(int left, int top, int width, int height) {
    GlyphImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.mask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return image;
}

// Windows draws a synthetic bold bitmap glyph a second time one pixel to the right.
void Widen(GlyphImage& image) {
    if (image.width == 0 || image.height == 0) return;
    GlyphImage wide = BlankImage(image.left, image.top, image.width + 1, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!image.mask[static_cast<std::size_t>(y) * image.width + x]) continue;
            const std::size_t at = static_cast<std::size_t>(y) * wide.width + x;
            wide.mask[at] = 1;
            wide.mask[at + 1] = 1;
        }
    }
    image = std::move(wide);
}

// Slants a bitmap glyph a pixel to the right every four rows above the baseline (and to the
// left below it); the advance stays, as with Windows' synthetic italic.
void Shear(GlyphImage& image, int ascent) {
    if (image.width == 0 || image.height == 0) return;
    auto shift = [&](int row) { return FloorDiv(ascent - 1 - (image.top + row), 4); };
    const long long low = std::min(shift(0), shift(image.height - 1));
    const long long high = std::max(shift(0), shift(image.height - 1));
    GlyphImage slanted = BlankImage(static_cast<int>(image.left + low), image.top,
                                    static_cast<int>(image.width + high - low), image.height);
    for (int y = 0; y < image.height; ++y) {
        const auto offset = static_cast<std::size_t>(shift(y) - low);
        std::copy_n(image.mask.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                    slanted.mask.begin() + static_cast<std::ptrdiff_t>(y * slanted.width + offset));
    }
    image = std::move(slanted);
}

// Paints rows top to top + height - 1 across the advance in full ink, growing the image to hold
// them.
void AddLine(GlyphImage& image, int top, int height, int advance, std::uint8_t ink) {
    if (height <= 0 || advance <= 0) return;
    int left = 0;
    int right = advance;
    int bottom = top + height;
    const bool hasInk = image.width > 0 && image.height > 0;
    int outTop = top;
    if (hasInk) {
        left = std::min(left, image.left);
        right = std::max(right, image.left + image.width);
        outTop = std::min(top, image.top);
        bottom = std::max(bottom, image.top + image.height);
    }
    GlyphImage out = BlankImage(left, outTop, right - left, bottom - outTop);
    auto at = [&](int x, int y) {
        return static_cast<std::size_t>(y - out.top) * out.width + static_cast<std::size_t>(x - out.left);
    };
    if (hasInk) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                out.mask[at(image.left + x, image.top + y)] =
                    image.mask[static_cast<std::size_t>(y) * image.width + x];
            }
        }
    }
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < advance; ++x) out.mask[at(x, y)] = ink;
    }
    image = std::move(out);
}

}  // namespace

FreeTypeFace::FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, std::string path)
    : library_(std::move(library)), path_(std::move(path)) {}

FreeTypeFace::~FreeTypeFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
}

bool FreeTypeFace::DrawsGreekForLatin(const std::string& path, int index) {
    const std::shared_ptr<FreeTypeLibrary> library = FreeTypeLibrary::Instance();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library->Get(), path.c_str(), index, &face) != 0) return false;
    // Only the glyphs' own names tell: the character map and fontconfig's character set both say
    // Latin. A face without names is taken at its word.
    bool greek = false;
    if (FT_HAS_GLYPH_NAMES(face) && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        for (const auto& [latin, name] : {std::pair<char32_t, const char*>{U'a', "alpha"}, {U'A', "Alpha"}}) {
            const FT_UInt glyph = FT_Get_Char_Index(face, latin);
            char glyphName[64] = {};
            if (glyph != 0 && FT_Get_Glyph_Name(face, glyph, glyphName, sizeof glyphName) == 0 &&
                std::string_view(glyphName) == name)
                greek = true;
        }
    }
    FT_Done_Face(face);
    return greek;
}

std::shared_ptr<const FreeTypeFace> FreeTypeFace::Load(const std::string& path, int index,
                                                       const FontRequest& request) {
    std::shared_ptr<FreeTypeLibrary> library = FreeTypeLibrary::Instance();
    if (!library) return nullptr;
    std::shared_ptr<FreeTypeFace> face(new FreeTypeFace(library, path));
    FT_Face loaded = nullptr;
    if (FT_New_Face(library->Get(), path.c_str(), index, &loaded) != 0) return nullptr;
    face->face_ = loaded;
    face->request_ = request;
    const GlyphRendering& rendering = request.rendering;
    if (rendering.levels > 2) face->inkLevels_ = InkLevels(rendering.levels, rendering.gamma);
    if (!face->SetSize(request.height)) return nullptr;
    face->SetStyle(request.style);
    face->SetLines(request.style);
    face->MapBytes(request.charset);
    face->MeasureBytes();
    return face;
}

long long FreeTypeFace::WantedHeight(int height) {
    return height == 0 ? kDefaultHeight : height;
}

long long FreeTypeFace::DrawnPixels(long long pixels) {
    return std::clamp(pixels, 1LL, kMaxPixels);
}

bool FreeTypeFace::SetSize(int height) {
    const long long wanted = WantedHeight(height);
    if (FT_IS_SCALABLE(face_)) return SetPixelSize(wanted);
    bitmapFont_ = true;
    return face_->num_fixed_sizes > 0 && SelectStrike(wanted);
}

// The strike nearest the request: a character height is compared with the strike's ascent, a
// cell height with its cell. Ties go to the smaller strike.
bool FreeTypeFace::SelectStrike(long long height) {
    int best = -1;
    long long bestDistance = 0;
    int bestCell = 0;
    for (int strike = 0; strike < face_->num_fixed_sizes; ++strike) {
        if (FT_Select_Size(face_, strike) != 0) continue;
        const StrikeMetrics metrics = CurrentStrike(face_, strike);
        const int cell = metrics.ascent + metrics.descent;
        const long long distance =
            height < 0 ? std::llabs(-height - metrics.ascent) : std::llabs(height - cell);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && cell < bestCell)) {
            best = strike;
            bestDistance = distance;
            bestCell = cell;
        }
    }
    if (best < 0 || FT_Select_Size(face_, best) != 0) return false;
    const StrikeMetrics metrics = CurrentStrike(face_, best);
    ascent_ = metrics.ascent;
    descent_ = metrics.descent;
    emPixels_ = std::max(1, static_cast<int>(face_->size->metrics.y_ppem));
    loadFlags_ = FT_LOAD_DEFAULT;
    return true;
}

bool FreeTypeFace::SetPixelSize(long long height) {
    const long long unitsPerEm = face_->units_per_EM;
    if (unitsPerEm <= 0) return false;
    const TT_OS2* os2 = WindowsMetrics(face_);
    const long long windowsCell =
        os2 != nullptr ? static_cast<long long>(os2->usWinAscent) + os2->usWinDescent : 0;

    long long em = -height;
    if (height > 0) {
        long long cellUnits = windowsCell > 0 ? windowsCell : face_->ascender - face_->descender;
        if (cellUnits <= 0) cellUnits = unitsPerEm;
        em = std::llround(static_cast<double>(height) * static_cast<double>(unitsPerEm) /
                          static_cast<double>(cellUnits));
    }
    em = DrawnPixels(em);
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em)) != 0) return false;
    emPixels_ = static_cast<int>(em);

    // Windows sizes the cell by the font's own Windows metrics, which can be a pixel smaller than
    // FreeType's rounded-out ascender and descender.
    if (windowsCell > 0) {
        ascent_ = RoundDiv(os2->usWinAscent * em, unitsPerEm);
        descent_ = RoundDiv(os2->usWinDescent * em, unitsPerEm);
    } else {
        ascent_ = CeilPixels(face_->size->metrics.ascender);
        descent_ = CeilPixels(-face_->size->metrics.descender);
    }
    if (ascent_ + descent_ <= 0) {
        ascent_ = emPixels_;
        descent_ = 0;
    }
    const GlyphRendering& rendering = request_.rendering;
    const bool grey = rendering.AntiAliased();
    switch (rendering.hinting) {
        case Hinting::standard:
            if (grey)
                loadFlags_ = kStandardGreyHinting;
            else
                loadFlags_ = em <= kOwnHintingUpTo ? FT_LOAD_TARGET_MONO
                                                   : FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO;
            break;
        case Hinting::none:
            loadFlags_ = FT_LOAD_NO_HINTING;
            break;
        case Hinting::light:
            loadFlags_ = FT_LOAD_TARGET_LIGHT;
            break;
        case Hinting::full:
            loadFlags_ = grey ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
            break;
    }
    return true;
}

void FreeTypeFace::SetStyle(TFontStyles style) {
    const TT_OS2* os2 = WindowsMetrics(face_);
    const bool faceBold =
        (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0 || (os2 != nullptr && os2->usWeightClass >= 600);
    const bool faceItalic = (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    syntheticBold_ = (style & fsBold) != 0 && !faceBold;
    syntheticItalic_ = (style & fsItalic) != 0 && !faceItalic;
}

// The underline sits below the baseline with a pixel of space (lower and thicker where an
// outline font says so); the strike-out crosses the middle of the lower-case letters, where the
// font's Windows metrics put it or a third of the ascent above the baseline. Both are kept
// inside the cell.
void FreeTypeFace::SetLines(TFontStyles style) {
    const int cell = CellHeight();
    const long long unitsPerEm = face_->units_per_EM;
    const bool scalable = !bitmapFont_ && unitsPerEm > 0;
    auto scaled = [&](long long units) { return RoundDiv(units * emPixels_, unitsPerEm); };
    auto clamped = [&](int top, int height) {
        height = std::clamp(height, 1, cell);
        return Line{std::clamp(top, 0, cell - height), height};
    };

    int thickness = 1;
    if (scalable && face_->underline_thickness > 0)
        thickness = std::max(1, scaled(face_->underline_thickness));
    if ((style & fsUnderline) != 0) {
        int offset = 1;
        if (scalable && face_->underline_position < 0) {
            offset = std::max(1, scaled(-face_->underline_position) - thickness / 2);
        }
        underline_ = clamped(ascent_ + offset, thickness);
    }
    if ((style & fsStrikeOut) != 0) {
        const TT_OS2* os2 = WindowsMetrics(face_);
        int top = ascent_ - std::max(1, (ascent_ + 1) / 3);
        int height = thickness;
        if (scalable && os2 != nullptr && os2->yStrikeoutSize > 0 && os2->yStrikeoutPosition > 0) {
            top = ascent_ - scaled(os2->yStrikeoutPosition);
            height = std::max(1, scaled(os2->yStrikeoutSize));
        }
        strikeOut_ = clamped(top, height);
    }
}

void FreeTypeFace::MapBytes(TFontCharset charset) {
    const std::array<char32_t, 256>& table = CodePageTable(CodePageForCharset(charset));
    const bool unicode = FT_Select_Charmap(face_, FT_ENCODING_UNICODE) == 0;
    unicodeMap_ = unicode;
    bool symbol = false;
    if (!unicode && face_->num_charmaps > 0 && FT_Set_Charmap(face_, face_->charmaps[0]) == 0) {
        symbol = face_->charmap->encoding == FT_ENCODING_MS_SYMBOL;
    }
    for (int byte = 0; byte < 256; ++byte) {
        FT_UInt index = 0;
        if (unicode) {
            if (table[byte] != kUndefinedChar) index = FT_Get_Char_Index(face_, table[byte]);
        } else if (face_->charmap != nullptr) {
            // A font without Unicode has its own byte encoding; symbol fonts keep theirs at U+F0xx.
            index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(byte));
            if (index == 0 && symbol) index = FT_Get_Char_Index(face_, 0xF000 + static_cast<FT_ULong>(byte));
        }
        glyphIndex_[byte] = index;
    }
}

void FreeTypeFace::MeasureBytes() {
    // What a byte without a glyph advances by: the font's default glyph, or the blank when that
    // one has no width.
    Advance missing = MeasureGlyph(0).value_or(Advance{});
    if (missing.plain == 0 && glyphIndex_[' '] != 0)
        missing = MeasureGlyph(glyphIndex_[' ']).value_or(Advance{});
    for (int byte = 0; byte < 256; ++byte) {
        std::optional<Advance> advance;
        if (glyphIndex_[byte] != 0) advance = MeasureGlyph(glyphIndex_[byte]);
        if (!advance) glyphIndex_[byte] = 0;
        advances_[byte] = advance.value_or(missing).styled;
    }
}

std::optional<FreeTypeFace::Advance> FreeTypeFace::MeasureGlyph(FT_UInt index) const {
    if (FT_Load_Glyph(face_, index, loadFlags_) != 0) return std::nullopt;
    FT_GlyphSlot slot = face_->glyph;
    Advance advance;
    advance.plain = std::max(0, RoundPixels(slot->advance.x));
    advance.styled = advance.plain;
    if (syntheticBold_) {
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_GlyphSlot_Embolden(slot);
            advance.styled = std::max(0, RoundPixels(slot->advance.x));
        } else {
            advance.styled = advance.plain + 1;
        }
    }
    return advance;
}

bool FreeTypeFace::RenderChar(char32_t ch, GlyphImage& image, int& advance) const {
    if (!unicodeMap_) return false;
    const FT_UInt index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(ch));
    if (index == 0) return false;
    const std::optional<Advance> measured = MeasureGlyph(index);
    if (!measured) return false;
    advance = measured->styled;
    image = RenderIndex(index, advance);
    return true;
}

GlyphImage FreeTypeFace::Render(std::uint8_t ch) const {
    return RenderIndex(glyphIndex_[ch], advances_[ch]);
}

GlyphImage FreeTypeFace::RenderIndex(FT_UInt index, int advance) const {
    GlyphImage image;
    if (index != 0 && FT_Load_Glyph(face_, index, loadFlags_) == 0) {
        FT_GlyphSlot slot = face_->glyph;
        const bool fromBitmap = slot->format == FT_GLYPH_FORMAT_BITMAP;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (syntheticItalic_) FT_GlyphSlot_Oblique(slot);
            if (syntheticBold_) FT_GlyphSlot_Embolden(slot);
        }
        const bool grey = request_.rendering.AntiAliased();
        if (fromBitmap || FT_Render_Glyph(slot, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
            image = SlotImage(!fromBitmap && grey);
            if (fromBitmap && syntheticItalic_) Shear(image, ascent_);
            if (fromBitmap && syntheticBold_) Widen(image);
            // A bitmap font's pixels are ink or none at any depth.
            if (fromBitmap && FullInk() > 1)
                for (std::uint8_t& pixel : image.mask) pixel = pixel ? FullInk() : 0;
        }
    }
    AddLine(image, underline_.top, underline_.height, advance, FullInk());
    AddLine(image, strikeOut_.top, strikeOut_.height, advance, FullInk());
    image.fullInk = FullInk();
    image.FindInk();
    return image;
}

std::uint8_t FreeTypeFace::FullInk() const {
    return static_cast<std::uint8_t>(std::max(request_.rendering.levels, 2) - 1);
}

GlyphImage FreeTypeFace::SlotImage(bool coverage) const {
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap* source = &slot->bitmap;
    if (source->width == 0 || source->rows == 0 || source->buffer == nullptr) return {};
    ConvertedBitmap converted(library_->Get());
    if (source->pixel_mode != FT_PIXEL_MODE_MONO && source->pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library_->Get(), source, converted.Get(), 1) != 0) return {};
        source = converted.Get();
    }
    const bool mono = source->pixel_mode == FT_PIXEL_MODE_MONO;
    const int threshold = std::max(1, source->num_grays / 2);

    GlyphImage image;
    image.left = slot->bitmap_left;
    image.top = ascent_ - slot->bitmap_top;
    image.width = static_cast<int>(source->width);
    image.height = static_cast<int>(source->rows);
    image.mask.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    const std::ptrdiff_t pitch = source->pitch;
    for (int y = 0; y < image.height; ++y) {
        // A negative pitch stores the rows bottom up.
        const std::ptrdiff_t row = pitch >= 0 ? y : image.height - 1 - y;
        const unsigned char* bits = source->buffer + row * (pitch >= 0 ? pitch : -pitch);
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t& pixel = image.mask[static_cast<std::size_t>(y) * image.width + x];
            if (mono) {
                pixel = (bits[x >> 3] >> (7 - (x & 7))) & 1;
            } else if (!coverage) {
                pixel = bits[x] >= threshold ? 1 : 0;
            } else if (request_.rendering.levels > 2) {
                pixel = inkLevels_[bits[x]];
            } else {
                pixel = bits[x] >= request_.rendering.threshold ? 1 : 0;
            }
        }
    }
    return image;
}
