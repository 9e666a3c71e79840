// Watches for the first map of a top-level window of the given name and
// tells where it lay in the stack at that moment: how many mapped windows
// were above it and how many below, as the server had them when it told
// of the map (before the program that mapped it could move it again).
// Writes "ready" to standard output once it watches, then
// "above N below M", and exits; exit status 1 when no such window is
// mapped within the time.
// Usage: map_stacking NAME TIMEOUT_S
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string name_of(Display* d, Window w, Atom net_name, Atom utf8) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, net_name, 0, 64, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8) name.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return name;
}

int ignore(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: map_stacking NAME TIMEOUT_S\n");
        return 2;
    }
    const std::string wanted = argv[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "map_stacking: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore);
    const Window root = DefaultRootWindow(d);
    const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify || e.xmap.event != root) continue;
            const Window mapped = e.xmap.window;
            // The stack is asked before the name: every request waits for
            // the server, and the stack is what is to be seen as it was.
            Window r = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(d, root, &r, &parent, &children, &count)) continue;
            int at = -1;
            for (unsigned int i = 0; i < count; ++i)
                if (children[i] == mapped) at = static_cast<int>(i);
            int above = 0, below = 0;
            if (at >= 0) {
                for (unsigned int i = 0; i < count; ++i) {
                    if (static_cast<int>(i) == at) continue;
                    XWindowAttributes attributes{};
                    if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable)
                        continue;
                    (static_cast<int>(i) > at ? above : below) += 1;
                }
            }
            if (children) XFree(children);
            if (name_of(d, mapped, net_name, utf8) != wanted) continue;
            std::printf("above %d below %d\n", above, below);
            XCloseDisplay(d);
            return 0;
        }
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    XCloseDisplay(d);
    return 1;
}
