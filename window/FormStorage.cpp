/*
 * Connects a Qt form to the settings code, which sees the form only through the StorageWindow
 * interface. WidgetWindow translates between the two: component names and texts one way, placement
 * records and window states the other. TFormStorage owns the store, this adapter, the stored
 * properties and the placement logic, and its public calls pass straight on to the placement.
 */
#include "window/FormStorage.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/StorageWindow.h"
#include "core/settings/StoredProperties.h"
#include "window/WindowFrame.h"

// The window as the storage sees it. Qt has no placement record, so the minimized and
// maximized places and the flags are kept here between a restore and the saves.
class TFormStorage::WidgetWindow : public StorageWindow {
public:
    explicit WidgetWindow(QWidget& form) : form_(form) {}

    // Matches without regard to case but returns the name as the object spells it. ComponentText
    // and SetComponentText look names up exactly, so they need this spelling.
    std::optional<std::string> FindComponent(const std::string& name) const override {
        const QString wanted = QString::fromStdString(name);
        for (const QObject* child : form_.findChildren<QObject*>()) {
            if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
                return child->objectName().toStdString();
        }
        return std::nullopt;
    }

    // Works through the Qt property named text, so a line edit and a BrowseEdit are read alike. A
    // missing component and one without that property both give nullopt.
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
        // Starts from the record last set, so fields Qt cannot supply go back out as they came in;
        // only the show command and the normal rectangle are read afresh.
        WindowPlacement placement = kept_;
        const Qt::WindowStates state = form_.windowState();
        // Minimized is tested first, so a window that is both minimized and maximized counts as
        // minimized.
        placement.showCmd = state & Qt::WindowMinimized   ? SW_SHOWMINIMIZED
                            : state & Qt::WindowMaximized ? SW_SHOWMAXIMIZED
                                                          : SW_SHOWNORMAL;
        placement.normal = NormalRect();
        return placement;
    }

    void SetPlacement(const WindowPlacement& placement) override {
        kept_ = placement;
        const TRect& r = placement.normal;
        // Where the window system places no windows (Wayland) the values are still kept and written.
        const QRect frame = form_.frameGeometry();
        const QRect client = form_.geometry();
        std::optional<QSize> size;
        // The record measures the whole frame while the size handed on is the client area's, so
        // the borders come off: with a frame 816 wide around a client of 800, a stored width of
        // 1000 gives 984. A fixed-size form is only moved.
        if (!FixedSize())
            size = QSize((r.Right - r.Left) - (frame.width() - client.width()),
                         (r.Bottom - r.Top) - (frame.height() - client.height()));
        WindowFrame::Place(form_, QPoint(r.Left, r.Top), size);
        // The show calls below would bring up a form that is not on the screen yet, so until then
        // only the place is applied.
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
        // The window handle is null until the native window exists, and that counts as not
        // visible.
        return window && window->isVisible();
    }

    bool ApplicationMinimized() const override { return form_.windowState() & Qt::WindowMinimized; }

    bool FixedSize() const override {
        // A form is fixed either by equal minimum and maximum sizes or by the window flag; either
        // one keeps SetPlacement from resizing it.
        return form_.minimumSize() == form_.maximumSize() ||
               form_.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
    }

    TRect BoundsRect() const override {
        const QRect frame = form_.frameGeometry();
        // The right and bottom edges lie one past the last pixel. QRect::right() would give one
        // less: for left 10 and width 100 it is 109, where 110 is needed for Right - Left to be
        // the width.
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
        // Both flags are cleared first, so any state but wsMaximized leaves the form neither
        // minimized nor maximized. Other flags, such as full screen, stay.
        Qt::WindowStates states = form_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (state == TWindowState::wsMaximized) states |= Qt::WindowMaximized;
        form_.setWindowState(states);
    }

    void MinimizeApplicationLater() override {
        // Queued, so it runs once the window has been shown.
        QPointer<QWidget> form(&form_);
        // The call holds a guarded pointer to the form and not this adapter, so it does not depend
        // on the adapter still existing when the event loop gets to it.
        QMetaObject::invokeMethod(
            &form_,
            [form] {
                if (form) form->showMinimized();
            },
            Qt::QueuedConnection);
    }

private:
    // May still return null when there is no primary screen either, so callers check and fall back
    // to an empty extent or 96 dots per inch.
    const QScreen* Screen() const {
        if (const QScreen* screen = form_.screen()) return screen;
        return QGuiApplication::primaryScreen();
    }

    TRect NormalRect() const {
        const QRect normal = WindowFrame::NormalFrame(form_);
        return {normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    }

    // Not owned: the form must outlive this adapter.
    QWidget& form_;
    WindowPlacement kept_;
};

TFormStorage::TFormStorage(QWidget& form, TTxt2Bmp& cnv)
    : TFormStorage(form, cnv, SettingsStore::DefaultPath()) {}

// The properties are built on the window, and the placement on all three others. Members are
// initialized in the order the class declares them, so that order must keep the placement last and
// the window ahead of the properties.
TFormStorage::TFormStorage(QWidget& form, TTxt2Bmp& cnv, const std::filesystem::path& settingsFile)
    : store_(std::make_unique<SettingsStore>(settingsFile)),
      window_(std::make_unique<WidgetWindow>(form)),
      properties_(std::make_unique<StoredProperties>(StoredProperties::MainWindowList(), cnv, *window_)),
      placement_(std::make_unique<TFormPlacement>(*window_, *store_, *properties_,
                                                  form.metaObject()->className())) {}

// Defined here, where WidgetWindow is a complete type and can be deleted.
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

void TFormStorage::SaveValues() {
    placement_->SaveValues();
}
