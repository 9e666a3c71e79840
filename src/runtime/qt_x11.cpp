#include "runtime/qt_x11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#if defined(HINATAMA_HAVE_X11) && QT_CONFIG(xcb)
#define HINATAMA_X11_HINTS 1
// Qt hands X11 events to native filters as xcb events.
#include <xcb/xproto.h>
// Xlib's macros (None, Bool, Status ...) clash with Qt's names: included
// last, and only here.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace hinatama::x11 {

#ifdef HINATAMA_X11_HINTS

namespace {

Display* display() {
    if (!qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->display() : nullptr;
}

// A window that vanished under us (a window manager's frame) is no error
// worth the program's life.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

class QuietErrors {
public:
    QuietErrors() : old_(XSetErrorHandler(ignore_errors)) {}
    ~QuietErrors() { XSetErrorHandler(old_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int (*old_)(Display*, XErrorEvent*);
};

// The ancestor of window that is a child of the root: the window itself,
// or the frame a reparenting window manager made for it.
Window top_level_of(Display* d, Window window) {
    Window current = window;
    for (int depth = 0; depth < 16; ++depth) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, current, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == 0 || parent == root) break;
        current = parent;
    }
    return current;
}

bool viewable(Display* d, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, window, &attributes)) return false;
    return attributes.map_state == IsViewable;
}

}  // namespace

bool available() { return display() != nullptr; }

bool compositor_running() {
    Display* d = display();
    if (!d) return false;
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
    const Atom selection = XInternAtom(d, name, False);
    return XGetSelectionOwner(d, selection) != 0;
}

void set_desktop_hints(unsigned long window) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const char* wanted_names[] = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                  "_NET_WM_STATE_STICKY", "_NET_WM_STATE_BELOW"};

    // Keep what Qt or anyone else put there.
    std::vector<unsigned long> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, state, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            const auto* existing = reinterpret_cast<const unsigned long*>(data);
            atoms.assign(existing, existing + count);
        }
        XFree(data);
    }
    for (const char* name : wanted_names) {
        const Atom atom = XInternAtom(d, name, False);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
    }
    XChangeProperty(d, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));

    const Atom desktop = XInternAtom(d, "_NET_WM_DESKTOP", False);
    const unsigned long every_desktop = 0xFFFFFFFFul;
    XChangeProperty(d, window, desktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&every_desktop), 1);
    // Hand the requests to the connection Qt maps the window on.
    XFlush(d);
}

void wait_until_off_screen(unsigned long window, int budget_ms) {
    Display* d = display();
    if (!d || !window) return;
    QElapsedTimer clock;
    clock.start();
    QuietErrors quiet;
    // The unmap Qt sent is done once the server answers.
    XSync(d, False);
    const Window top = top_level_of(d, window);
    while (top != window && viewable(d, top) && clock.elapsed() < budget_ms) usleep(1000);
    // The windows beneath answer the exposure with a repaint; a compositor
    // redraws on its next frame.
    const int settle_ms = compositor_running() ? 40 : 15;
    const qint64 left = std::min<qint64>(settle_ms, budget_ms - clock.elapsed());
    if (left > 0) usleep(static_cast<useconds_t>(left * 1000));
    XSync(d, False);
}

class WallpaperWatch::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(Display* d, std::function<void()> changed)
        : root_(DefaultRootWindow(d)),
          root_pixmap_(XInternAtom(d, "_XROOTPMAP_ID", False)),
          setroot_pixmap_(XInternAtom(d, "ESETROOT_PMAP_ID", False)),
          changed_(std::move(changed)) {
        // Added to the events this client already takes on the root (Qt's
        // own), not in their place.
        QuietErrors quiet;
        XWindowAttributes attributes{};
        const long current = XGetWindowAttributes(d, root_, &attributes) ? attributes.your_event_mask : 0;
        XSelectInput(d, root_, current | PropertyChangeMask);
        XFlush(d);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->window == root_ && (property->atom == root_pixmap_ || property->atom == setroot_pixmap_) &&
            changed_)
            changed_();
        return false;  // Qt and others may want it too
    }

private:
    Window root_;
    Atom root_pixmap_;
    Atom setroot_pixmap_;
    std::function<void()> changed_;
};

WallpaperWatch::WallpaperWatch(std::function<void()> changed) {
    Display* d = display();
    if (!d || !qGuiApp) return;
    filter_ = std::make_unique<Filter>(d, std::move(changed));
    qGuiApp->installNativeEventFilter(filter_.get());
}

WallpaperWatch::~WallpaperWatch() {
    if (filter_ && qGuiApp) qGuiApp->removeNativeEventFilter(filter_.get());
}

#else

class WallpaperWatch::Filter {};

WallpaperWatch::WallpaperWatch(std::function<void()>) {}
WallpaperWatch::~WallpaperWatch() = default;

bool available() { return false; }
bool compositor_running() { return false; }
void set_desktop_hints(unsigned long) {}
void wait_until_off_screen(unsigned long, int) {}

#endif

}  // namespace hinatama::x11
