/*
 * Sorts the installed fonts once by the main font's size, weight and slant, then walks that list
 * for each character asked. sorted_, loaded_ and failed_ share one index, so a font is loaded at
 * most once and an unusable one is not tried again. If no list could be built, sorted_ stays null
 * and Render gives null.
 */
#include "core/unicode/FallbackFonts.h"

#include <fontconfig/fontconfig.h>

#include "core/gfx/FreeTypeFace.h"

FallbackFonts::FallbackFonts(const FontFace& main) : request_(main.Request()), mainPath_(main.FilePath()) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return;
    const long long height = FreeTypeFace::WantedHeight(request_.height);
    const long long pixels = FreeTypeFace::DrawnPixels(height < 0 ? -height : height);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, static_cast<double>(pixels));
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        (request_.style & fsBold) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT,
                        (request_.style & fsItalic) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse keeps fonts whose characters earlier ones already cover; they still serve when
        // an earlier one fails to load or render.
        sorted_ = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    }
    FcPatternDestroy(pattern);
    if (sorted_ != nullptr) {
        loaded_.resize(static_cast<std::size_t>(sorted_->nfont));
        failed_.resize(static_cast<std::size_t>(sorted_->nfont));
    }
}

FallbackFonts::~FallbackFonts() {
    if (sorted_ != nullptr) FcFontSetDestroy(sorted_);
}

const FontFace* FallbackFonts::Render(char32_t ch, GlyphImage& image, int& advance) {
    if (sorted_ == nullptr) return nullptr;
    for (int k = 0; k < sorted_->nfont; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (failed_[at]) continue;
        FcPattern* font = sorted_->fonts[k];
        FcCharSet* chars = nullptr;
        // Asked before loading, so a font without ch is never opened for it.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, ch))
            continue;
        if (!loaded_[at]) {
            FcChar8* file = nullptr;
            int index = 0;
            // Only paths are compared, so other faces in the main font's file are passed over too.
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr ||
                mainPath_ == reinterpret_cast<const char*>(file)) {
                failed_[at] = true;
                continue;
            }
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            loaded_[at] = FreeTypeFace::Load(reinterpret_cast<const char*>(file), index, request_);
            if (!loaded_[at]) {
                failed_[at] = true;
                continue;
            }
        }
        // A failure here counts for this character alone: the font stays loaded and the walk goes
        // on. loaded_ keeps the returned font alive while this object lives.
        if (loaded_[at]->RenderChar(ch, image, advance)) return loaded_[at].get();
    }
    return nullptr;
}
