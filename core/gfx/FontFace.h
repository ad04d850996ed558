#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gfx/Font.h"

// What decides a face: the settings of a TFont that change glyphs or metrics (not its colour).
struct FontRequest {
    std::string name;
    int height = -11;
    TFontStyles style = 0;
    TFontCharset charset = DEFAULT_CHARSET;
    TFontPitch pitch = TFontPitch::fpDefault;
    GlyphRendering rendering;

    bool operator==(const FontRequest&) const = default;
};

// A run of ink in one row of a glyph: columns [begin, end).
struct InkSpan {
    int row = 0;
    int begin = 0;
    int end = 0;
};

// One glyph as a mask of one byte a pixel (0 = no ink; 1 = ink, or for a face rendered to ink
// levels, the level, up to full ink at levels - 1), placed relative to the top-left corner
// of its character cell. Underline and strike-out are part of the mask. The spans and the ink
// words say the same as the mask, for drawing: a page draws every glyph thousands of times.
// A glyph that lies wholly on the page is drawn a word of eight pixels at a time (a few masked
// stores a row, no branch a pixel); one cut by the page's edge is drawn run by run, clipped.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> mask;
    // The mask value of full ink: 1, or levels - 1 for a face rendered to ink levels.
    std::uint8_t fullInk = 1;
    std::vector<InkSpan> spans;
    // Row after row, WordsPerRow() words of eight pixels, a byte of 0xFF where the mask has ink.
    std::vector<std::uint64_t> inkWords;
    // For a glyph of ink levels (fullInk above 1): the same words holding each pixel's
    // brightness fullInk - ink, the padding fullInk (no ink), so that drawing is a minimum of
    // eight pixels at once.
    std::vector<std::uint64_t> shadeWords;

    int WordsPerRow() const { return (width + 7) / 8; }

    // Sets the spans and the ink words from the mask.
    void FindInk();
};

// A loaded font at one size, with the 256 characters of its code page measured up front and
// rendered once, on first use. Faces are cached a thread: equal requests on one thread share one
// face, and a face is used only on the thread that found it.
class FontFace : public std::enable_shared_from_this<FontFace> {
public:
    // Resolves the request with fontconfig (a family name, or a path to a font file) and loads
    // it with FreeType. Throws Exception when no usable font can be found at all.
    static std::shared_ptr<const FontFace> Find(const FontRequest& request);

    virtual ~FontFace() = default;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int CellHeight() const { return ascent_ + descent_; }
    int Advance(std::uint8_t ch) const { return advances_[ch]; }
    // Rendered on first use; after that a look-up in a table, without a call, as it is made for
    // every character of every page.
    const GlyphImage& Glyph(std::uint8_t ch) const {
        const GlyphImage* glyph = glyphs_[ch].get();
        return glyph ? *glyph : *(glyphs_[ch] = std::make_unique<GlyphImage>(Render(ch)));
    }
    // Renders every glyph now: a face shared with other threads must be, so that they only ever
    // read it.
    void RenderAllGlyphs() const {
        for (int ch = 0; ch < 256; ++ch) Glyph(static_cast<std::uint8_t>(ch));
    }
    // Whether the font has a glyph of its own for the byte (else it draws nothing or a stand-in).
    virtual bool HasGlyph(std::uint8_t ch) const = 0;
    // The file the face was loaded from, for messages and tests.
    virtual const std::string& FilePath() const = 0;
    // A character by the font's Unicode character map, rendered afresh (callers cache it):
    // false when the font has no glyph of its own for it.
    virtual bool RenderChar(char32_t ch, GlyphImage& image, int& advance) const = 0;
    // What the face was made for (fallback faces are made for the same).
    const FontRequest& Request() const { return request_; }

protected:
    virtual GlyphImage Render(std::uint8_t ch) const = 0;

    int ascent_ = 0;
    int descent_ = 0;
    std::array<int, 256> advances_{};
    FontRequest request_;

private:
    mutable std::array<std::unique_ptr<GlyphImage>, 256> glyphs_;
};
