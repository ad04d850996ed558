#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/pages/OutputOptions.h"

// The text a screen of many pixels an inch needs to be read at arm's length: the window's
// 11-pixel font is a few millimetres high there.
struct DeviceFont {
    std::string_view font;
    int fontHeight;  // negative: the character height, as --font-height takes it
    int letterSpace;
    int lineSpace;
    // The page's frame, as --margin, --footer and --status-font-height take it; empty or 0: none.
    std::string_view margin = {};
    std::string_view footer = {};
    int statusFontHeight = 0;
};

// A screen the pages are made for: its page size, orientation and output at once, and for the
// screens that need it, the text.
struct DeviceProfile {
    std::string_view name;
    std::string_view description;
    int width;
    int height;
    bool landscape;
    OutputOptions output;
    const DeviceFont* text = nullptr;
    // Bits a pixel of its pages unless told otherwise: 4 for the grey OLEDs.
    int depth = 1;
};

// Pages the command line and the profiles take, in pixels a side.
constexpr int kMinPageSide = 8;
constexpr int kMaxPageSide = 2048;

// The built-in screens, in the order they are listed.
const std::vector<DeviceProfile>& DeviceProfiles();
// The profile of that name, or nullptr.
const DeviceProfile* FindDeviceProfile(std::string_view name);
// The device's description, worded in the language chosen.
std::string DeviceDescription(const DeviceProfile& device);
