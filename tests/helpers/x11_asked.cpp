// The X11 helpers on a display the program's first look never saw: every
// atom, the desktop's kind and the window manager are asked of the server
// then (as after the look is let go, or where it failed). Makes a window,
// gives it the desktop's hints and a state the look does not know, and
// prints what it learnt and the window's states as the server has them,
// read on a connection of its own.
// Usage: x11_asked   (DISPLAY names an X server)
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <cstdio>

#include "platform/x11/qt_x11.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

void print_states(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::printf("states");
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long k = 0; k < count; ++k) {
            char* name = XGetAtomName(d, atoms[k]);
            std::printf(" %s", name ? name : "?");
            if (name) XFree(name);
        }
        XFree(data);
    }
    std::printf("\n");
    XCloseDisplay(d);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    using namespace hinatama;
    if (!x11::available()) {
        std::printf("no X11\n");
        return 1;
    }
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.resize(100, 80);
    const unsigned long id = window.winId();
    x11::set_desktop_hints(id);
    x11::add_window_states(id, {"_NET_WM_STATE_ABOVE"});
    std::printf("kind %s\n", x11::window_kind() == x11::WindowKind::managed ? "managed" : "unmanaged");
    std::printf("manager \"%s\" %s\n", x11::window_manager_name().c_str(), x11::window_manager() ? "running" : "none");
    std::printf("compositor %s\n", x11::compositor_running() ? "running" : "none");
    std::printf("pixmap %s\n", x11::root_pixmap() ? "shown" : "none");
    // A question on the application's connection: every request before it
    // has reached the server when it is answered.
    QGuiApplication::sync();
    print_states(id);
    return 0;
}
