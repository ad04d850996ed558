/*
 * Joins a line edit and a small button into one field and leaves what browsing means to the
 * subclass. A click on the button and the shortcut caught by the event filter both end in the
 * virtual Browse, which is expected to read and set the field through Text and SetText. The text
 * is held by the inner edit alone, so there is no second copy to keep in step.
 */
#include "window/BrowseEdit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

BrowseEdit::BrowseEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    button_->setText(QStringLiteral("..."));
    // Tab goes to the edit only; the keyboard reaches the button through the shortcut below.
    button_->setFocusPolicy(Qt::NoFocus);
    // Focus given to the whole field, by a label's buddy or by setFocus, lands in the edit.
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    connect(button_, &QToolButton::clicked, this, [this] { Browse(); });

    // The keyboard's way to the button, as a drop-down field opens: Alt+Down or F4.
    edit_->installEventFilter(this);
    edit_->setToolTip(tr("Browse: %1 or %2")
                          .arg(QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText),
                               QKeySequence(Qt::Key_F4).toString(QKeySequence::NativeText)));
}

bool BrowseEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Some platforms mark the arrow keys as keypad keys, and the exact comparison with
        // AltModifier below would then fail.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Down && modifiers == Qt::AltModifier) ||
            (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)) {
            Browse();
            // True ends the key here, so the edit does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString BrowseEdit::Text() const {
    return edit_->text();
}

void BrowseEdit::SetText(const QString& text) {
    edit_->setText(text);
}

void BrowseEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button is a square as high as the field: at 200 by 24 the edit takes 176 pixels and the
    // button the last 24.
    const int buttonWidth = height();
    edit_->setGeometry(0, 0, width() - buttonWidth, height());
    button_->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void BrowseEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) edit_->setFont(font());
}

void BrowseEdit::ShowPlacesWhole(QFileDialog& dialog) {
    // The system's own dialog, where there is one, has no such list.
    auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (places == nullptr) return;
    // The dialog is not shown yet, so the style is applied first; otherwise the sizes measured
    // below could still change.
    places->ensurePolished();
    const int scrollBar = places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places);
    const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth() + scrollBar;
    // Only ever widens: a column of 180 with a frame of 1 and a scroll bar of 16 asks for 198, and
    // a larger minimum stays.
    places->setMinimumWidth(std::max(places->minimumWidth(), needed));
}
