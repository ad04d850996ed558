/*
 * Brings a window's position, show state and properties back from a section of the settings store
 * and writes them there again. Restore has to run first, since saving does nothing until it has
 * got past the placement. Positions are kept under a name with the screen's size and under a plain
 * one, and reading tries them in that order. A save that counts keeps the one at destruction from
 * writing again, until the next Restore.
 */
#include "core/settings/FormPlacement.h"

#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/StorageWindow.h"
#include "core/settings/StoredProperties.h"

namespace {

// The words of a position text, cut at blanks and commas.
std::vector<std::string> Words(const std::string& text) {
    // Neighbouring separators give no empty word: "10, 20" yields 10 and 20, and "1,,3" yields two
    // words, so the 3 is then taken as the second number.
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" ,", start);
        if (end != start) words.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return words;
}

int WordOr(const std::vector<std::string>& words, std::size_t index, int fallback) {
    if (index >= words.size()) return fallback;
    return StoredProperties::ParseInteger(words[index]).value_or(fallback);
}

std::string FourNumbers(int a, int b, int c, int d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", a, b, c, d);
    return buffer;
}

}  // namespace

TFormPlacement::TFormPlacement(StorageWindow& window, SettingsStore& store, StoredProperties& properties,
                               std::string section, int version)
    : window_(window),
      store_(store),
      properties_(properties),
      section_(std::move(section)),
      version_(version) {}

std::string TFormPlacement::ReadString(const std::string& name) const {
    return store_.ReadString(section_, name, "");
}

int TFormPlacement::ReadInteger(const std::string& name, int fallback) const {
    return StoredProperties::ParseInteger(ReadString(name)).value_or(fallback);
}

void TFormPlacement::WriteString(const std::string& name, const std::string& text) {
    store_.WriteString(section_, name, text);
}

std::string TFormPlacement::ResolutionSuffix() const {
    const PixelExtent screen = window_.ScreenSize();
    return "(" + std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + ")";
}

void TFormPlacement::Restore() {
    saved_ = false;
    SettingsKey key(store_, kKey, true);
    // An absent version counts as 0. Values stored under a version lower than version_ are passed
    // over, yet saving is still enabled below and then replaces them.
    if (ReadInteger("FormVersion", 0) >= version_) {
        RestorePlacement();
        restored_ = true;
        try {
            properties_.Restore(store_, section_);
        } catch (const Exception&) {
            // The properties restored so far keep their new values.
        }
    }
    restored_ = true;
    try {
        key.Close();
    } catch (const Exception&) {
        // The key could not be added to the file: go on without it; the save will say so.
    }

    // Runs whether or not stored values were taken, and replaces any maximised position just
    // restored: a frame of 4 by 4 gives -4,-4. A window that is not visible carries SW_HIDE, so
    // that setting the placement does not ask for it to be shown.
    WindowPlacement placement = window_.GetPlacement();
    if (!window_.IsVisible()) placement.showCmd = SW_HIDE;
    const PixelExtent frame = window_.DialogFrame();
    placement.maxX = -frame.cx;
    placement.maxY = -frame.cy;
    window_.SetPlacement(placement);

    // Thrown last, so that the window is placed before the notice reaches the caller.
    if (auto notice = key.TakeNotice()) throw Exception(*notice);
}

