#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class TVersionLabel;

// The contact shown in the About box after "Написать: ".
inline constexpr const char* kContactAddress = "folimar@example.org";

// The moment the program was built, in the compiler's forms: "Nov  5 2003" and "21:09:49".
QString BuildDate();
QString BuildTime();

// The modal About box. Built anew for every showing and destroyed after it, so the date line
// is completed exactly once per box.
class TFmAboutDlg : public QDialog {
    Q_OBJECT

public:
    // owner: the main window, which creates, shows (exec) and deletes the box.
    explicit TFmAboutDlg(QWidget* owner);
    ~TFmAboutDlg() override;

    // The controls, in the order the box declares them.
    QWidget* FmChooseUser = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* Win2kDlgPanel = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* AboutImage = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* LbProgramName = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LbDate = nullptr;
    TVersionLabel* VerLabel = nullptr;

    // Fills in the icon, the program name and the build date line; run once by the constructor.
    void FormCreate();

protected:
    void showEvent(QShowEvent* event) override;
};

// The box on show, set by the main window while it is up.
extern TFmAboutDlg* FmAboutDlg;
