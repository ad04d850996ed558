#pragma once

#include <QGroupBox>
#include <functional>
#include <optional>
#include <string>

#include "core/pages/OutputOptions.h"
#include "core/settings/BookSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
struct DeviceProfile;

// What the conversion command writes: the format, the byte order of the packed formats, the
// bits a pixel, the polarity and the pages a folder, kept under Book as the user changes them;
// and a list of screens that sets all of these and the page size at once.
class OutputGroup : public QGroupBox {
    Q_OBJECT

public:
    // Puts a device's page size and orientation into the main window's controls; false when
    // the window takes none now (during a run).
    using PageSizeSetter = std::function<bool(int width, int height, bool landscape)>;

    explicit OutputGroup(PageSizeSetter setPageSize, QWidget* parent = nullptr);

    // The page sides the main window's spin edits hold; a device outside them keeps its own
    // page under Book (see Device).
    static constexpr int kMinSide = 30;
    static constexpr int kMaxSide = 160;

    QComboBox* CbDevice = nullptr;
    QComboBox* CbFormat = nullptr;
    QComboBox* CbByteOrder = nullptr;
    // Bits a pixel: 1, or grey pages of 2 and 4 bits where the format holds them.
    QComboBox* CbDepth = nullptr;
    QCheckBox* CBInvert = nullptr;
    QSpinBox* SEPerFolder = nullptr;
    QLabel* LbMessage = nullptr;

    OutputOptions Output() const;
    // Puts a group of the page's frame below the output's controls.
    void AddFrame(QWidget* frame);
    // The bits a pixel the pages are written at: the depth chosen, as far as the output holds it.
    int Depth() const;

    // The device whose page the book takes, as the main window cannot hold it; empty: the
    // window's page size.
    const std::string& Device() const { return device_; }

    // Once a change is stored (a device's page size is in the main window by then).
    std::function<void()> OnStored;
    // Takes the rest of what a device chosen sets (its text and frame); false when that cannot
    // change now, and the device is not taken.
    std::function<bool(const DeviceProfile&)> OnDevice;

private:
    void CreateControls();
    void ShowOutput(const OutputOptions& output);
    void UpdateEnabled();
    void ShowDepth();
    void OutputChanged();
    void DepthChosen();
    void DeviceChosen();
    void Store();

    PageSizeSetter setPageSize_;
    BookSettings settings_;
    // The depth the user or a device chose, kept while a format cannot hold it; none: nothing
    // chosen yet, and nothing stored for it.
    std::optional<int> chosenDepth_;
    std::string device_;
    // While the controls are set from the settings or a device, their changes store nothing.
    bool showing_ = false;
};
