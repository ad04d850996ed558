#pragma once

#include <QCheckBox>
#include <functional>

// A check box whose OnClick fires whenever its state changes, by the user or by the program.
class TCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TCheckBox(const QString& caption, QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

    std::function<void(QObject& sender)> OnClick;
};
