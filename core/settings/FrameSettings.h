#pragma once

#include <string>
#include <vector>

#include "core/render/PageParams.h"

class BookSettings;
struct BookRequest;
struct DeviceProfile;

// The page frame, the contents pages and the device of the book as they are kept under Book
// beside the window's values: what the book view sets and what `folimar-convert --settings`
// takes, in the command line's words. A value absent or not understood reads as none, so that
// nothing stored gives the pages of the window's own parameters.
struct FrameSettings {
    static constexpr const char* kMargins = "Margins";                    // "T,R,B,L" in pixels
    static constexpr const char* kHeader = "Header";                      // items, as --header takes them
    static constexpr const char* kFooter = "Footer";                      // items, as --footer takes them
    static constexpr const char* kStatusFontHeight = "StatusFontHeight";  // as --status-font-height
    static constexpr const char* kContents = "Contents";                  // 1: contents pages
    // A device whose page the window's own page size cannot hold: its page is the book's.
    static constexpr const char* kDevice = "Device";
    static constexpr int kMaxMargin = 1000;

    PageMargins margins;
    std::vector<StatusItem> header;
    std::vector<StatusItem> footer;
    int statusFontHeight = 0;
    bool contents = false;
    std::string device;

    bool operator==(const FrameSettings&) const = default;

    static FrameSettings Read(const BookSettings& settings);
    // Sets every value but the device on settings; its Save writes them.
    void Write(BookSettings& settings) const;
    static void WriteDevice(BookSettings& settings, const std::string& device);

    // The frame a device's profile gives its pages (margins, footer, status font), the rest kept.
    void TakeDevice(const DeviceProfile& profile);
    // Sets them on a request of the window's page parameters: the device's page size, the
    // margins, the header and footer and the contents pages.
    void ApplyTo(BookRequest& request) const;
    // "T,R,B,L" as --margin takes it, and back; nothing for a text that is not.
    static std::string MarginsName(const PageMargins& margins);
    static bool ParseMargins(const std::string& text, PageMargins& margins);
};
