#include "window/RxSpinEdit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

// Room for the longer limit and one character more, so "999" still reaches the component but
// a run of digits cannot ask it for a page of millions of pixels.
int TextLimit(int minValue, int maxValue) {
    return static_cast<int>(std::max(QString::number(minValue).size(), QString::number(maxValue).size())) + 1;
}

}  // namespace

TRxSpinEdit::TRxSpinEdit(int minValue, int maxValue, QWidget* parent)
    : QAbstractSpinBox(parent), minValue_(minValue), maxValue_(maxValue) {
    lineEdit()->setMaxLength(TextLimit(minValue, maxValue));
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (OnChange) OnChange(*this);
    });
}

int TRxSpinEdit::Value() const {
    bool ok = false;
    const int value = Text().toInt(&ok, 10);
    return ok ? value : minValue_;
}

void TRxSpinEdit::SetValue(int value) {
    const QString text = QString::number(std::clamp(value, minValue_, maxValue_));
    if (text != Text()) lineEdit()->setText(text);
}

QString TRxSpinEdit::Text() const {
    return lineEdit()->text();
}

void TRxSpinEdit::stepBy(int steps) {
    const long long stepped = static_cast<long long>(Value()) + steps;
    SetValue(static_cast<int>(std::clamp<long long>(stepped, minValue_, maxValue_)));
    selectAll();
}

QValidator::State TRxSpinEdit::validate(QString& input, int&) const {
    const bool allowed = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
    });
    return allowed ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TRxSpinEdit::stepEnabled() const {
    if (isReadOnly() || !isEnabled()) return StepNone;
    const int value = Value();
    StepEnabled enabled = StepNone;
    if (value < maxValue_) enabled |= StepUpEnabled;
    if (value > minValue_) enabled |= StepDownEnabled;
    return enabled;
}

void TRxSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    // A value out of range is limited; a text that is no plain number (empty, a lone sign,
    // "+5", "007") shows the value it is read as, the one Cnv and a run then use.
    const int value = Value();
    if (value < minValue_ || value > maxValue_ || Text() != QString::number(value)) SetValue(value);
}
