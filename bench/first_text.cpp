// Starts a program and watches the X display for its first text: the time
// from the start to the mapping of its window, and to the first frame that
// holds at least COUNT pixels of the colour R G B (within 8 a channel).
// The window is found by the process id its toolkit stores on it; the
// program is ended as soon as the text is seen.
// Usage: bench_first_text R G B COUNT TIMEOUT_S PROGRAM [ARGS...]
// Prints "map MS text MS" (or "none" for what was not seen in time).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

bool pid_of(Display* d, Window w, Atom pid_atom, long pid) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    bool same = false;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && items == 1) same = *reinterpret_cast<long*>(data) == pid;
        XFree(data);
    }
    return same;
}

// The program's mapped top-level window, or 0.
Window mapped_window(Display* d, Atom pid_atom, long pid) {
    Window root_return, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &n)) return 0;
    for (unsigned int i = n; i-- > 0 && !found;) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        if (pid_of(d, children[i], pid_atom, pid)) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

int close_to(unsigned long pixel, int r, int g, int b) {
    const int pr = static_cast<int>((pixel >> 16) & 0xff), pg = static_cast<int>((pixel >> 8) & 0xff),
              pb = static_cast<int>(pixel & 0xff);
    return std::abs(pr - r) <= 8 && std::abs(pg - g) <= 8 && std::abs(pb - b) <= 8;
}

// How many pixels of the window's area on the screen have the colour.
long count_colour(Display* d, Window w, int r, int g, int b) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 0;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    // From the root window: what is on the screen, not what the window
    // keeps behind it.
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return 0;
    long count = 0;
    for (int j = 0; j < a.height; ++j)
        for (int i = 0; i < a.width; ++i) count += close_to(XGetPixel(image, i, j), r, g, b);
    XDestroyImage(image);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s R G B COUNT TIMEOUT_S PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int r = std::atoi(argv[1]), g = std::atoi(argv[2]), b = std::atoi(argv[3]);
    const long wanted = std::atol(argv[4]);
    const double timeout_ms = std::atof(argv[5]) * 1000.0;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    // Maps of top-level windows come as events: the display is not asked
    // again and again while the program itself needs it.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output would mix with the figures.
        if (!std::getenv("FIRST_TEXT_VERBOSE")) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
        }
        execvp(argv[6], argv + 6);
        _exit(127);
    }
    double mapped = -1, text = -1;
    Window w = 0;
    bool maps_seen = false;
    while (now_ms() - start < timeout_ms) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify) maps_seen = true;
        }
        if (!w && maps_seen) {
            maps_seen = false;
            w = mapped_window(d, pid_atom, pid);
            if (w) mapped = now_ms() - start;
        }
        if (w && count_colour(d, w, r, g, b) >= wanted) {
            text = now_ms() - start;
            break;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        usleep(w ? 1000 : 250);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    if (mapped < 0)
        std::printf("map none ");
    else
        std::printf("map %.1f ", mapped);
    if (text < 0)
        std::printf("text none\n");
    else
        std::printf("text %.1f\n", text);
    return text < 0 ? 1 : 0;
}
