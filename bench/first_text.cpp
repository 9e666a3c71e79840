// Starts a program and watches the X display for its first text: the time
// from the start to the mapping of its window, and to the first frame that
// holds at least COUNT pixels of the colour R G B (within 8 a channel).
// The window is found by the process id its toolkit stores on it; the
// program is ended as soon as the text is seen.
//
// By default the screen is read only when the server reports that the
// window was drawn on (XDamage): the watcher then asks nothing of the
// server while the program is busy with it. With POLL_MS > 0 it instead
// reads the window's part of the screen every POLL_MS milliseconds from
// the map on, the way a watcher without XDamage has to; each read is a
// copy of the whole window that the single-threaded server makes between
// the program's own requests.
//
// Usage: bench_first_text R G B COUNT TIMEOUT_S POLL_MS PROGRAM [ARGS...]
// Prints "map MS text MS" (or "none" for what was not seen in time).
// With FIRST_TEXT_VERBOSE set, the program's output is let through and the
// start is printed on standard error as "start MS" (CLOCK_REALTIME, the
// clock of the calendar's trace build).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double now_ms(clockid_t clock = CLOCK_MONOTONIC) {
    timespec ts{};
    clock_gettime(clock, &ts);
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

int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s R G B COUNT TIMEOUT_S POLL_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int r = std::atoi(argv[1]), g = std::atoi(argv[2]), b = std::atoi(argv[3]);
    const long wanted = std::atol(argv[4]);
    const double timeout_ms = std::atof(argv[5]) * 1000.0;
    const double poll_ms = std::atof(argv[6]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    int damage_event = 0, damage_error = 0;
    if (poll_ms <= 0 && !XDamageQueryExtension(d, &damage_event, &damage_error)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    // The program's window may go before the watcher is done with it.
    XSetErrorHandler(ignore_errors);
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    // Maps of top-level windows come as events: the display is not asked
    // again and again while the program itself needs it.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    const bool verbose = std::getenv("FIRST_TEXT_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "start %.3f\n", now_ms(CLOCK_REALTIME));
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output would mix with the figures.
        if (!verbose) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
        }
        execvp(argv[7], argv + 7);
        _exit(127);
    }
    double mapped = -1, text = -1;
    Window w = 0;
    Damage damage = 0;
    bool look = false;  // the window may have changed since the last read
    double next_poll = 0;
    double last_event = 0;
    constexpr double quiet_ms = 100;
    while (text < 0 && now_ms() - start < timeout_ms) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            last_event = now_ms() - start;
            if (e.type == MapNotify && !w && pid_of(d, e.xmap.window, pid_atom, pid)) {
                mapped = now_ms() - start;
                w = e.xmap.window;
                // Read at once only when polling: a read now would be the
                // server's work just as the program waits on it to map.
                if (poll_ms <= 0)
                    damage = XDamageCreate(d, w, XDamageReportNonEmpty);
                else
                    look = true;
            } else if (damage && e.type == damage_event + XDamageNotify) {
                // Taken back, so that the next drawing is reported again.
                XDamageSubtract(d, damage, None, None);
                look = true;
            }
        }
        const double now = now_ms() - start;
        if (w && poll_ms > 0 && now >= next_poll) {
            look = true;
            next_poll = now + poll_ms;
        }
        if (w && look) {
            look = false;
            if (count_colour(d, w, r, g, b) >= wanted) {
                text = now_ms() - start;
                break;
            }
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        // A drawing between the map and the damage watch would go
        // unreported: with nothing heard for a while, the screen is read.
        if (damage && !XPending(d) && now_ms() - start - last_event > quiet_ms) {
            look = true;
            last_event = now_ms() - start;
            continue;
        }
        // Until the next event, or the next read when polling; now and then
        // anyway, to notice a program that ended.
        double wait = 20;
        if (w && poll_ms > 0) wait = next_poll - (now_ms() - start);
        if (wait < 0) wait = 0;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        if (!XPending(d)) poll(&fd, 1, static_cast<int>(wait + 0.999));
    }
    if (damage) XDamageDestroy(d, damage);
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
