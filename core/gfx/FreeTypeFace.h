#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/gfx/FontFace.h"

class FreeTypeLibrary;

// A face loaded with FreeType: an outline font at one pixel size, or the nearest strike of a
// bitmap font.
class FreeTypeFace final : public FontFace {
public:
    // Loads face `index` of the file and sets it up for the request. Returns null when the file
    // cannot be used; throws Exception only for a charset whose code page cannot be converted.
    static std::shared_ptr<const FreeTypeFace> Load(const std::string& path, int index,
                                                    const FontRequest& request);

    ~FreeTypeFace() override;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // The height a request's height stands for: the default size for 0, widened so that
    // negating INT_MIN cannot overflow; negative, as a font's height is, for a character height.
    static long long WantedHeight(int height);
    // The pixels an em a size is drawn at: larger sizes are drawn at the largest, so that no
    // request can exhaust memory or time.
    static long long DrawnPixels(long long pixels);
    // Whether face `index` of the file draws Greek letters at the Latin letters' codes, as a
    // font built on the Symbol encoding does while its character map claims the Latin ones.
    static bool DrawsGreekForLatin(const std::string& path, int index);

    bool HasGlyph(std::uint8_t ch) const override { return glyphIndex_[ch] != 0; }
    const std::string& FilePath() const override { return path_; }
    bool RenderChar(char32_t ch, GlyphImage& image, int& advance) const override;

private:
    // A horizontal line baked into every glyph: rows top to top + height - 1 of the cell.
    struct Line {
        int top = 0;
        int height = 0;
    };
    struct Advance {
        int plain = 0;   // before synthetic bold
        int styled = 0;  // as drawn
    };

    FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, std::string path);

    bool SetSize(int height);
    bool SelectStrike(long long height);
    bool SetPixelSize(long long height);
    void SetStyle(TFontStyles style);
    void SetLines(TFontStyles style);
    void MapBytes(TFontCharset charset);
    void MeasureBytes();
    std::optional<Advance> MeasureGlyph(FT_UInt index) const;
    GlyphImage Render(std::uint8_t ch) const override;
    GlyphImage RenderIndex(FT_UInt index, int advance) const;
    // The slot's bitmap as a mask; coverage: an anti-aliased rendering, mapped by the request's
    // rendering to ink levels or cut at its threshold.
    GlyphImage SlotImage(bool coverage) const;
    // The mask value of full ink.
    std::uint8_t FullInk() const;

    std::shared_ptr<FreeTypeLibrary> library_;
    FT_Face face_ = nullptr;
    std::string path_;
    bool bitmapFont_ = false;
    bool syntheticBold_ = false;
    bool syntheticItalic_ = false;
    bool unicodeMap_ = false;  // whether the Unicode character map is the selected one
    FT_Int32 loadFlags_ = FT_LOAD_DEFAULT;
    int emPixels_ = 0;
    Line underline_;
    Line strikeOut_;
    // The ink level of each coverage, for a face rendered to more than two levels.
    std::array<std::uint8_t, 256> inkLevels_{};
    // Glyph index of every byte; 0 for bytes that draw nothing.
    std::array<FT_UInt, 256> glyphIndex_{};
};
