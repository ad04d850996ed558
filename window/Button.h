#pragma once

#include <QPushButton>

// A push button that Enter presses as Space does, when it has the focus. Qt leaves Enter to a
// dialog's default button, and the program's buttons are never default buttons.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
