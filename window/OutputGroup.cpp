/*
 * Fills the controls for the output from the stored settings and stores every change the user
 * makes in them. Edits arrive in OutputChanged, DepthChosen or DeviceChosen, and a change that is
 * taken ends in Store, which saves and then calls OnStored. While code itself sets the controls,
 * showing_ is true and the first two handlers return at once, so half-set values are not stored.
 * The depth is held twice: chosenDepth_ is the wish, and Depth() is what the current output makes
 * of it.
 */
#include "window/OutputGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <string_view>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/pages/DeviceProfile.h"
#include "core/settings/FrameSettings.h"
#include "core/settings/OutputSettings.h"

namespace {

// The order here is the order in the list. The enum value travels as item data, so rows can be
// moved freely, but a format without a row cannot be selected by ShowOutput.
const struct {
    PageFormat format;
    const char* shown;
} kFormats[] = {
    {PageFormat::bmp, "BMP"},
    {PageFormat::png, "PNG"},
    {PageFormat::pbm, "PBM"},
    {PageFormat::xbm, "XBM"},
    {PageFormat::c, QT_TRANSLATE_NOOP("OutputGroup", "C (book in .h)")},
    {PageFormat::raw, QT_TRANSLATE_NOOP("OutputGroup", "RAW (book in .bin)")},
    {PageFormat::cbz, QT_TRANSLATE_NOOP("OutputGroup", "CBZ (book in .cbz)")},
    {PageFormat::xtc, QT_TRANSLATE_NOOP("OutputGroup", "XTC (book in .xtc)")},
    {PageFormat::xtch, QT_TRANSLATE_NOOP("OutputGroup", "XTCH (grey book in .xtch)")},
};

// The names are shown as they are, and only the tips go through translation.
const struct {
    ByteOrder order;
    const char* shown;
    const char* tip;
} kOrders[] = {
    {ByteOrder::hMsb, "h-msb", QT_TRANSLATE_NOOP("OutputGroup", "Rows, the leftmost pixel in the top bit")},
    {ByteOrder::hLsb, "h-lsb", QT_TRANSLATE_NOOP("OutputGroup", "Rows, the leftmost pixel in the low bit")},
    {ByteOrder::vLsb, "v-lsb",
     QT_TRANSLATE_NOOP("OutputGroup", "Bands of 8 rows, a byte a column, the top pixel in the low bit")},
};

// ShowDepth looks up the depth to write among these rows, so a depth that DepthToWrite can return
// needs one.
const struct {
    int depth;
    const char* shown;
} kDepths[] = {
    {1, QT_TRANSLATE_NOOP("OutputGroup", "1 bit: black and white")},
    {2, QT_TRANSLATE_NOOP("OutputGroup", "2 bits: 4 greys")},
    {4, QT_TRANSLATE_NOOP("OutputGroup", "4 bits: 16 greys")},
};

// As many pages a folder as the stored value and the command line take.
constexpr int kMaxPerFolder = 100000000;

bool Packed(PageFormat format) {
    return FollowsByteOrder(format);
}

// A combo box has no call to disable one entry, so this goes through the item model it has by
// default. The box must keep that model, and index must be an existing row.
void EnableItem(QComboBox* box, int index, bool enabled) {
    qobject_cast<QStandardItemModel*>(box->model())->item(index)->setEnabled(enabled);
}

// The length is passed along because a string_view need not end in a zero byte.
QString Latin(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "ssd1306-128x64: 128 × 64, RAW v-lsb": the name the command line takes, the page and the output.
QString DeviceText(const DeviceProfile& device) {
    QString text = QStringLiteral("%1: %2 × %3, %4")
                       .arg(Latin(device.name))
                       .arg(device.width)
                       .arg(device.height)
                       .arg(Latin(FormatName(device.output.format)).toUpper());
    if (Packed(device.output.format)) text += ' ' + Latin(ByteOrderName(device.output.byteOrder));
    if (device.depth > 1)
        text += QCoreApplication::translate("OutputGroup", ", %1-bit grey").arg(device.depth);
    if (device.landscape) text += QCoreApplication::translate("OutputGroup", ", landscape");
    if (device.output.invert) text += QCoreApplication::translate("OutputGroup", ", inverted");
    return text;
}

// Both sides must lie within 30 to 160, limits included: 128 × 64 fits, while 200 × 100 does not,
// because of its width alone.
bool FitsTheWindow(const DeviceProfile& device) {
    const auto fits = [](int side) { return side >= OutputGroup::kMinSide && side <= OutputGroup::kMaxSide; };
    return fits(device.width) && fits(device.height);
}

}  // namespace

// The order matters: ShowOutput needs the controls to exist, and it ends in ShowDepth, which reads
// chosenDepth_. The device is selected last and stores nothing, since its box reacts only to the
// user.
OutputGroup::OutputGroup(PageSizeSetter setPageSize, QWidget* parent)
    : QGroupBox(tr("Output"), parent), setPageSize_(std::move(setPageSize)) {
    setObjectName(QStringLiteral("OutputGroup"));
    CreateControls();
    chosenDepth_ = StoredDepth(settings_);
    ShowOutput(StoredOutput(settings_));
    device_ = FrameSettings::Read(settings_).device;
    if (!device_.empty()) CbDevice->setCurrentIndex(CbDevice->findData(Latin(device_)));
}

void OutputGroup::CreateControls() {
    auto* grid = new QGridLayout(this);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* shown = new QLabel(text, this);
        shown->setBuddy(buddy);
        return shown;
    };

