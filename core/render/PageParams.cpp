/*
 * Builds the drawing font on a copy; threshold reaches it only at depth 1, gamma only above that.
 */
#include "core/render/PageParams.h"

TFont PageParams::GlyphFont() const {
    GlyphRendering rendering;
    rendering.hinting = hinting;
    if (depth > 1) {
        rendering.levels = 1 << depth;
        rendering.gamma = gamma;
    } else {
        rendering.threshold = threshold;
    }
    TFont glyphFont = font;
    glyphFont.SetRendering(rendering);
    return glyphFont;
}
