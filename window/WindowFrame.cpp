#include "window/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

bool Normal(const QWidget& window) {
    return !(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

}  // namespace

bool WindowFrame::CanPlace() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WindowFrame::Place(QWidget& window, QPoint frameTopLeft, std::optional<QSize> clientSize) {
    if (!CanPlace()) return;
    if (clientSize) window.resize(clientSize->expandedTo(QSize(1, 1)));
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QSize frameSize = window.size() + (frame.size() - client.size());
    const QPoint place = Reachable(QRect(frameTopLeft, frameSize));
    window.move(place);
    // Until the window is on the screen its frame is unknown, and Qt would take the place for
    // the client area's. The window system places the frame.
    // While hidden, the native window keeps the size it had when it was made: showing it would
    // then set its geometry from the widget's, and the place count for the client area's again.
    if (QWindow* handle = window.windowHandle(); handle && !handle->isVisible()) {
        handle->resize(window.size());
        handle->setFramePosition(place);
    }
}

QRect WindowFrame::NormalFrame(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    if (Normal(window)) return frame;
    const QRect client = window.geometry();
    return window.normalGeometry().adjusted(frame.left() - client.left(), frame.top() - client.top(),
                                            frame.right() - client.right(), frame.bottom() - client.bottom());
}

QSize WindowFrame::NormalSize(const QWidget& window) {
    return Normal(window) ? window.size() : window.normalGeometry().size();
}

QPoint WindowFrame::Reachable(const QRect& frame) {
    constexpr int kTitleBar = 20;
    constexpr int kGrip = 60;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const int overlap = std::min(frame.right(), area.right()) - std::max(frame.left(), area.left()) + 1;
        if (frame.top() >= area.top() && frame.top() + kTitleBar - 1 <= area.bottom() &&
            overlap >= std::min(kGrip, frame.width()))
            return frame.topLeft();
    }
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return frame.topLeft();
    const QRect area = screen->availableGeometry();
    return {std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()))};
}
