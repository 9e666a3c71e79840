// The calendar's surface on a Wayland compositor's bottom layer, through a
// connection of our own beside Qt's (which stays on XWayland for the
// menus, the popup and the dialogs): above the wallpaper, below every
// window, on every workspace, never taking the keyboard.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "runtime/services.h"

class QSocketNotifier;

namespace hinatama::wayland {

struct Connection;

class LayerShell final : public QObject, public DesktopSurfaces {
    Q_OBJECT

public:
    // The session's compositor, when it offers the layer shell; null
    // otherwise (no Wayland display, or a compositor without one). Needs no
    // Qt application yet.
    static std::unique_ptr<LayerShell> connect();
    ~LayerShell() override;

    // Follows the compositor from Qt's event loop: called once the
    // application exists. A compositor that goes away ends the event loop
    // with status 1.
    void start();

    std::unique_ptr<DesktopSurface> make_surface(QWidget& window, std::function<void()> redraw) override;

private:
    explicit LayerShell(std::unique_ptr<Connection> connection);
    void read_events();
    void lost();

    std::unique_ptr<Connection> c_;
    // The application owns it: it goes with Qt's event loop.
    QPointer<QSocketNotifier> notifier_;
};

}  // namespace hinatama::wayland
