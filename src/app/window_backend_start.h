// The way the calendar's window is on the desktop, chosen before Qt starts
// (Qt's platform follows it) and held for the run.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>

#include "platform/window_backend.h"
#include "runtime/services.h"

namespace hinatama {

namespace wayland {
class LayerShell;
}

class WindowBackendStart {
public:
    // Asks the session what it offers and sets QT_QPA_PLATFORM to match; a
    // way asked that cannot be had is said on err in one line.
    WindowBackendStart(std::optional<WindowBackend> asked, std::ostream& err);
    ~WindowBackendStart();
    WindowBackend backend() const { return backend_; }
    // Once the application exists: the compositor's surfaces for the
    // calendar, following the compositor from Qt's loop; null where the
    // window is a Qt window.
    DesktopSurfaces* surfaces();

private:
    WindowBackend backend_ = WindowBackend::x11;
    std::unique_ptr<wayland::LayerShell> layer_;
};

}  // namespace hinatama
