#include "window/BrowseEdit.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

TBrowseEdit::TBrowseEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    button_->setText(QStringLiteral("..."));
    // Like the classic control the button is reached by mouse only; Tab goes to the edit.
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    connect(button_, &QToolButton::clicked, this, [this] { Browse(); });
}

QString TBrowseEdit::Text() const {
    return edit_->text();
}

void TBrowseEdit::SetText(const QString& text) {
    edit_->setText(text);
}

void TBrowseEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int buttonWidth = height();
    edit_->setGeometry(0, 0, width() - buttonWidth, height());
    button_->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void TBrowseEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) edit_->setFont(font());
}
