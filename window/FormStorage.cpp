#include "window/FormStorage.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/StorageWindow.h"
#include "core/settings/StoredProperties.h"

// The window as the storage sees it. Qt has no placement record, so the minimized and
// maximized places and the flags are kept here between a restore and the saves.
class TFormStorage::WidgetWindow : public StorageWindow {
public:
    explicit WidgetWindow(QWidget& form) : form_(form) {}

    std::optional<std::string> FindComponent(const std::string& name) const override {
        const QString wanted = QString::fromStdString(name);
        for (const QObject* child : form_.findChildren<QObject*>()) {
            if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
                return child->objectName().toStdString();
        }
        return std::nullopt;
    }

    std::optional<std::string> ComponentText(const std::string& component) const override {
        const QObject* child = form_.findChild<QObject*>(QString::fromStdString(component));
        if (!child) return std::nullopt;
        const QVariant text = child->property("text");
        if (!text.isValid()) return std::nullopt;
        return text.toString().toStdString();
    }

    void SetComponentText(const std::string& component, const std::string& text) override {
        if (QObject* child = form_.findChild<QObject*>(QString::fromStdString(component)))
            child->setProperty("text", QString::fromStdString(text));
    }

    WindowPlacement GetPlacement() const override {
        WindowPlacement placement = kept_;
        const Qt::WindowStates state = form_.windowState();
        placement.showCmd = state & Qt::WindowMinimized   ? SW_SHOWMINIMIZED
                            : state & Qt::WindowMaximized ? SW_SHOWMAXIMIZED
                                                          : SW_SHOWNORMAL;
        placement.normal = NormalRect();
        return placement;
    }

    void SetPlacement(const WindowPlacement& placement) override {
        kept_ = placement;
        const TRect& r = placement.normal;
        // Wayland lets no program place its windows; the values are still kept and written.
        if (CanPlace()) {
            const QRect frame = form_.frameGeometry();
            const QRect client = form_.geometry();
            if (!FixedSize())
                form_.resize(std::max(1, (r.Right - r.Left) - (frame.width() - client.width())),
                             std::max(1, (r.Bottom - r.Top) - (frame.height() - client.height())));
            const QPoint place = Reachable(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
            form_.move(place);
            // Until the window is on the screen its frame is unknown, and Qt would take the place
            // for the client area's: the window would open one title bar lower than it was
            // closed, and the saved place creep up each run. The window system places the frame.
            if (QWindow* window = form_.windowHandle(); window && !window->isVisible())
                window->setFramePosition(place);
        }
        if (!IsVisible()) return;
        switch (placement.showCmd) {
            case SW_HIDE:
                break;
            case 2:
            case 6:
            case 7:
                form_.showMinimized();
                break;
            case SW_SHOWMAXIMIZED:
                form_.showMaximized();
                break;
            default:
                form_.showNormal();
                break;
        }
    }

    // In the show event the widget already counts as visible, but nothing is on the screen yet.
    bool IsVisible() const override {
        const QWindow* window = form_.windowHandle();
        return window && window->isVisible();
    }

    bool ApplicationMinimized() const override { return form_.windowState() & Qt::WindowMinimized; }

    bool FixedSize() const override {
        return form_.minimumSize() == form_.maximumSize() ||
               form_.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
    }

    TRect BoundsRect() const override {
        const QRect frame = form_.frameGeometry();
        return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    }

    PixelExtent ScreenSize() const override {
        const QScreen* screen = Screen();
        if (!screen) return {};
        return {screen->geometry().width(), screen->geometry().height()};
    }

    int ScreenPixelsPerInch() const override {
        const QScreen* screen = Screen();
        return screen ? qRound(screen->logicalDotsPerInch()) : 96;
    }

    // Qt does not tell a border's width before the window is shown; this is the classic one.
    PixelExtent DialogFrame() const override { return {3, 3}; }

    // The window centres itself once, when it is made; a later move stands.
    void SwitchOffCentring() override {}

    void SetWindowState(TWindowState state) override {
        Qt::WindowStates states = form_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (state == TWindowState::wsMaximized) states |= Qt::WindowMaximized;
        form_.setWindowState(states);
    }

    void MinimizeApplicationLater() override {
        // Queued, so it runs once the window has been shown.
        QPointer<QWidget> form(&form_);
        QMetaObject::invokeMethod(
            &form_,
            [form] {
                if (form) form->showMinimized();
            },
            Qt::QueuedConnection);
    }

private:
    // The frame's place, moved into the nearest screen when its title bar would be on none:
    // the user must always be able to reach the window to drag it.
    static QPoint Reachable(const QRect& frame) {
        constexpr int kTitleBar = 20;
        constexpr int kGrip = 60;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            const int overlap =
                std::min(frame.right(), area.right()) - std::max(frame.left(), area.left()) + 1;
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

    static bool CanPlace() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

    const QScreen* Screen() const {
        if (const QScreen* screen = form_.screen()) return screen;
        return QGuiApplication::primaryScreen();
    }

    TRect NormalRect() const {
        if (!(form_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            return BoundsRect();
        // The frame around the normal client rectangle.
        const QRect frame = form_.frameGeometry();
        const QRect client = form_.geometry();
        const QRect normal =
            form_.normalGeometry().adjusted(frame.left() - client.left(), frame.top() - client.top(),
                                            frame.right() - client.right(), frame.bottom() - client.bottom());
        return {normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    }

    QWidget& form_;
    WindowPlacement kept_;
};

TFormStorage::TFormStorage(QWidget& form, TTxt2Bmp& cnv)
    : TFormStorage(form, cnv, SettingsStore::DefaultPath()) {}

TFormStorage::TFormStorage(QWidget& form, TTxt2Bmp& cnv, const std::filesystem::path& settingsFile)
    : store_(std::make_unique<SettingsStore>(settingsFile)),
      window_(std::make_unique<WidgetWindow>(form)),
      properties_(std::make_unique<StoredProperties>(StoredProperties::MainWindowList(), cnv, *window_)),
      placement_(std::make_unique<TFormPlacement>(*window_, *store_, *properties_,
                                                  form.metaObject()->className())) {}

TFormStorage::~TFormStorage() = default;

void TFormStorage::Restore() {
    placement_->Restore();
}

void TFormStorage::SaveOnCloseQuery() {
    placement_->SaveOnCloseQuery();
}

void TFormStorage::SaveOnDestroy() {
    placement_->SaveOnDestroy();
}
