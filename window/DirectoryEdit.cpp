/*
 * Opens the folder dialog at the current text, which stays on cancel.
 */
#include "window/DirectoryEdit.h"

#include <QFileDialog>

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : BrowseEdit(parent) {}

void TDirectoryEdit::Browse() {
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), Text());
    if (!chosen.isEmpty()) SetText(chosen);
}