    CbDevice = new QComboBox(this);
    CbDevice->setObjectName(QStringLiteral("CbDevice"));
    // The entry for no device carries no data and must stay at index 0, where the handlers return
    // once a value is changed by hand.
    CbDevice->addItem(QStringLiteral("—"));
    for (const DeviceProfile& device : DeviceProfiles()) {
        CbDevice->addItem(DeviceText(device), Latin(device.name));
        CbDevice->setItemData(CbDevice->count() - 1, QString::fromStdString(DeviceDescription(device)),
                              Qt::ToolTipRole);
        // A page the main window's sides cannot hold is the device's own, kept under Book.
        if (!FitsTheWindow(device))
            CbDevice->setItemData(CbDevice->count() - 1,
                                  QString::fromStdString(DeviceDescription(device)) +
                                      tr(": the book takes the device's page, not the window's page size"),
                                  Qt::ToolTipRole);
    }
    // The activated signal comes only from a choice by the user, also when the same entry is
    // picked again. With currentIndexChanged, each setCurrentIndex in the handlers would run
    // DeviceChosen.
    connect(CbDevice, &QComboBox::activated, this, [this] { DeviceChosen(); });
    grid->addWidget(label(tr("&Device:"), CbDevice), 0, 0);
    grid->addWidget(CbDevice, 0, 1, 1, 3);

    CbFormat = new QComboBox(this);
    CbFormat->setObjectName(QStringLiteral("CbFormat"));
    for (const auto& format : kFormats) CbFormat->addItem(tr(format.shown), static_cast<int>(format.format));
    grid->addWidget(label(tr("&Format:"), CbFormat), 1, 0);
    grid->addWidget(CbFormat, 1, 1);

    CbByteOrder = new QComboBox(this);
    CbByteOrder->setObjectName(QStringLiteral("CbByteOrder"));
    for (const auto& order : kOrders) {
        CbByteOrder->addItem(QString::fromUtf8(order.shown), static_cast<int>(order.order));
        CbByteOrder->setItemData(CbByteOrder->count() - 1, tr(order.tip), Qt::ToolTipRole);
    }
    grid->addWidget(label(tr("&Bit order:"), CbByteOrder), 1, 2);
    grid->addWidget(CbByteOrder, 1, 3);

