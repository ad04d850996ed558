#include "window/DirectoryEdit.h"

#include <QFileDialog>

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : BrowseEdit(parent) {}

void TDirectoryEdit::Browse() {
    // As QFileDialog::getExistingDirectory opens it, held here to fit its list of places.
    QFileDialog dialog(this, QString(), Text());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    ShowPlacesWhole(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!chosen.isEmpty()) SetText(chosen);
}
