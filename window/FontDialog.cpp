#include "window/FontDialog.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QMetaObject>
#include <climits>
#include <cmath>
#include <cstdlib>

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

namespace {

// How far a style's name is from a family's plain face: a width variant ("Condensed") is
// farther than any weight, and among the plain names the usual ones come first.
int NameDistance(const QString& style) {
    static const QStringList widths = {QStringLiteral("condensed"), QStringLiteral("expanded"),
                                       QStringLiteral("narrow"),    QStringLiteral("wide"),
                                       QStringLiteral("extended"),  QStringLiteral("compressed")};
    static const QStringList plain = {QStringLiteral("book"), QStringLiteral("regular"),
                                      QStringLiteral("normal"), QStringLiteral("roman"),
                                      QStringLiteral("medium")};
    const QString name = style.toLower();
    for (const QString& width : widths)
        if (name.contains(width)) return 5000;
    const qsizetype index = plain.indexOf(name);
    return index < 0 ? static_cast<int>(plain.size()) : static_cast<int>(index);
}

}  // namespace

QString RegularStyle(const QString& family, bool bold, bool italic) {
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    QString best;
    int bestDistance = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        // An oblique style counts as slanted too, which QFontDatabase::italic does not tell.
        const QFont face = QFontDatabase::font(family, style, 12);
        // Weights differ by 100 and more, so the name decides only between equal weights.
        const int distance = ((face.style() != QFont::StyleNormal) != italic ? 100000 : 0) +
                             std::abs(face.weight() - wanted) * 10 + NameDistance(style);
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

QFont DialogFont(const TFont& font) {
    QFont q = ToQFont(font);
    // The dialog lists installed families only; a name that resolves through substitution
    // shows as the face that is drawn.
    QString family = q.family();
    if (!QFontDatabase::hasFamily(family)) family = QFontInfo(q).family();
    q.setFamily(family);
    // The dialog selects a style by its name and falls back to the family's first style, which is
    // often an oblique one: name the style the font is drawn with.
    const QString style = RegularStyle(family, q.bold(), q.italic());
    if (!style.isEmpty()) q.setStyleName(style);
    // Its size box holds whole points only, and for a bitmap face only the sizes it has: any
    // other size leaves the box empty. A bitmap face opens on its nearest size.
    int points = std::max(1, qRound(q.pointSizeF()));
    if (!QFontDatabase::isSmoothlyScalable(family, style)) {
        int nearest = 0;
        for (const int size : QFontDatabase::pointSizes(family, style))
            if (nearest == 0 || std::abs(size - q.pointSizeF()) < std::abs(nearest - q.pointSizeF()))
                nearest = size;
        if (nearest > 0) points = nearest;
    }
    q.setPointSize(points);
    return q;
}

void AssignFontChoice(TFont& font, const QFont& opened, const QFont& chosen) {
    if (chosen.family() != opened.family()) font.SetName(chosen.family().toStdString());
    if (chosen.pointSize() != opened.pointSize())
        font.SetHeight(-static_cast<int>(std::lround(chosen.pointSizeF() * font.PixelsPerInch() / 72.0)));
    if (chosen.bold() == opened.bold() && chosen.italic() == opened.italic() &&
        chosen.underline() == opened.underline() && chosen.strikeOut() == opened.strikeOut())
        return;
    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    font.SetStyle(style);
}

bool TFontDialog::Execute(QWidget* parent) {
    QFontDialog dialog(parent);
    dialog.setCurrentFont(DialogFont(font_));
    // What the dialog shows, in its own terms: OK on it unchanged changes nothing of the font.
    const QFont opened = dialog.currentFont();
    QString family = opened.family();
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog,
                     [&dialog, &family](const QFont& now) {
                         if (now.family() == family) return;
                         family = now.family();
                         // A newly chosen family starts from its regular style, keeping size and effects.
                         // Queued: the dialog is still inside its own list's signal.
                         QMetaObject::invokeMethod(
                             &dialog,
                             [&dialog, now] {
                                 QFont regular = now;
                                 const QString style = RegularStyle(now.family(), false, false);
                                 if (style.isEmpty() || style == QFontDatabase::styleString(now)) return;
                                 regular.setStyleName(style);
                                 dialog.setCurrentFont(regular);
                             },
                             Qt::QueuedConnection);
                     });
    if (dialog.exec() != QDialog::Accepted) return false;
    AssignFontChoice(font_, opened, dialog.selectedFont());
    return true;
}
