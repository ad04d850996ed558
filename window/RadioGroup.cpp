#include "window/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    for (int i = 0; i < items.size(); ++i) group_->addButton(new QRadioButton(items[i], this), i);
    for (QAbstractButton* button : group_->buttons()) button->installEventFilter(this);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked) return;
        FixTabStop();
        if (OnClick) OnClick(*this);
    });
    FixTabStop();
    PlaceButtons();
}

// One tab stop for the group, at the checked item (the first when none is); the arrow keys
// move between the items. Qt hands the tab stop to whichever item last had the focus, so it is
// set again whenever the focus leaves an item.
void TRadioGroup::FixTabStop() {
    QAbstractButton* stop = group_->checkedButton();
    if (!stop) stop = group_->button(0);
    for (QAbstractButton* button : group_->buttons())
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) FixTabStop();
    return QGroupBox::eventFilter(watched, event);
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

QRadioButton* TRadioGroup::Button(int index) const {
    return static_cast<QRadioButton*>(group_->button(index));
}

int TRadioGroup::Count() const {
    return static_cast<int>(group_->buttons().size());
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    PlaceButtons();
}

// The items share the room below the caption evenly, as the classic group does.
void TRadioGroup::PlaceButtons() {
    const int count = Count();
    if (count == 0) return;
    const QRect area = contentsRect();
    const int left = 8;
    const int top = area.top();
    const int rowHeight = std::max(1, (height() - top - 4) / count);
    for (int i = 0; i < count; ++i) {
        QAbstractButton* button = group_->button(i);
        const int buttonHeight = std::min(rowHeight, button->sizeHint().height());
        button->setGeometry(left, top + i * rowHeight + (rowHeight - buttonHeight) / 2, width() - left - 4,
                            buttonHeight);
    }
}
