#pragma once

#include <QAbstractSpinBox>
#include <functional>

// A whole-number spin edit whose every keystroke counts: the typed value is read as it stands,
// unlimited, and only limited to the range when the field loses the focus, which then also
// shows the value an empty field or a lone sign is read as. Only digits, "+" and "-" can be
// typed. Up and down buttons and arrow keys step by 1 within the range.
class TRxSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    TRxSpinEdit(int minValue, int maxValue, QWidget* parent = nullptr);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    // The text as a whole number, or MinValue when it is not one (empty, a lone sign).
    int Value() const;
    // Limited to the range and written as decimal text; OnChange fires if the text changes.
    void SetValue(int value);
    QString Text() const;

    // Fires on every change of the text, typed or written.
    std::function<void(QObject& sender)> OnChange;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int minValue_;
    int maxValue_;
};
