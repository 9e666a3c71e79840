#include "platform/x11/qt_display.h"

#include "runtime/wording.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

#ifdef HINATAMA_HAVE_X11
#include <xcb/xcb.h>

#include "platform/x11/xcb_look.h"
#endif

namespace hinatama {

namespace {

bool set(const char* value) { return value && *value; }

// A platform Qt is asked for by name that is X11's (xcb, with or without
// its options).
bool names_xcb(const char* platform) { return std::string_view(platform).substr(0, 3) == "xcb"; }

}  // namespace

bool x_display_answers(const char* display) {
#ifdef HINATAMA_HAVE_X11
    if (!set(display)) return false;
    // The connection's handshake (the server there, and letting us in) is
    // the whole question: a bare connection answers it several times
    // faster than Xlib's, which then sets itself up for use. Open, it is
    // kept for the desktop's first look, taken while Qt starts.
    int screen = 0;
    xcb_connection_t* opened = xcb_connect(display, &screen);
    if (xcb_connection_has_error(opened) != 0) {
        xcb_disconnect(opened);
        return false;
    }
    x11::begin_first_look(opened, screen);
    return true;
#else
    (void)display;
    return false;
#endif
}

bool qt_platform_is_x(const char* qt_platform, const char* display, const char* wayland_display) {
    if (set(qt_platform)) return names_xcb(qt_platform);
    return set(display) && !set(wayland_display);
}

void load_qt_x11_library() {
#ifdef HINATAMA_HAVE_X11
    // The library behind Qt's xcb plugin, by its name as the plugin asks
    // for it, with the plugin's own flags; kept loaded, as Qt keeps it.
    (void)dlopen("libQt6XcbQpa.so.6", RTLD_LAZY | RTLD_LOCAL);
#endif
}

void take_desktop_first_look() {
#ifdef HINATAMA_HAVE_X11
    x11::take_first_look();
#endif
}

std::string display_problem() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (set(platform) && !names_xcb(platform)) return "";  // not X: Qt's own
    const char* display = std::getenv("DISPLAY");
    if (!set(platform) && set(std::getenv("WAYLAND_DISPLAY"))) return "";  // Qt may choose Wayland
    if (!set(display)) return say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot open the X display: DISPLAY is not set"));
#ifdef HINATAMA_HAVE_X11
    if (x_display_answers(display)) return "";
    return say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot open the X display \"%1\" (from DISPLAY): no X server answers there"),
               {display});
#else
    return "";
#endif
}

std::string chosen_platform(const char* qt_platform, const char* display, const char* wayland_display,
                            const std::function<bool()>& x_answers) {
    if (set(qt_platform)) return "";  // the user's, left to Qt
    // A Wayland session with XWayland beside it.
    if (set(wayland_display) && set(display) && x_answers && x_answers()) return "xcb";
    return "";
}

}  // namespace hinatama
