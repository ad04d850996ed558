#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/gfx/Color.h"
#include "core/gfx/GlyphRendering.h"

class FontFace;

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

// Windows-style MulDiv: a * b / c rounded half away from zero, -1 when c is 0.
int MulDiv(int a, int b, int c);

// The settings of a font: what a font dialog shows and what gets stored. The face behind it
// is looked up when it is first needed and shared by every font with the same settings.
class TFont {
public:
    static constexpr int kPixelsPerInch = 96;
    static constexpr const char* kDefaultName = "MS Sans Serif";

    TFont();

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    // Negative: the character height (em size) in pixels; positive: the cell height.
    int Height() const { return height_; }
    void SetHeight(int height);
    // Points at the font's pixels per inch; setting it sets the height.
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    int PixelsPerInch() const { return kPixelsPerInch; }
    // How the glyphs are drawn: not a setting of the font dialog, nor stored with the font;
    // the page layout sets it from the page's depth.
    const GlyphRendering& Rendering() const { return rendering_; }
    void SetRendering(const GlyphRendering& rendering);

    // Copies every setting of the other font.
    void Assign(const TFont& source);
    // Every setting equal; the face found for them plays no part.
    bool operator==(const TFont& other) const;

    // The resolved face; throws Exception when no font at all can be loaded.
    const FontFace& Face() const;

private:
    void Changed() { face_.reset(); }

    std::string name_ = kDefaultName;
    int height_ = -11;
    TFontStyles style_ = 0;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = TFontPitch::fpDefault;
    TColor color_ = clWindowText;
    GlyphRendering rendering_;
    mutable std::shared_ptr<const FontFace> face_;
};
