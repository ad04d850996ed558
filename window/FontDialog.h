#pragma once

#include <QFont>

#include "core/gfx/Font.h"

class QWidget;

// The font dialog: its Font is copied in, shown in Qt's font dialog and copied out on OK.
// Face, size and styles travel; the character set, pitch and colour stay as they came in.
// A family chosen in the dialog starts from its regular style.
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

// The style of the family nearest to the given weight and slant ("Book", "Regular", "Bold"...),
// empty for a family that is not installed.
QString RegularStyle(const QString& family, bool bold, bool italic);

// What the dialog opens on for a font: an installed family (the face that is drawn when the
// name resolves through substitution), the style by its name, whole points.
QFont DialogFont(const TFont& font);

// The user's changes in the dialog, from the font it opened on to the chosen one, made to the
// font: the family, the size and the styles each only when changed, so that OK on an untouched
// dialog changes nothing (a name that only resolves through substitution and a size that is no
// whole number of points survive).
void AssignFontChoice(TFont& font, const QFont& opened, const QFont& chosen);
