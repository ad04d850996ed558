#include "core/pages/DeviceProfile.h"
#include "core/i18n/Tr.h"

namespace {

// Fields not set here keep their defaults, so perFolder stays 0.
OutputOptions Packed(ByteOrder order, bool invert) {
    OutputOptions output;
    output.format = PageFormat::raw;
    output.byteOrder = order;
    output.invert = invert;
    return output;
}

OutputOptions Book(PageFormat format) {
    OutputOptions output;
    output.format = format;
    return output;
}

// About 220 pixels an inch: a serif face 22 pixels high gives some 35 letters a line on the
// narrower screen, as in a paperback; 24 already leaves wide gaps in justified lines. The
// margins keep the text off the bezel, and the footer tells where the reader is in the book in
// a smaller face, 16 pixels, still readable at that density.
constexpr DeviceFont kPocketReaderText{"DejaVu Serif",          -22, 0, 3, "18,20,12,20",
                                       "page,percent,progress", -16};

}  // namespace

const std::vector<DeviceProfile>& DeviceProfiles() {
    // OLED and Nokia controllers keep a byte a column of 8 rows, a set bit lit (the grey OLEDs
    // two pixels a byte, the left one in the top nibble, 15 fully lit); memory LCDs send
    // rows leftmost pixel first in the low bit, and they and e-paper panels keep 1 for white.
    static const std::vector<DeviceProfile> profiles = {
        {"ssd1306-128x64", TR_NOOP("SSD1306 OLED 128 x 64"), 128, 64, false, Packed(ByteOrder::vLsb, false)},
        {"ssd1306-128x32", TR_NOOP("SSD1306 OLED 128 x 32"), 128, 32, false, Packed(ByteOrder::vLsb, false)},
        {"sh1106-128x64", TR_NOOP("SH1106 OLED 128 x 64"), 128, 64, false, Packed(ByteOrder::vLsb, false)},
        {"ssd1327-128x128", TR_NOOP("SSD1327 grey OLED 128 x 128, 16 levels"), 128, 128, false,
         Packed(ByteOrder::hMsb, false), nullptr, 4},
        {"ssd1322-256x64", TR_NOOP("SSD1322 grey OLED 256 x 64, 16 levels"), 256, 64, false,
         Packed(ByteOrder::hMsb, false), nullptr, 4},
        {"nokia5110", TR_NOOP("Nokia 5110 LCD (PCD8544) 84 x 48"), 84, 48, false,
         Packed(ByteOrder::vLsb, false)},
        {"sharp-144x168", TR_NOOP("Sharp memory LCD 144 x 168"), 144, 168, false,
         Packed(ByteOrder::hLsb, true)},
        {"sharp-400x240", TR_NOOP("Sharp memory LCD 400 x 240"), 400, 240, false,
         Packed(ByteOrder::hLsb, true)},
        {"epaper-200x200", TR_NOOP("e-paper 1.54\" 200 x 200"), 200, 200, false,
         Packed(ByteOrder::hMsb, true)},
        {"epaper-250x122", TR_NOOP("e-paper 2.13\" 250 x 122"), 250, 122, false,
         Packed(ByteOrder::hMsb, true)},
        {"epaper-296x128", TR_NOOP("e-paper 2.9\" 296 x 128"), 296, 128, false,
         Packed(ByteOrder::hMsb, true)},
        {"phone-128x160", TR_NOOP("feature phone 128 x 160, BMP pages"), 128, 160, false, OutputOptions{}},
        {"phone-176x220", TR_NOOP("feature phone 176 x 220, BMP pages"), 176, 220, false, OutputOptions{}},
        {"window", TR_NOOP("the window's default page, 100 x 125 BMP"), 100, 125, false, OutputOptions{}},
        {"xteink-x4", TR_NOOP("Xteink X4 e-paper reader 480 x 800, XTC book"), 480, 800, false,
         Book(PageFormat::xtc), &kPocketReaderText},
        {"xteink-x3", TR_NOOP("Xteink X3 e-paper reader 528 x 792, XTC book"), 528, 792, false,
         Book(PageFormat::xtc), &kPocketReaderText},
    };
    return profiles;
}

std::string DeviceDescription(const DeviceProfile& device) {
    return Tr(std::string(device.description).c_str());
}

// The match is exact, case included, and an unknown name gives nullptr, which the caller must
// check.
const DeviceProfile* FindDeviceProfile(std::string_view name) {
    for (const DeviceProfile& profile : DeviceProfiles())
        if (profile.name == name) return &profile;
    return nullptr;
}
