#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// Where a top-level window stands, as the window manager draws it: the frame's top-left corner
// is what a user moves and what every window of the program keeps between runs. Qt's own
// move() before the first show takes the place for the client area's, so a window placed that
// way opens a title bar lower (and a border further right) than it was closed, each run again.
class WindowFrame {
public:
    // Puts the frame's corner at frameTopLeft, brought onto the nearest screen when its title
    // bar would be on none, and gives the client area clientSize when there is one. Nothing
    // moves where the window system lets no program place its windows (Wayland).
    static void Place(QWidget& window, QPoint frameTopLeft, std::optional<QSize> clientSize);
    // The frame around the window's normal (not minimized or maximized) client area.
    static QRect NormalFrame(const QWidget& window);
    // The normal client area's size.
    static QSize NormalSize(const QWidget& window);
    // The frame's place moved into the nearest screen when its title bar would be on none: the
    // user must always be able to reach a window to drag it.
    static QPoint Reachable(const QRect& frame);
    static bool CanPlace();
};
