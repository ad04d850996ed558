/*
 * Builds a group box of margin, header, footer, line font and contents controls and ties them to a
 * settings object. The constructor creates the controls, then fills them from the settings through
 * Show. After that a control's change signal leads to Changed, which collects the whole group with
 * Value, writes it and saves. Show mutes that path through showing_ while it sets the controls.
 * The two combo boxes hold each list twice: translated words for the reader, and the command
 * line's spelling as item data, which is what gets parsed back.
 */
#include "window/FrameGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStringList>

#include "core/base/Exceptions.h"
#include "core/pages/DeviceProfile.h"

namespace {

template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The lists a status line is offered with, in the command line's words.
const char* const kItemLists[] = {
    "",      "page",       "page,percent", "page,percent,progress",         "chapter", "chapter,page",
    "title", "title,page", "progress",     "chapter,page,percent,progress",
};

// The page text is a fixed sample of the format, not a real position. A value outside the listed
// cases gives an empty string.
QString ItemText(StatusItem item) {
    switch (item) {
        case StatusItem::title:
            return QCoreApplication::translate("FrameGroup", "title");
        case StatusItem::chapter:
            return QCoreApplication::translate("FrameGroup", "chapter");
        case StatusItem::page:
            return QCoreApplication::translate("FrameGroup", "page 17/403");
        case StatusItem::percent:
            return QCoreApplication::translate("FrameGroup", "percent");
        case StatusItem::progress:
            return QCoreApplication::translate("FrameGroup", "progress bar");
    }
    return {};
}

QString ItemsText(const std::vector<StatusItem>& items) {
    if (items.empty()) return QCoreApplication::translate("FrameGroup", "none");
    QStringList words;
    for (const StatusItem item : items) words << ItemText(item);
    return words.join(QStringLiteral(", "));
}

QComboBox* ItemsBox(QWidget* parent, const char* name) {
    auto* box = Named(new QComboBox(parent), name);
    for (const char* list : kItemLists) {
        const auto items = ParseStatusItems(list);
        // The parse result is used unchecked, so each entry of kItemLists must be one
        // ParseStatusItems accepts. For "page,percent" the reader sees "page 17/403, percent"
        // while the data stays "page,percent".
        box->addItem(ItemsText(*items), QString::fromLatin1(list));
    }
    // Sizes the box by the minimum length below instead of its longest entry, so a long list does
    // not widen the group.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(5);
    return box;
}

// Data that does not parse counts as no items, so the caller gets an empty list and no error.
std::vector<StatusItem> ItemsIn(const QComboBox* box) {
    return ParseStatusItems(box->currentData().toString().toStdString()).value_or(std::vector<StatusItem>{});
}

}  // namespace

FrameGroup::FrameGroup(QWidget* parent) : QGroupBox(tr("Page frame"), parent) {
    setObjectName(QStringLiteral("FrameGroup"));
    CreateControls();
    Show(FrameSettings::Read(settings_));
}

