// The calendar window's backend, how the window is on the desktop: an X
// window (an X11 session, or Qt on XWayland under a Wayland compositor), a
// surface on the compositor's bottom layer, or a plain native Wayland
// window. Chosen once, before Qt starts.
#pragma once

#include <optional>
#include <string>

namespace hinatama {

enum class WindowBackend {
    x11,          // an X session (or whatever QT_QPA_PLATFORM the user set)
    layer_shell,  // Qt on XWayland, the calendar itself a layer surface of ours
    xwayland,     // Qt on XWayland, the calendar an X window
    wayland,      // Qt on native Wayland
};

// What the session offers, found before Qt starts.
struct Session {
    bool wayland = false;       // WAYLAND_DISPLAY names a compositor
    bool x = false;             // DISPLAY is set (XWayland, on a Wayland session)
    std::string qpa;            // QT_QPA_PLATFORM as the user set it ("" unset)
    bool layer_shell = false;   // the compositor offers the layer shell
};

// The backend for a session; asked: the user's choice (none: the best there
// is). A choice the session cannot give falls back to the best it can.
// A QT_QPA_PLATFORM the user set wins over everything but the layer
// surface, which keeps Qt on X as that setting asks.
WindowBackend choose_window_backend(std::optional<WindowBackend> asked, const Session& session);

// The names the command line uses ("layer-shell", "xwayland", "wayland",
// "x11"); nullopt for another.
std::optional<WindowBackend> window_backend_named(const std::string& name);
const char* window_backend_name(WindowBackend backend);

}  // namespace hinatama
