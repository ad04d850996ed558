#pragma once

#include <QGroupBox>
#include <functional>

#include "core/settings/BookSettings.h"
#include "core/settings/FrameSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
struct DeviceProfile;

// The book view's frame of a page: the margins, a header and a footer line with their font
// height, and the contents pages. It shows what is stored under Book and stores every change
// there at once; the view lays the book out with Value().
class FrameGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit FrameGroup(QWidget* parent = nullptr);

    QSpinBox* SeMarginTop = nullptr;
    QSpinBox* SeMarginRight = nullptr;
    QSpinBox* SeMarginBottom = nullptr;
    QSpinBox* SeMarginLeft = nullptr;
    QComboBox* CbHeader = nullptr;
    QComboBox* CbFooter = nullptr;
    QSpinBox* SeStatusFont = nullptr;
    QCheckBox* CbContents = nullptr;
    QLabel* LbMessage = nullptr;

    // The values shown; the device is the output group's.
    FrameSettings Value() const;
    // Shows the frame a device gives its pages and stores it, as a reader's change.
    void TakeDevice(const DeviceProfile& device);

    // Once a change is stored.
    std::function<void()> OnStored;

private:
    void CreateControls();
    void Show(const FrameSettings& value);
    // The list of items in the box, adding it when it is none of the box's.
    static void ShowItems(QComboBox* box, const std::vector<StatusItem>& items);
    void Changed();

    BookSettings settings_;
    bool showing_ = false;
};
