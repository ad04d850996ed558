#pragma once

#include <QFont>

#include "core/gfx/Font.h"

class QWidget;

// The font dialog: its Font is copied in, shown in Qt's font dialog and copied out on OK.
// Face, size and styles travel; the character set, pitch and colour stay as they came in.
class TFontDialog {
public:
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font) { font_.Assign(font); }

    // Modal; true when the user confirmed, and Font then holds the choice.
    bool Execute(QWidget* parent);

private:
    TFont font_;
};

// The Qt font that shows a font: its family and its character height in pixels, given in points
// at the font's pixels per inch so the dialog can show the size.
QFont ToQFont(const TFont& font);

// The choice made in the dialog, over the font that went in. The name is kept when the family
// did not change, so a font file or a name that only resolves through substitution survives.
void AssignQFont(TFont& font, const QFont& chosen);
