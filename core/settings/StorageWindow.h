#pragma once

#include <cstdint>

#include "core/gfx/Canvas.h"
#include "core/settings/StoredComponents.h"

// Show states of a window placement, numbered as the window system numbers them.
constexpr std::uint32_t SW_HIDE = 0;
constexpr std::uint32_t SW_SHOWNORMAL = 1;
constexpr std::uint32_t SW_SHOWMINIMIZED = 2;
constexpr std::uint32_t SW_SHOWMAXIMIZED = 3;

// Where a window stands: its show state, the places it takes minimized and maximized, and its
// frame rectangle in the normal state, in screen pixels.
struct WindowPlacement {
    std::uint32_t flags = 0;
    std::uint32_t showCmd = SW_SHOWNORMAL;
    int minX = -1;
    int minY = -1;
    int maxX = -1;
    int maxY = -1;
    TRect normal;
};

enum class TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

struct PixelExtent {
    int cx = 0;
    int cy = 0;
};

// What the stored settings need of the window they belong to beyond its components: its place
// on the screen. The Qt window and the tests' stand-in both provide it.
class StorageWindow : public StoredComponents {
public:
    virtual WindowPlacement GetPlacement() const = 0;
    // Moves the window to the normal rectangle and keeps the rest for the next GetPlacement;
    // the show state counts only for a visible window.
    virtual void SetPlacement(const WindowPlacement& placement) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool ApplicationMinimized() const = 0;
    // The window cannot be resized by the user: only its top-left corner is restored.
    virtual bool FixedSize() const = 0;
    // The window's frame rectangle now.
    virtual TRect BoundsRect() const = 0;
    virtual PixelExtent ScreenSize() const = 0;
    virtual int ScreenPixelsPerInch() const = 0;
    // The width and height of a dialog border.
    virtual PixelExtent DialogFrame() const = 0;
    // From now on the window opens where it stands instead of centred on the screen.
    virtual void SwitchOffCentring() = 0;
    // Normal or maximized.
    virtual void SetWindowState(TWindowState state) = 0;
    // Minimizes the whole application once the window has been shown.
    virtual void MinimizeApplicationLater() = 0;
};
