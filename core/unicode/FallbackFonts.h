#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/gfx/FontFace.h"

struct _FcFontSet;

// The installed fonts in fontconfig's order of preference for a request, asked character by
// character for one that has a glyph the main font lacks. The list is sorted once; a font is
// loaded at the request's size when it is first needed and kept.
class FallbackFonts {
public:
    explicit FallbackFonts(const FontFace& main);
    ~FallbackFonts();
    FallbackFonts(const FallbackFonts&) = delete;
    FallbackFonts& operator=(const FallbackFonts&) = delete;

    // The first font after the main one that has a glyph for ch, rendered into image and
    // advance; null when no installed font has one.
    const FontFace* Render(char32_t ch, GlyphImage& image, int& advance);

private:
    FontRequest request_;
    std::string mainPath_;
    _FcFontSet* sorted_ = nullptr;
    std::vector<std::shared_ptr<const FontFace>> loaded_;  // by place in sorted_
    std::vector<bool> failed_;
};
