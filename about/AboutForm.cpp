/*
 * Sets up a dialog: the constructor gives it a title, then calls FormCreate, which is empty.
 */
#include "about/AboutForm.h"

TFmAboutDlg* FmAboutDlg = nullptr;

TFmAboutDlg::TFmAboutDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("О программе"));
    FormCreate();
}

TFmAboutDlg::~TFmAboutDlg() = default;

void TFmAboutDlg::FormCreate() {}
