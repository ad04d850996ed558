#include "window/FontDialog.h"

#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <cmath>

namespace {

int EmPixels(const TFont& font) {
    const int height = font.Height();
    // A positive height is the whole cell; the character height is a little smaller.
    return height < 0 ? -height : std::max(1, height * 4 / 5);
}

// A path to a font file shows as the file's name without its extension.
QString FamilyOf(const TFont& font) {
    const QString name = QString::fromStdString(font.Name());
    if (name.contains(u'/')) return QFileInfo(name).completeBaseName();
    return name;
}

}  // namespace

QFont ToQFont(const TFont& font) {
    QFont q(FamilyOf(font));
    q.setPointSizeF(EmPixels(font) * 72.0 / font.PixelsPerInch());
    q.setBold((font.Style() & fsBold) != 0);
    q.setItalic((font.Style() & fsItalic) != 0);
    q.setUnderline((font.Style() & fsUnderline) != 0);
    q.setStrikeOut((font.Style() & fsStrikeOut) != 0);
    return q;
}

void AssignQFont(TFont& font, const QFont& chosen) {
    const QFont before = ToQFont(font);
    const QString family = chosen.family();
    const bool sameFamily = family.compare(before.family(), Qt::CaseInsensitive) == 0 ||
                            family.compare(QFontInfo(before).family(), Qt::CaseInsensitive) == 0;
    if (!sameFamily) font.SetName(family.toStdString());

    int pixels = chosen.pixelSize();
    if (pixels <= 0)
        pixels = static_cast<int>(std::lround(chosen.pointSizeF() * font.PixelsPerInch() / 72.0));
    if (pixels > 0) font.SetHeight(-pixels);

    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    font.SetStyle(style);
}

bool TFontDialog::Execute(QWidget* parent) {
    QFontDialog dialog(ToQFont(font_), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    AssignQFont(font_, dialog.selectedFont());
    return true;
}
