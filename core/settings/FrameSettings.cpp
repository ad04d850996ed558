#include "core/settings/FrameSettings.h"

#include <charconv>

#include "core/pages/DeviceProfile.h"
#include "core/plan/BookPlan.h"
#include "core/settings/BookSettings.h"

namespace {

std::vector<StatusItem> ItemsOf(const std::string& text) {
    return ParseStatusItems(text).value_or(std::vector<StatusItem>{});
}

}  // namespace

std::string FrameSettings::MarginsName(const PageMargins& m) {
    return std::to_string(m.top) + "," + std::to_string(m.right) + "," + std::to_string(m.bottom) + "," +
           std::to_string(m.left);
}

bool FrameSettings::ParseMargins(const std::string& text, PageMargins& margins) {
    int sides[4] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int k = 0; k < 4; ++k) {
        const auto [next, error] = std::from_chars(at, end, sides[k]);
        if (error != std::errc() || sides[k] < 0 || sides[k] > kMaxMargin) return false;
        at = next;
        if (k < 3) {
            if (at == end || *at != ',') return false;
            ++at;
        }
    }
    if (at != end) return false;
    margins = {sides[0], sides[1], sides[2], sides[3]};
    return true;
}

FrameSettings FrameSettings::Read(const BookSettings& settings) {
    FrameSettings frame;
    ParseMargins(settings.Read(kMargins, ""), frame.margins);
    frame.header = ItemsOf(settings.Read(kHeader, ""));
    frame.footer = ItemsOf(settings.Read(kFooter, ""));
    const std::string height = settings.Read(kStatusFontHeight, "0");
    int value = 0;
    const auto [end, error] = std::from_chars(height.data(), height.data() + height.size(), value);
    if (error == std::errc() && end == height.data() + height.size() &&
        value >= -StatusFrame::kMaxFontHeight && value <= StatusFrame::kMaxFontHeight)
        frame.statusFontHeight = value;
    frame.contents = settings.Read(kContents, "0") == "1";
    if (FindDeviceProfile(settings.Read(kDevice, ""))) frame.device = settings.Read(kDevice, "");
    return frame;
}

void FrameSettings::Write(BookSettings& settings) const {
    settings.Write(kMargins, MarginsName(margins));
    settings.Write(kHeader, StatusItemsName(header));
    settings.Write(kFooter, StatusItemsName(footer));
    settings.Write(kStatusFontHeight, std::to_string(statusFontHeight));
    settings.Write(kContents, contents ? "1" : "0");
}

void FrameSettings::WriteDevice(BookSettings& settings, const std::string& device) {
    settings.Write(kDevice, device);
}

void FrameSettings::TakeDevice(const DeviceProfile& profile) {
    const DeviceFont* text = profile.text;
    if (!text) return;
    PageMargins m;
    const std::string margin(text->margin);
    // A profile names its margins as --margin does: one for every edge, or all four.
    if (margin.find(',') == std::string::npos && !margin.empty()) {
        int side = 0;
        std::from_chars(margin.data(), margin.data() + margin.size(), side);
        m = {side, side, side, side};
    } else if (!margin.empty()) {
        ParseMargins(margin, m);
    }
    margins = m;
    footer = ItemsOf(std::string(text->footer));
    statusFontHeight = text->statusFontHeight;
}

void FrameSettings::ApplyTo(BookRequest& request) const {
    PageParams& page = request.page;
    if (const DeviceProfile* profile = FindDeviceProfile(device)) {
        page.width = profile->width;
        page.height = profile->height;
        page.orientation = profile->landscape ? TTextOrientation::toLandscape : TTextOrientation::toPortrait;
    }
    if (margins != PageMargins{}) page.margins = margins;
    if (!header.empty()) page.frame.header = header;
    if (!footer.empty()) page.frame.footer = footer;
    if (statusFontHeight != 0) page.frame.fontHeight = statusFontHeight;
    request.contents = request.contents || contents;
}