    CBInvert = new QCheckBox(tr("&Invert"), this);
    CBInvert->setObjectName(QStringLiteral("CBInvert"));
    grid->addWidget(CBInvert, 2, 1);

    SEPerFolder = new QSpinBox(this);
    SEPerFolder->setObjectName(QStringLiteral("SEPerFolder"));
    SEPerFolder->setRange(0, kMaxPerFolder);
    // The text stands in for the lowest value, so 0 reads as one folder for all pages.
    SEPerFolder->setSpecialValueText(tr("all in one"));
    grid->addWidget(label(tr("&Pages a folder:"), SEPerFolder), 2, 2);
    grid->addWidget(SEPerFolder, 2, 3);

    CbDepth = new QComboBox(this);
    CbDepth->setObjectName(QStringLiteral("CbDepth"));
    for (const auto& depth : kDepths) CbDepth->addItem(tr(depth.shown), depth.depth);
    CbDepth->setToolTip(
        tr("Grey pages draw the glyphs of outline fonts with soft edges; PNG, RAW, C and CBZ hold them"));
    grid->addWidget(label(tr("Dep&th:"), CbDepth), 3, 0);
    grid->addWidget(CbDepth, 3, 1);

    LbMessage = new QLabel(this);
    LbMessage->setObjectName(QStringLiteral("LbOutputMessage"));
    LbMessage->setWordWrap(true);
    LbMessage->hide();
    grid->addWidget(LbMessage, 4, 0, 1, 4);
    // Long entries show in the open list; closed, the boxes take the width the view gives.
    for (QComboBox* box : {CbDevice, CbFormat, CbByteOrder, CbDepth}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(5);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Connected only after the boxes are filled: the first item added moves the index from -1 to
    // 0, which would store defaults over the settings before they are read.
    connect(CbFormat, &QComboBox::currentIndexChanged, this, [this] { OutputChanged(); });
    connect(CbByteOrder, &QComboBox::currentIndexChanged, this, [this] { OutputChanged(); });
    connect(CBInvert, &QCheckBox::toggled, this, [this] { OutputChanged(); });
    connect(SEPerFolder, &QSpinBox::valueChanged, this, [this] { OutputChanged(); });
    connect(CbDepth, &QComboBox::currentIndexChanged, this, [this] { DepthChosen(); });
}

// The row count is the first row past those in use, so each further frame lands below the one
// before it, across all four columns.
void OutputGroup::AddFrame(QWidget* frame) {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    grid->addWidget(frame, grid->rowCount(), 0, 1, 4);
}

OutputOptions OutputGroup::Output() const {
    OutputOptions output;
    output.format = static_cast<PageFormat>(CbFormat->currentData().toInt());
    output.byteOrder = static_cast<ByteOrder>(CbByteOrder->currentData().toInt());
    output.invert = CBInvert->isChecked();
    output.perFolder = SEPerFolder->value();
    return output;
}

int OutputGroup::Depth() const {
    return DepthToWrite(chosenDepth_, Output());
}

// The handlers are silent during the four assignments, so the enabling they would have done is
// made up for once at the end.
void OutputGroup::ShowOutput(const OutputOptions& output) {
    showing_ = true;
    CbFormat->setCurrentIndex(CbFormat->findData(static_cast<int>(output.format)));
    CbByteOrder->setCurrentIndex(CbByteOrder->findData(static_cast<int>(output.byteOrder)));
    CBInvert->setChecked(output.invert);
    SEPerFolder->setValue(output.perFolder);
    showing_ = false;
    UpdateEnabled();
}

void OutputGroup::UpdateEnabled() {
    const PageFormat format = Output().format;
    CbByteOrder->setEnabled(Packed(format));
    SEPerFolder->setEnabled(!IsOneFileFormat(format));
    ShowDepth();
}

// The depth the pages will be written at; the others the output can hold stay open to choose,
// and v-lsb, which holds one bit, only for one-bit pages.
void OutputGroup::ShowDepth() {
    // The former value is put back at the end rather than false, so a call made while the controls
    // are being set leaves the flag on.
    const bool wasShowing = std::exchange(showing_, true);
    const OutputOptions output = Output();
    int open = 0;
    for (int i = 0; i < CbDepth->count(); ++i) {
        const int depth = CbDepth->itemData(i).toInt();
        // The output holds a depth when DepthToWrite gives it back unchanged; an entry that comes
        // back as another depth is disabled.
        const bool holds = DepthToWrite(depth, output) == depth;
        EnableItem(CbDepth, i, holds);
        open += holds ? 1 : 0;
    }
    const int depth = Depth();
    CbDepth->setCurrentIndex(CbDepth->findData(depth));
    // With a single depth open there is nothing to choose.
    CbDepth->setEnabled(open > 1);
    EnableItem(CbByteOrder, CbByteOrder->findData(static_cast<int>(ByteOrder::vLsb)), depth == 1);
    showing_ = wasShowing;
}

void OutputGroup::DepthChosen() {
    if (showing_) return;
    // Only a choice by the user or a device changes the wish. After choosing 4 for PNG, a format
    // of one bit shows 1, yet going back to PNG shows 4 again.
    chosenDepth_ = CbDepth->currentData().toInt();
    ShowDepth();
    CbDevice->setCurrentIndex(0);
    Store();
}

void OutputGroup::OutputChanged() {
    if (showing_) return;
    UpdateEnabled();
    // A value of its own: the output no longer is the device's, nor the page.
    CbDevice->setCurrentIndex(0);
    // Emptied before Store, which writes the name along with the output.
    device_.clear();
    Store();
}

// Takes a device only if each step agrees, tested from left to right: a page that fits goes to the
// window first, then OnDevice gets the rest. A page that does not fit skips the window, and a
// callback that is not set counts as agreement.
void OutputGroup::DeviceChosen() {
    const DeviceProfile* device = FindDeviceProfile(CbDevice->currentData().toString().toStdString());
    const bool ownPage = device && !FitsTheWindow(*device);
    const bool taken =
        device &&
        (ownPage || !setPageSize_ || setPageSize_(device->width, device->height, device->landscape)) &&
        (!OnDevice || OnDevice(*device));
    if (!taken) {
        // The box already shows the refused entry, so it is set back to the device kept in
        // device_, or to the dash when none is kept.
        CbDevice->setCurrentIndex(device_.empty() ? 0 : CbDevice->findData(Latin(device_)));
        return;
    }
    // Only a page the window cannot hold needs the name kept; a fitting size is in the window's
    // own controls by now.
    device_ = ownPage ? std::string(device->name) : std::string();
    OutputOptions output = device->output;
    // The device says nothing about folders; the user's choice stays.
    output.perFolder = SEPerFolder->value();
    // Set before ShowOutput, which picks the depth entry from it. As that call silences the
    // handlers, the device just chosen stays selected and everything is stored once, below.
    chosenDepth_ = device->depth;
    ShowOutput(output);
    Store();
}

// A depth never chosen is left out of the settings, whereas the device is written each time, so
// that an empty name replaces an earlier one.
void OutputGroup::Store() {
    StoreOutput(settings_, Output());
    if (chosenDepth_) StoreDepth(settings_, *chosenDepth_);
    FrameSettings::WriteDevice(settings_, device_);
    try {
        settings_.Save();
        LbMessage->hide();
        // Called only after a save that succeeded, and inside the try, so an Exception thrown by
        // the callback shows in the label too.
        if (OnStored) OnStored();
    } catch (const Exception& e) {
        // The controls keep the new values after a failure, and the message stays until a later
        // save succeeds.
        LbMessage->setText(QString::fromStdString(e.Message()));
        LbMessage->show();
    }
}
