/*
 * Rules out, from environment variables alone, the cases that need no X server, then tests what
 * DISPLAY names with a short-lived connection.
 */
#include "runtime/qt_display.h"

#include "runtime/wording.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#ifdef HINATAMA_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace hinatama {

std::string display_problem() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Three letters decide: "offscreen" or "wayland;xcb" ends here, "xcb" goes on.
    if (platform && *platform && std::string_view(platform).substr(0, 3) != "xcb") return "";  // not X: Qt's own
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A platform set to xcb gets no such pass: without DISPLAY it reaches the message even under
    // Wayland.
    if ((!display || !*display) && (!platform || !*platform) && wayland && *wayland) return "";  // Qt may choose Wayland
    if (!display || !*display) return say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot open the X display: DISPLAY is not set"));
#ifdef HINATAMA_HAVE_X11
    Display* opened = XOpenDisplay(display);
    if (opened) {
        XCloseDisplay(opened);
        return "";
    }
    return say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot open the X display \"%1\" (from DISPLAY): no X server answers there"),
               {display});
#else
    // Built without Xlib, a non-empty DISPLAY is accepted untried.
    return "";
#endif
}

}  // namespace hinatama
