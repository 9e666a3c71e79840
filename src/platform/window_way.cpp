/*
 * Settles the window's way from the session's facts and the user's wish, and turns ways into
 * command-line names and back, keeping no state and asking the system nothing.
 */
#include "platform/window_way.h"

namespace hinatama {

namespace {

// Searching backwards from position 0 can match only there, so "xcb:opts" passes for "xcb".
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

WindowWay choose_window_way(std::optional<WindowWay> asked, const Session& s) {
    const bool layer = s.wayland && s.x && s.layer_shell;
    if (!s.qpa.empty()) {
        // The user's platform for Qt stands; on X the calendar may still
        // be the compositor's layer surface.
        if (starts_with(s.qpa, "xcb")) {
            // Asking for wayland here gives xwayland, as Qt is held to X.
            if (layer && (!asked || *asked == WindowWay::layer_shell)) return WindowWay::layer_shell;
            return s.wayland ? WindowWay::xwayland : WindowWay::x11;
        }
        if (starts_with(s.qpa, "wayland")) return WindowWay::wayland;
        return WindowWay::x11;
    }
    if (!s.wayland) return WindowWay::x11;
    if (asked == WindowWay::wayland) return WindowWay::wayland;
    // Without X this falls past the layer test too, which needs X, and ends at wayland.
    if ((asked == WindowWay::xwayland || asked == WindowWay::x11) && s.x) return WindowWay::xwayland;
    if (layer) return WindowWay::layer_shell;
    if (s.x) return WindowWay::xwayland;
    return WindowWay::wayland;
}

std::optional<WindowWay> window_way_named(const std::string& name) {
    if (name == "layer-shell") return WindowWay::layer_shell;
    if (name == "xwayland") return WindowWay::xwayland;
    if (name == "wayland") return WindowWay::wayland;
    if (name == "x11") return WindowWay::x11;
    return std::nullopt;
}

const char* window_way_name(WindowWay way) {
    switch (way) {
        case WindowWay::layer_shell: return "layer-shell";
        case WindowWay::xwayland: return "xwayland";
        case WindowWay::wayland: return "wayland";
        // Leaves the switch so that the last return also answers a value outside the enumerators.
        case WindowWay::x11: break;
    }
    return "x11";
}

}  // namespace hinatama
