#include "core/unicode/UnicodeGlyphs.h"

#include <algorithm>
#include <deque>

#include "core/unicode/FallbackFonts.h"
#include "core/unicode/UnicodeText.h"

namespace {

// Fonts used lately keep their glyphs, so a run that copies its font page after page keeps them.
constexpr std::size_t kKeptSets = 8;

}  // namespace

std::shared_ptr<UnicodeGlyphs> UnicodeGlyphs::For(const FontFace& face, bool fallback) {
    // Faces are per thread, and so are their glyphs.
    thread_local std::deque<std::shared_ptr<UnicodeGlyphs>> kept;
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& glyphs) {
        return &glyphs->Face() == &face && glyphs->Fallback() == fallback;
    });
    std::shared_ptr<UnicodeGlyphs> glyphs;
    if (found != kept.end()) {
        glyphs = *found;
        kept.erase(found);
    } else {
        glyphs = std::make_shared<UnicodeGlyphs>(face.shared_from_this(), fallback);
    }
    kept.push_front(glyphs);
    if (kept.size() > kKeptSets) kept.pop_back();
    return glyphs;
}

UnicodeGlyphs::UnicodeGlyphs(std::shared_ptr<const FontFace> face, bool fallback)
    : face_(std::move(face)), fallback_(fallback), direct_(kDirect, nullptr) {}

UnicodeGlyphs::~UnicodeGlyphs() = default;

const CharGlyph& UnicodeGlyphs::Make(char32_t ch) {
    auto glyph = std::make_unique<CharGlyph>();
    glyph->mark = UnicodeText::IsMark(ch);
    if (face_->RenderChar(ch, glyph->image, glyph->advance)) {
        glyph->from = face_.get();
    } else {
        if (fallback_) {
            if (!fallbackFonts_) fallbackFonts_ = std::make_unique<FallbackFonts>(*face_);
            glyph->from = fallbackFonts_->Render(ch, glyph->image, glyph->advance);
            // Its own baseline onto the main font's.
            if (glyph->from != nullptr) glyph->image.top += face_->Ascent() - glyph->from->Ascent();
        }
        if (glyph->from == nullptr) {
            if (ch == UnicodeText::kReplacement) {
                // A bad sequence stays visible even where no font has the replacement mark.
                *glyph = Get('?');
            } else {
                glyph->image = {};
                glyph->advance = glyph->mark ? 0 : face_->Advance(0);
            }
        }
    }
    const CharGlyph* made = glyph.get();
    glyphs_[ch] = std::move(glyph);
    if (ch < kDirect) direct_[ch] = made;
    return *made;
}
