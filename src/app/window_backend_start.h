// The calendar window's backend (the display system it is made on), chosen
// before Qt starts (Qt's platform follows it) and held for the run.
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
    // backend asked for that cannot be had is said on err in one line.
    WindowBackendStart(std::optional<WindowBackend> asked, std::ostream& err);
    ~WindowBackendStart();
    // Once the application exists: the compositor's surfaces for the
    // calendar, following the compositor from Qt's loop; null where the
    // window is a Qt window.
    DesktopSurfaces* surfaces();

private:
    WindowBackend backend_ = WindowBackend::x11;
    std::unique_ptr<wayland::LayerShell> layer_;
};

}  // namespace hinatama
