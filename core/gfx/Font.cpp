/*
 * Keeps a font's settings and finds the matching face only when it is asked for. Setters that
 * affect glyphs store the value and drop the held face, so the next Face() looks it up from the
 * current settings. Point sizes are not stored but converted to and from the pixel height.
 */
#include "core/gfx/Font.h"

#include <climits>
#include <cstdint>

#include "core/gfx/FontFace.h"

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Rounds on the magnitude, so both signs round alike: -11 * 72 / 96 gives (792 + 48) / 96 = 8,
    // then -8.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    // Like the Windows function, a result that does not fit gives -1.
    if (magnitude > (negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX)) return -1;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

namespace {

// Negates without overflow: -INT_MIN does not exist, INT_MAX stands in for it.
int Negated(int value) {
    return value == INT_MIN ? INT_MAX : -value;
}

}  // namespace

TFont::TFont() = default;

void TFont::SetName(const std::string& name) {
    name_ = name;
    Changed();
}

void TFont::SetRendering(const GlyphRendering& rendering) {
    // Equal settings keep the face already found.
    if (rendering == rendering_) return;
    rendering_ = rendering;
    Changed();
}

void TFont::SetHeight(int height) {
    height_ = height;
    Changed();
}

int TFont::Size() const {
    // Height -11 gives size 8; a positive cell height gives a negative size.
    return Negated(MulDiv(height_, 72, kPixelsPerInch));
}

void TFont::SetSize(int points) {
    // 8 points become (768 + 36) / 72 = 11, stored as -11.
    SetHeight(Negated(MulDiv(points, kPixelsPerInch, 72)));
}

void TFont::SetStyle(TFontStyles style) {
    style_ = style;
    Changed();
}

void TFont::SetCharset(TFontCharset charset) {
    charset_ = charset;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    pitch_ = pitch;
    Changed();
}

void TFont::Assign(const TFont& source) {
    if (&source == this) return;
    name_ = source.name_;
    height_ = source.height_;
    style_ = source.style_;
    charset_ = source.charset_;
    pitch_ = source.pitch_;
    color_ = source.color_;
    rendering_ = source.rendering_;
    face_ = source.face_;  // same settings, same face: saves a lookup per page
}

bool TFont::operator==(const TFont& other) const {
    return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
           charset_ == other.charset_ && pitch_ == other.pitch_ && color_ == other.color_ &&
           rendering_ == other.rendering_;
}

// The reference relies on face_, so fetch it again after changing a setting.
const FontFace& TFont::Face() const {
    if (!face_) face_ = FontFace::Find(FontRequest{name_, height_, style_, charset_, pitch_, rendering_});
    return *face_;
}