void FrameGroup::CreateControls() {
    auto* grid = new QGridLayout(this);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* shown = new QLabel(text, this);
        shown->setBuddy(buddy);
        return shown;
    };
    const auto margin = [this](const char* name, const QString& tip) {
        auto* box = Named(new QSpinBox(this), name);
        box->setRange(0, FrameSettings::kMaxMargin);
        box->setToolTip(tip);
        // Connected after setRange, which leaves the starting 0 in place, so nothing calls Changed
        // while later controls are still null.
        connect(box, &QSpinBox::valueChanged, this, [this] { Changed(); });
        return box;
    };
    SeMarginTop = margin("SeMarginTop", tr("Top margin, pixels"));
    SeMarginRight = margin("SeMarginRight", tr("Right margin, pixels"));
    SeMarginBottom = margin("SeMarginBottom", tr("Bottom margin, pixels"));
    SeMarginLeft = margin("SeMarginLeft", tr("Left margin, pixels"));
    auto* margins = new QHBoxLayout;
    for (QSpinBox* box : {SeMarginTop, SeMarginRight, SeMarginBottom, SeMarginLeft}) margins->addWidget(box);
    grid->addWidget(label(tr("&Margins:"), SeMarginTop), 0, 0);
    grid->addLayout(margins, 0, 1, 1, 3);

    CbHeader = ItemsBox(this, "CbHeader");
    grid->addWidget(label(tr("He&ader:"), CbHeader), 1, 0);
    grid->addWidget(CbHeader, 1, 1);
    CbFooter = ItemsBox(this, "CbFooter");
    grid->addWidget(label(tr("F&ooter:"), CbFooter), 1, 2);
    grid->addWidget(CbFooter, 1, 3);

    SeStatusFont = Named(new QSpinBox(this), "SeStatusFont");
    SeStatusFont->setRange(-StatusFrame::kMaxFontHeight, StatusFrame::kMaxFontHeight);
    SeStatusFont->setSpecialValueText(tr("as the text"));
    SeStatusFont->setToolTip(
        tr("Font height of the header and footer in pixels; negative: the character height"));
    grid->addWidget(label(tr("&Line font:"), SeStatusFont), 2, 0);
    grid->addWidget(SeStatusFont, 2, 1);
    CbContents = Named(new QCheckBox(tr("&Contents pages"), this), "CbContents");
    CbContents->setToolTip(tr("Pages after the cover that list every chapter with the page it begins on"));
    grid->addWidget(CbContents, 2, 2, 1, 2);

    LbMessage = Named(new QLabel(this), "LbFrameMessage");
    LbMessage->setWordWrap(true);
    LbMessage->hide();
    grid->addWidget(LbMessage, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Connected only now because filling a combo box moves its index from -1 to 0; a signal then
    // would reach Value before all the controls exist.
    connect(CbHeader, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(CbFooter, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(SeStatusFont, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(CbContents, &QCheckBox::toggled, this, [this] { Changed(); });
}

FrameSettings FrameGroup::Value() const {
    FrameSettings value;
    // The margins go in by position: top, right, bottom, left.
    value.margins = {SeMarginTop->value(), SeMarginRight->value(), SeMarginBottom->value(),
                     SeMarginLeft->value()};
    value.header = ItemsIn(CbHeader);
    value.footer = ItemsIn(CbFooter);
    value.statusFontHeight = SeStatusFont->value();
    value.contents = CbContents->isChecked();
    return value;
}

void FrameGroup::ShowItems(QComboBox* box, const std::vector<StatusItem>& items) {
    const QString name = QString::fromStdString(StatusItemsName(items));
    // The match is on the exact spelling StatusItemsName gives, so kItemLists must use the same
    // one or a second entry for the same list appears.
    int index = box->findData(name);
    if (index < 0) {
        box->addItem(ItemsText(items), name);
        // The box starts with ten entries, 0 to 9, so the first unlisted list lands at index 10
        // and stays there for later lookups.
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void FrameGroup::Show(const FrameSettings& value) {
    // The setters signal at once. Unmuted, the first one would store the new top margin together
    // with the old values of all the other controls.
    showing_ = true;
    SeMarginTop->setValue(value.margins.top);
    SeMarginRight->setValue(value.margins.right);
    SeMarginBottom->setValue(value.margins.bottom);
    SeMarginLeft->setValue(value.margins.left);
    ShowItems(CbHeader, value.header);
    ShowItems(CbFooter, value.footer);
    SeStatusFont->setValue(value.statusFontHeight);
    CbContents->setChecked(value.contents);
    showing_ = false;
}

void FrameGroup::TakeDevice(const DeviceProfile& device) {
    // Starts from the values shown, so whatever the device leaves alone is kept.
    FrameSettings value = Value();
    value.TakeDevice(device);
    Show(value);
    // Show was muted, so this stores the frame once, and does so even when no control changed.
    // What is stored is read back from the controls, after their ranges have clamped it.
    Changed();
}

void FrameGroup::Changed() {
    if (showing_) return;
    // Comes before the save, so after a failed save settings_ still holds the new values and the
    // next change tries to save them again.
    Value().Write(settings_);
    try {
        settings_.Save();
        LbMessage->hide();
        // Runs only after a successful save; an Exception it throws also ends up in the message
        // label.
        if (OnStored) OnStored();
    } catch (const Exception& e) {
        LbMessage->setText(QString::fromStdString(e.Message()));
        LbMessage->show();
    }
}
