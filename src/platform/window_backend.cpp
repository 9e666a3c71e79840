/*
 * Picks the window backend by tests in a fixed order, the first match deciding, and turns backends
 * into their command-line names and back; it keeps no state.
 */
#include "platform/window_backend.h"

namespace hinatama {

namespace {

// Searching backwards from position 0 can match only at the start, so "wayland;xcb" counts as
// wayland, not xcb.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

WindowBackend choose_window_backend(std::optional<WindowBackend> asked, const Session& s) {
    const bool layer = s.wayland && s.x && s.layer_shell;
    if (!s.qpa.empty()) {
        // The user's platform for Qt stands; on X the calendar may still
        // be the compositor's layer surface.
        if (starts_with(s.qpa, "xcb")) {
            if (layer && (!asked || *asked == WindowBackend::layer_shell)) return WindowBackend::layer_shell;
            return s.wayland ? WindowBackend::xwayland : WindowBackend::x11;
        }
        if (starts_with(s.qpa, "wayland")) return WindowBackend::wayland;
        // Any other platform, "offscreen" say, counts as x11 even in a Wayland session.
        return WindowBackend::x11;
    }
    if (!s.wayland) return WindowBackend::x11;
    if (asked == WindowBackend::wayland) return WindowBackend::wayland;
    // Asking for x11 here gives xwayland; without X the choice falls through to wayland, as layer
    // needs X too.
    if ((asked == WindowBackend::xwayland || asked == WindowBackend::x11) && s.x) return WindowBackend::xwayland;
    if (layer) return WindowBackend::layer_shell;
    if (s.x) return WindowBackend::xwayland;
    return WindowBackend::wayland;
}

// Exact match, case included: "X11" gives nullopt.
std::optional<WindowBackend> window_backend_named(const std::string& name) {
    if (name == "layer-shell") return WindowBackend::layer_shell;
    if (name == "xwayland") return WindowBackend::xwayland;
    if (name == "wayland") return WindowBackend::wayland;
    if (name == "x11") return WindowBackend::x11;
    return std::nullopt;
}

const char* window_backend_name(WindowBackend backend) {
    switch (backend) {
        case WindowBackend::layer_shell: return "layer-shell";
        case WindowBackend::xwayland: return "xwayland";
        case WindowBackend::wayland: return "wayland";
        // Leaves the switch for the final return, which also names a value outside the enum.
        case WindowBackend::x11: break;
    }
    return "x11";
}

}  // namespace hinatama