void TFormPlacement::RestorePlacement() {
    WindowPlacement placement = window_.GetPlacement();
    if (!window_.IsVisible()) placement.showCmd = SW_HIDE;
    placement.flags = static_cast<std::uint32_t>(ReadInteger("Flags", static_cast<int>(placement.flags)));

    const std::string suffix = ResolutionSuffix();
    bool found = false;
    std::string text = ReadString("MinMaxPos" + suffix);
    if (text.empty()) text = ReadString("MinMaxPos");
    if (!text.empty()) {
        found = true;
        const auto words = Words(text);
        placement.minX = WordOr(words, 0, 0);
        placement.minY = WordOr(words, 1, 0);
        placement.maxX = WordOr(words, 2, 0);
        placement.maxY = WordOr(words, 3, 0);
    }
    text = ReadString("NormPos" + suffix);
    if (text.empty()) text = ReadString("NormPos");
    if (!text.empty()) {
        found = true;
        const auto words = Words(text);
        const TRect bounds = window_.BoundsRect();
        placement.normal = {WordOr(words, 0, bounds.Left), WordOr(words, 1, bounds.Top),
                            WordOr(words, 2, bounds.Right), WordOr(words, 3, bounds.Bottom)};
    }

    const int screenPixelsPerInch = window_.ScreenPixelsPerInch();
    // A position saved at another pixel density is not used; an absent PixelsPerInch counts as a
    // match.
    if (found && ReadInteger("PixelsPerInch", screenPixelsPerInch) == screenPixelsPerInch) {
        if (window_.FixedSize()) {
            // Only the corner is taken over: a stored 100,50,500,350 for a window of 300 by 200
            // becomes 100,50,400,250.
            const TRect bounds = window_.BoundsRect();
            placement.normal.Right = placement.normal.Left + (bounds.Right - bounds.Left);
            placement.normal.Bottom = placement.normal.Top + (bounds.Bottom - bounds.Top);
        }
        if (placement.normal.Right > placement.normal.Left) {
            window_.SwitchOffCentring();
            window_.SetPlacement(placement);
        }
    }

    TWindowState state = TWindowState::wsNormal;
    // Applied even when the position was not. The numbers are Windows show commands; an absent or
    // other value, such as the 0 of a hidden window, gives the normal state.
    switch (ReadInteger("ShowCmd", 0)) {
        case 1:
        case 5:
        case 9:
            state = TWindowState::wsNormal;
            break;
        case 2:
        case 6:
        case 7:
            state = TWindowState::wsMinimized;
            break;
        case 3:
            state = TWindowState::wsMaximized;
            break;
        default:
            break;
    }
    if (state == TWindowState::wsMinimized) {
        window_.SetWindowState(TWindowState::wsNormal);
        window_.MinimizeApplicationLater();
        return;
    }
    window_.SetWindowState(state);
}

void TFormPlacement::SaveOnCloseQuery() {
    Save();
}

void TFormPlacement::SaveOnDestroy() {
    if (saved_) return;
    destroying_ = true;
    try {
        Save();
    } catch (...) {
        // A failed save must lower the flag too, or a later save would still write Visible as 1.
        destroying_ = false;
        throw;
    }
    destroying_ = false;
}

// Leaves saved_ as it is, so that a later SaveOnDestroy can still write what changes after this.
void TFormPlacement::SaveValues() {
    Save(false);
}

void TFormPlacement::Save(bool counted) {
    // Before Restore, a save would overwrite the stored values with ones that never took them into
    // account.
    if (!restored_) return;
    SettingsKey key(store_, kKey, true);
    WriteString("FormVersion", std::to_string(version_));
    SavePlacement();
    WriteString("Visible", destroying_ ? "1" : "0");
    properties_.Save(store_, section_);
    key.Close();
    // Set only once the key has closed, so a save that failed earlier is tried again at
    // destruction; set before the notice is thrown, which therefore causes no second save.
    if (counted) saved_ = true;
    if (auto notice = key.TakeNotice()) throw Exception(*notice);
}

void TFormPlacement::SavePlacement() {
    WindowPlacement placement = window_.GetPlacement();
    if (window_.ApplicationMinimized()) placement.showCmd = SW_SHOWMINIMIZED;
    WriteString("Flags", std::to_string(placement.flags));
    WriteString("ShowCmd", std::to_string(placement.showCmd));
    WriteString("PixelsPerInch", std::to_string(window_.ScreenPixelsPerInch()));
    // At 1920 by 1080 the names are "MinMaxPos(1920x1080)" and "MinMaxPos"; the plain one always
    // holds the position saved last, for screen sizes without an entry of their own.
    const std::string suffix = ResolutionSuffix();
    const std::string minMax = FourNumbers(placement.minX, placement.minY, placement.maxX, placement.maxY);
    WriteString("MinMaxPos" + suffix, minMax);
    WriteString("MinMaxPos", minMax);
    const TRect& normal = placement.normal;
    const std::string norm = FourNumbers(normal.Left, normal.Top, normal.Right, normal.Bottom);
    WriteString("NormPos" + suffix, norm);
    WriteString("NormPos", norm);
}
