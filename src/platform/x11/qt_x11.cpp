#include "platform/x11/qt_x11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#if defined(HINATAMA_HAVE_X11) && QT_CONFIG(xcb)
#define HINATAMA_X11_HINTS 1
// Qt hands X11 events to native filters as xcb events.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xproto.h>

#include "platform/x11/desktop_capture.h"
#include "platform/x11/xcb_extensions.h"
#include "platform/x11/xcb_look.h"
// Xlib's macros (None, Bool, Status ...) clash with Qt's names: included
// last, and only here.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace hinatama::x11 {

#ifdef HINATAMA_X11_HINTS

namespace {

// The application's connection as xcb sees it, for questions asked all at
// once rather than one round trip each.
xcb_connection_t* connection() {
    if (!qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// Every atom these helpers name, asked for in one round trip the first
// time the display is used where the program's first look at the desktop
// did not learn them already: Xlib keeps what it learns, so each later
// XInternAtom of these names is answered without asking the server.
void learn_atoms(Display* d) {
    std::vector<std::string> known = first_look_atom_names(DefaultScreen(d));
    std::vector<char*> names;
    for (std::string& name : known) names.push_back(name.data());
    std::vector<Atom> atoms(names.size());
    XInternAtoms(d, names.data(), static_cast<int>(names.size()), False, atoms.data());
}

// The atom of that name: the first look's, else Xlib's (which asks the
// server only for a name it has not learnt).
Atom atom_named(Display* d, const char* name) {
    if (const xcb_atom_t known = known_atom(name)) return known;
    return XInternAtom(d, name, False);
}

// The first look at the desktop, taken while the toolkit started, tells
// the desktop's state until the event loop first runs: the window's kind,
// its hints, its backdrop and its watch ask for it one after the other
// before the window is mapped (some dozen round trips otherwise, each
// waiting for the server). Later questions go to the server.
const FirstLook* looked() { return qGuiApp ? first_look() : nullptr; }

Display* display() {
    if (!qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* d = native ? native->display() : nullptr;
    // One application, one display: learnt once.
    static Display* learnt = nullptr;
    if (d && d != learnt) {
        learnt = d;
        if (!first_look()) learn_atoms(d);
        QTimer::singleShot(0, qGuiApp, [] { let_go_first_look(); });
    }
    return d;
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

Window top_level_of(Display* d, Window window) {
    const XcbExtensions* x = xcb_extensions();
    if (!x) return window;
    return x11::top_level_of(x->get_xcb_connection(d), static_cast<xcb_window_t>(window));
}

bool viewable(Display* d, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, window, &attributes)) return false;
    return attributes.map_state == IsViewable;
}

Window selection_owner(Display* d, const std::string& name) {
    return XGetSelectionOwner(d, atom_named(d, name.c_str()));
}

// The 32-bit items of a window property of this type (up to most of
// them); none when it is missing or of another type or format.
std::vector<unsigned long> property_items(Display* d, Window window, Atom property, Atom wanted, long most) {
    std::vector<unsigned long> items;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, property, 0, most, False, wanted, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == wanted && format == 32) {
            const auto* first = reinterpret_cast<const unsigned long*>(data);
            items.assign(first, first + count);
        }
        XFree(data);
    }
    return items;
}

// The root's pixmap as last found, until the event loop next runs: the
// choice of the backdrop and the read of its picture ask one after the
// other (at the start, between the window's map and its first frame), and
// the look is a few round trips. A wallpaper set in between is told by
// its property's event, which comes in a later turn of the loop.
RootPixmap found_root_pixmap(Display* d) {
    static Display* found_on = nullptr;
    static RootPixmap found;
    if (found_on == d && d) return found;
    if (const FirstLook* look = looked()) {
        found = look->pixmap;
    } else {
        xcb_connection_t* c = connection();
        if (!c) return {};
        const auto root = static_cast<xcb_window_t>(DefaultRootWindow(d));
        const xcb_atom_t names[2] = {static_cast<xcb_atom_t>(atom_named(d, "_XROOTPMAP_ID")),
                                     static_cast<xcb_atom_t>(atom_named(d, "ESETROOT_PMAP_ID"))};
        found = find_root_pixmap(c, root, ask_root_pixmap(c, root, names));
    }
    found_on = d;
    if (qGuiApp) QTimer::singleShot(0, qGuiApp, [] { found_on = nullptr; });
    return found;
}

// The part of a drawable read through shared memory (MIT-SHM) into out at
// the given place: the server writes the pixels straight into it instead
// of sending them over the socket, a third of a megabyte for a calendar.
// Only for 32-bit pixels of 8-bit channels, low byte first; false where
// the server cannot share memory with the program (another host, another
// IPC namespace) or the pixels are of another size: read otherwise then.
bool read_shared(xcb_connection_t* c, xcb_drawable_t drawable, const QRect& part, QImage& out, QPoint at) {
    const XcbExtensions* x = xcb_extensions();
    if (!c || !x) return false;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, x->shm_id);
    if (!shm || !shm->present) return false;
    const size_t bytes = static_cast<size_t>(part.width()) * static_cast<size_t>(part.height()) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, SHM_RDONLY);
    bool read = false;
    if (memory != reinterpret_cast<void*>(-1)) {
        const xcb_shm_seg_t segment = xcb_generate_id(c);
        const xcb_void_cookie_t attached = x->shm_attach_checked(c, segment, static_cast<uint32_t>(id), 0);
        const xcb_shm_get_image_cookie_t asked = x->shm_get_image(
            c, drawable, static_cast<int16_t>(part.x()), static_cast<int16_t>(part.y()),
            static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()), 0xffffffffu,
            XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0);
        // Checked, so that a server that cannot attach answers here rather
        // than with an error among the toolkit's events.
        xcb_generic_error_t* refused = xcb_request_check(c, attached);
        const Answer<xcb_shm_get_image_reply_t> image = take(c, asked, x->shm_get_image_reply);
        if (!refused) x->shm_detach(c, segment);
        std::free(refused);
        if (!refused && image && image->size == bytes) {
            const auto* source = static_cast<const uint32_t*>(memory);
            for (int y = 0; y < part.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(out.scanLine(at.y() + y)) + at.x();
                const uint32_t* row = source + static_cast<size_t>(y) * static_cast<size_t>(part.width());
                for (int x = 0; x < part.width(); ++x) line[x] = 0xff000000u | row[x];
            }
            read = true;
        }
        shmdt(memory);
    }
    shmctl(id, IPC_RMID, nullptr);
    return read;
}

// A channel of an X pixel by its mask, as 8 bits.
int channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1ul)) ++shift;
    const unsigned long top = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<int>(value * 255ul / top);
}

}  // namespace

bool available() { return display() != nullptr; }

bool xwayland() {
    Display* d = display();
    if (!d) return false;
    // A server is XWayland or not for as long as it runs; the desktop checks
    // ask every second.
    static Display* asked = nullptr;
    static bool answer = false;
    if (d != asked) {
        if (const FirstLook* look = looked()) {
            answer = look->xwayland;
        } else {
            int opcode = 0, event = 0, error = 0;
            answer = XQueryExtension(d, "XWAYLAND", &opcode, &event, &error);
        }
        // XWayland before 23.1 has no extension of its own; its outputs
        // are named XWAYLAND0, XWAYLAND1, ... (Qt's screens carry the
        // output names).
        for (const QScreen* screen : QGuiApplication::screens())
            if (screen->name().startsWith(QLatin1String("XWAYLAND"))) answer = true;
        asked = d;
    }
    return answer;
}

unsigned long root_pixmap() {
    Display* d = display();
    if (!d) return 0;
    return found_root_pixmap(d).id;
}

QImage read_root_pixmap(const QRect& rect) {
    Display* d = display();
    if (!d || rect.isEmpty()) return {};
    const RootPixmap pixmap = found_root_pixmap(d);
    if (!pixmap.id) return {};
    QuietErrors quiet;
    QImage out(rect.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    // Reading past the pixmap's edge is an error, not black.
    const QRect part = rect.intersected(QRect(0, 0, pixmap.width, pixmap.height));
    if (part.isEmpty()) return out;
    const Visual* visual = DefaultVisual(d, DefaultScreen(d));
    const unsigned long red = visual->red_mask, green = visual->green_mask, blue = visual->blue_mask;
    const int dx = part.x() - rect.x(), dy = part.y() - rect.y();
    const bool plain_visual = red == 0xff0000ul && green == 0xff00ul && blue == 0xfful;
    if (plain_visual && ImageByteOrder(d) == LSBFirst &&
        read_shared(connection(), static_cast<xcb_drawable_t>(pixmap.id), part, out, QPoint(dx, dy)))
        return out;
    XImage* image = XGetImage(d, pixmap.id, part.x(), part.y(), static_cast<unsigned int>(part.width()),
                              static_cast<unsigned int>(part.height()), AllPlanes, ZPixmap);
    if (!image) return {};
    const bool plain = image->bits_per_pixel == 32 && plain_visual && image->byte_order == LSBFirst;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(dy + y)) + dx;
        if (plain) {
            const auto* source = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < part.width(); ++x) line[x] = 0xff000000u | source[x];
        } else {
            for (int x = 0; x < part.width(); ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                line[x] = qRgb(channel(pixel, red), channel(pixel, green), channel(pixel, blue));
            }
        }
    }
    XDestroyImage(image);
    return out;
}

double xft_dpi() {
    Display* d = display();
    if (!d) return 0;
    const char* resources = XResourceManagerString(d);
    if (!resources) return 0;
    // One "name:\tvalue" line each.
    for (const char* line = resources; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string_view text(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
        constexpr std::string_view key = "Xft.dpi:";
        if (text.substr(0, key.size()) == key) {
            const std::string value(text.substr(key.size()));
            char* rest = nullptr;
            const double dpi = std::strtod(value.c_str(), &rest);
            return rest != value.c_str() && dpi >= 24 && dpi <= 1200 ? dpi : 0;
        }
        if (!end) break;
        line = end + 1;
    }
    return 0;
}

unsigned long window_manager() {
    Display* d = display();
    if (!d) return 0;
    if (const FirstLook* look = looked()) return look->manager;
    return selection_owner(d, manager_selection(DefaultScreen(d)));
}

namespace {

// The input shape, and with picture_too the bounding shape, of a window.
void shape_window(unsigned long window, const std::vector<QRect>& rects, bool picture_too) {
    xcb_connection_t* c = display() ? connection() : nullptr;
    const XcbExtensions* x = xcb_extensions();
    if (!c || !window || !x) return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, x->shape_id);
    if (!shape || !shape->present) return;
    std::vector<xcb_rectangle_t> kept;
    kept.reserve(rects.size());
    for (const QRect& r : rects) {
        if (r.isEmpty()) continue;
        kept.push_back(xcb_rectangle_t{static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                                       static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    }
    // Unchecked: a window gone meanwhile is no error worth telling.
    x->shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                        static_cast<xcb_window_t>(window), 0, 0, static_cast<uint32_t>(kept.size()), kept.data());
    if (picture_too)
        x->shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                            static_cast<xcb_window_t>(window), 0, 0, static_cast<uint32_t>(kept.size()), kept.data());
    xcb_flush(c);
}

}  // namespace

void set_input_shape(unsigned long window, const std::vector<QRect>& rects) {
    shape_window(window, rects, cut_picture(window_manager_name()));
}

void set_frame_input_shape(unsigned long window, const std::vector<QRect>& rects) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    const Window top = top_level_of(d, window);
    if (top == window) return;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, window, top, 0, 0, &x, &y, &child)) return;
    std::vector<QRect> moved;
    moved.reserve(rects.size());
    for (const QRect& r : rects) moved.push_back(r.translated(x, y));
    shape_window(top, moved, false);
}

bool compositor_running() {
    Display* d = display();
    if (!d) return false;
    if (const FirstLook* look = looked()) return look->compositor != 0;
    return selection_owner(d, compositor_selection(DefaultScreen(d))) != 0;
}

void add_window_states(unsigned long window, std::initializer_list<const char*> names) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    const Atom state = atom_named(d, "_NET_WM_STATE");
    // Keep what Qt or anyone else put there (a dialog's modal state among
    // them).
    std::vector<unsigned long> atoms = property_items(d, window, state, XA_ATOM, 1024);
    for (const char* name : names) {
        const Atom atom = atom_named(d, name);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
    }
    XChangeProperty(d, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// For a dialog window not yet mapped. The Motif hints as window managers
// read them: five longs (flags, functions, decorations, input mode,
// status).
void set_dialog_hints(unsigned long window) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    add_window_states(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    constexpr unsigned long hint_functions = 1, hint_decorations = 2;
    constexpr unsigned long function_move = 4;
    constexpr unsigned long decor_border = 2, decor_title = 8;
    const Atom motif = atom_named(d, "_MOTIF_WM_HINTS");
    const unsigned long hints[5] = {hint_functions | hint_decorations, function_move, decor_border | decor_title, 0,
                                    0};
    XChangeProperty(d, window, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
    // Errors of these requests come back before the handler is restored.
    XSync(d, False);
}

namespace {

// Whether the window manager says it keeps windows below the others: the
// root's _NET_SUPPORTED, as the first look found it, else asked.
bool below_supported(Display* d) {
    if (const FirstLook* look = looked()) return look->below_supported;
    xcb_connection_t* c = connection();
    if (!c) return false;
    const Answer<xcb_get_property_reply_t> supported =
        take(c,
             xcb_get_property(c, 0, static_cast<xcb_window_t>(DefaultRootWindow(d)),
                              static_cast<xcb_atom_t>(atom_named(d, "_NET_SUPPORTED")), XCB_ATOM_ATOM, 0, 4096),
             xcb_get_property_reply);
    return supported_in(supported.get(), static_cast<xcb_atom_t>(atom_named(d, "_NET_WM_STATE_BELOW")));
}

}  // namespace

WindowKind window_kind(std::string* reason) {
    Display* d = display();
    if (!d) {
        if (reason) *reason = "no X server";
        return WindowKind::managed;
    }
    return choose_window_kind({window_manager_name(), below_supported(d), xwayland()}, std::nullopt, reason);
}

namespace {

std::string ask_window_manager_name(Display* d) {
    if (const FirstLook* look = looked()) return look->manager_name;
    xcb_connection_t* c = connection();
    if (!c) return {};
    const ManagerAtoms atoms{static_cast<xcb_atom_t>(atom_named(d, "_NET_SUPPORTING_WM_CHECK")),
                             static_cast<xcb_atom_t>(atom_named(d, "_NET_WM_NAME")),
                             static_cast<xcb_atom_t>(atom_named(d, "UTF8_STRING"))};
    const Answer<xcb_get_property_reply_t> check =
        take(c, xcb_get_property(c, 0, static_cast<xcb_window_t>(DefaultRootWindow(d)), atoms.check, XCB_ATOM_WINDOW, 0, 1),
             xcb_get_property_reply);
    return manager_name(c, atoms, check.get());
}

}  // namespace

// Kept until the event loop next runs, as the root's pixmap: the window's
// kind and its hints ask one after the other, just before its map.
std::string window_manager_name() {
    Display* d = display();
    if (!d) return {};
    static Display* asked_on = nullptr;
    static std::string name;
    if (asked_on == d) return name;
    name = ask_window_manager_name(d);
    asked_on = d;
    if (qGuiApp) QTimer::singleShot(0, qGuiApp, [] { asked_on = nullptr; });
    return name;
}

void set_desktop_hints(unsigned long window) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    // Written whole, not added to: Qt's show, which follows, reads them and
    // adds its own (the window is not mapped yet, so no manager has put any
    // there).
    const unsigned long states[] = {atom_named(d, "_NET_WM_STATE_SKIP_TASKBAR"), atom_named(d, "_NET_WM_STATE_SKIP_PAGER"),
                                    atom_named(d, "_NET_WM_STATE_STICKY"), atom_named(d, "_NET_WM_STATE_BELOW")};
    XChangeProperty(d, window, atom_named(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), static_cast<int>(std::size(states)));

    // Compositors draw shadows round windows and fade them in and out;
    // the calendar is to look printed on the wallpaper.
    const unsigned long none = 0;
    XChangeProperty(d, window, atom_named(d, "_COMPTON_SHADOW"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&none), 1);
    // KWin fades a window out as it is unmapped: a grab just after would
    // take the fading window along.
    const unsigned long skip = 1;
    XChangeProperty(d, window, atom_named(d, "_KDE_NET_WM_SKIP_CLOSE_ANIMATION"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&skip), 1);

    // A splash window survives "show desktop" on openbox and xfwm4, which
    // hide utility windows, and is neither decorated, focused nor moved;
    // with the below state it still lies over the desktop's own window
    // (its icons) and under every normal window. A window manager that
    // knows no splash windows takes the utility type that follows.
    const bool splash = splash_type_safe(window_manager_name());
    const Atom types[] = {atom_named(d, "_NET_WM_WINDOW_TYPE_SPLASH"),
                          atom_named(d, "_NET_WM_WINDOW_TYPE_UTILITY")};
    XChangeProperty(d, window, atom_named(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(splash ? types : types + 1), splash ? 2 : 1);

    const Atom desktop = atom_named(d, "_NET_WM_DESKTOP");
    const unsigned long every_desktop = 0xFFFFFFFFul;
    XChangeProperty(d, window, desktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&every_desktop), 1);
    // Hand the requests to the connection Qt maps the window on.
    XFlush(d);
}

void request_desktop_states(unsigned long window) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    const auto send = [&](Atom type, std::initializer_list<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        int k = 0;
        for (const long value : data) event.xclient.data.l[k++] = value;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    const Atom state = atom_named(d, "_NET_WM_STATE");
    constexpr long add = 1, from_pager = 2;
    send(state, {add, static_cast<long>(atom_named(d, "_NET_WM_STATE_BELOW")),
                 static_cast<long>(atom_named(d, "_NET_WM_STATE_STICKY")), from_pager});
    send(state, {add, static_cast<long>(atom_named(d, "_NET_WM_STATE_SKIP_TASKBAR")),
                 static_cast<long>(atom_named(d, "_NET_WM_STATE_SKIP_PAGER")), from_pager});
    send(atom_named(d, "_NET_WM_DESKTOP"), {static_cast<long>(0xFFFFFFFFul), from_pager});
    XFlush(d);
}

std::optional<QPoint> root_position(unsigned long window) {
    Display* d = display();
    if (!d || !window) return std::nullopt;
    QuietErrors quiet;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return std::nullopt;
    return QPoint(x, y);
}

bool frame_shape_follows(unsigned long window) {
    Display* d = display();
    xcb_connection_t* c = d ? connection() : nullptr;
    const XcbExtensions* x = xcb_extensions();
    if (!c || !window || !x) return true;
    QuietErrors quiet;
    const Window top = top_level_of(d, window);
    if (top == window) return true;
    const xcb_window_t windows[2] = {static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(top)};
    xcb_shape_get_rectangles_cookie_t asked[2];
    for (int k = 0; k < 2; ++k) asked[k] = x->shape_get_rectangles(c, windows[k], XCB_SHAPE_SK_INPUT);
    uint32_t count[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        if (const auto answer = take(c, asked[k], x->shape_get_rectangles_reply)) count[k] = answer->rectangles_len;
    }
    return count[0] == count[1];
}

void keep_frame_unshadowed(unsigned long window) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    const Window top = top_level_of(d, window);
    if (top == window) return;
    const Atom shadow = atom_named(d, "_COMPTON_SHADOW");
    // Already set on the frame: nothing to write.
    if (property_items(d, top, shadow, XA_CARDINAL, 1) == std::vector<unsigned long>{0}) return;
    const unsigned long none = 0;
    XChangeProperty(d, top, shadow, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&none),
                    1);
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
    // redraws on its next frame, or once it has faded the window out.
    const bool compositor = compositor_running();
    const int fade_ms = compositor ? fade_out_ms(window_manager_name()) : 0;
    const int settle_ms = fade_ms > 0 ? fade_ms : compositor ? 80 : 15;
    const qint64 left = std::min<qint64>(settle_ms, budget_ms + fade_ms - clock.elapsed());
    if (left > 0) usleep(static_cast<useconds_t>(left * 1000));
    XSync(d, False);
}

class DesktopWatch::Impl {
public:
    // The atoms are the server's, the same on every connection; the
    // application's has learnt them already.
    Impl(Display* qt, xcb_connection_t* connection, Notes notes) : qt_(qt), notes_(std::move(notes)) {
        root_ = DefaultRootWindow(qt);
        compositor_ = atom_named(qt, compositor_selection(DefaultScreen(qt)).c_str());
        manager_ = atom_named(qt, manager_selection(DefaultScreen(qt)).c_str());
        supporting_ = atom_named(qt, "_NET_SUPPORTING_WM_CHECK");
        client_list_ = atom_named(qt, "_NET_CLIENT_LIST");
        window_type_ = atom_named(qt, "_NET_WM_WINDOW_TYPE");
        type_desktop_ = atom_named(qt, "_NET_WM_WINDOW_TYPE_DESKTOP");
        // The desktop as the window is made for it, to compare with at the
        // start: the first look's, else three questions, one round trip.
        if (const FirstLook* look = looked()) {
            seen_ = {look->compositor, look->manager, look->supporting};
        } else if (connection) {
            const xcb_get_selection_owner_cookie_t cm = xcb_get_selection_owner(connection, compositor_);
            const xcb_get_selection_owner_cookie_t wm = xcb_get_selection_owner(connection, manager_);
            const xcb_get_property_cookie_t check =
                xcb_get_property(connection, 0, static_cast<xcb_window_t>(root_), supporting_, XCB_ATOM_WINDOW, 0, 1);
            if (const auto owner = take(connection, cm, xcb_get_selection_owner_reply)) seen_.compositor = owner->owner;
            if (const auto owner = take(connection, wm, xcb_get_selection_owner_reply)) seen_.manager = owner->owner;
            const auto named = take(connection, check, xcb_get_property_reply);
            if (named && named->type == XCB_ATOM_WINDOW && named->format == 32 &&
                xcb_get_property_value_length(named.get()) == 4)
                seen_.supporting = *static_cast<const uint32_t*>(xcb_get_property_value(named.get()));
        }
    }

    void start() {
        if (started_) return;
        started_ = true;
        // Its events are read through xcb, which knows the selection
        // notes of XFixes (Xlib drops the events of an extension it was not
        // taught): without xcb's bridge there is no watch.
        const XcbExtensions* x = xcb_extensions();
        if (!x) return;
        own_ = XOpenDisplay(DisplayString(qt_));
        if (!own_) return;
        // The top-level windows' stacking, and the root's properties that
        // name the window manager and its clients.
        XSelectInput(own_, root_, SubstructureNotifyMask | PropertyChangeMask);
        x->set_event_queue_owner(own_, XCBOwnsEventQueue);
        xcb_connection_t* c = x->get_xcb_connection(own_);
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, x->xfixes_id);
        if (fixes && fixes->present) {
            // The version is asked first, as the extension wants.
            std::free(x->xfixes_query_version_reply(
                c, x->xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
            fixes_event_ = fixes->first_event;
            constexpr uint32_t owner_changes = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                               XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                               XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
            const auto root = static_cast<xcb_window_t>(root_);
            x->xfixes_select_selection_input(c, root, static_cast<xcb_atom_t>(compositor_), owner_changes);
            x->xfixes_select_selection_input(c, root, static_cast<xcb_atom_t>(manager_), owner_changes);
        } else {
            fixes_event_ = -1;
        }
        find_desktops(own_);
        XFlush(own_);
        notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(own_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { take_events(); });
        // Followed from here on; what came before is asked, once.
        bool compositor = false, manager = false, framed = false;
        {
            QuietErrors quiet;
            compositor = XGetSelectionOwner(own_, compositor_) != seen_.compositor;
            const std::vector<unsigned long> check = property_items(own_, root_, supporting_, XA_WINDOW, 1);
            manager = XGetSelectionOwner(own_, manager_) != seen_.manager ||
                      (check.size() == 1 ? check[0] : 0) != seen_.supporting;
            framed = framed_ && top_level_of(own_, framed_) != framed_;
            if (kept_) restack(own_);
        }
        take_events();
        if (compositor && notes_.compositor) notes_.compositor();
        if (manager && notes_.window_manager) notes_.window_manager();
        if (framed && notes_.framed) notes_.framed();
    }

    ~Impl() {
        notifier_.reset();
        if (own_) XCloseDisplay(own_);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void keep_at_bottom(unsigned long window) {
        kept_ = window;
        if (!kept_) return;
        if (!own_) {
            // Not started: on the connection that made the window and will
            // map it, whose requests the server takes in order, so that
            // nothing needs waiting for. The window was just raised (Qt
            // raises a tool window it shows): the stack need not be asked
            // where there is at most one desktop window to lie above.
            QuietErrors quiet;
            find_desktops(qt_);
            if (desktops_.size() <= 1)
                put_at_bottom(qt_, desktops_.empty() ? 0 : desktops_.front());
            else
                restack(qt_);
            XFlush(qt_);
            return;
        }
        {
            QuietErrors quiet;
            // The window was made on Qt's connection: the server knows it
            // once that connection is synced, before it is restacked from
            // this one.
            XSync(qt_, False);
            restack(own_);
            // Done before Qt's map request reaches the server: mapped, the
            // window appears where it now lies, never on top for a moment.
            XSync(own_, False);
        }
        take_events();
    }


    void watch_frame(unsigned long window) { framed_ = window; }

private:
    // Everything the server sent, and what was read along with replies.
    void take_events() {
        // A note's handler may show the window again, which comes back here.
        if (!own_ || taking_) return;
        taking_ = true;
        bool stacking = false, compositor = false, manager = false, framed = false;
        // The errors of requests on this connection (a window gone before
        // it was restacked) come in with the events; none ends the program.
        std::optional<QuietErrors> quiet;
        quiet.emplace();
        // own_ exists only with xcb's bridge loaded.
        xcb_connection_t* c = xcb_extensions()->get_xcb_connection(own_);
        for (int round = 0; round < 8; ++round) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const Answer<xcb_generic_event_t> owned(event);
                const int type = event->response_type & 0x7f;
                switch (type) {
                    case XCB_REPARENT_NOTIFY: {
                        // Told to the root, the old parent, as the window leaves it.
                        const auto* note = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                        if (framed_ && note->window == framed_ && note->parent != root_) framed = true;
                        stacking = true;
                        break;
                    }
                    case XCB_CONFIGURE_NOTIFY:
                    case XCB_MAP_NOTIFY:
                    case XCB_CIRCULATE_NOTIFY:
                    case XCB_CREATE_NOTIFY: stacking = true; break;
                    case XCB_PROPERTY_NOTIFY: {
                        const auto* note = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                        if (note->window != root_) break;
                        if (note->atom == client_list_) {
                            find_desktops(own_);
                            stacking = true;
                        } else if (note->atom == supporting_) {
                            manager = true;
                        }
                        break;
                    }
                    default:
                        if (fixes_event_ >= 0 && type == fixes_event_ + XCB_XFIXES_SELECTION_NOTIFY) {
                            const auto* note = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
                            if (note->selection == compositor_) compositor = true;
                            if (note->selection == manager_) manager = true;
                            stacking = true;
                        }
                        break;
                }
            }
            if (!stacking) break;
            stacking = false;
            // Its own restack comes back as one more note, which finds the
            // window in place.
            restack(own_);
        }
        quiet.reset();
        taking_ = false;
        if (compositor && notes_.compositor) notes_.compositor();
        if (manager && notes_.window_manager) notes_.window_manager();
        if (framed && notes_.framed) notes_.framed();
    }

    // The top-level windows of type desktop, from the manager's client list
    // (the first look's, before the event loop first runs).
    void find_desktops(Display* d) {
        if (const FirstLook* look = d == qt_ ? looked() : nullptr) {
            desktops_.assign(look->desktops.begin(), look->desktops.end());
            return;
        }
        const XcbExtensions* x = xcb_extensions();
        if (!x) return;
        QuietErrors quiet;
        const std::vector<xcb_window_t> found = desktop_windows(
            x->get_xcb_connection(d), static_cast<xcb_window_t>(root_),
            {static_cast<xcb_atom_t>(client_list_), static_cast<xcb_atom_t>(window_type_),
             static_cast<xcb_atom_t>(type_desktop_)});
        desktops_.assign(found.begin(), found.end());
    }

    // On the watch's own connection the restack is waited for; on the
    // application's, the map that follows comes after it anyway.
    void restack(Display* d) {
        if (!kept_) return;
        const XcbExtensions* x = xcb_extensions();
        if (!x) return;
        QuietErrors quiet;
        xcb_connection_t* c = x->get_xcb_connection(d);
        const std::vector<StackedWindow> stack = stacked(c);
        const Restack where = restack_above(stack, static_cast<uint32_t>(kept_));
        if (!where.move) return;
        // Two programs that each keep a window at the bottom would take
        // turns for ever: a few moves a second at most.
        if (!clock_.isValid() || clock_.elapsed() > 1000) {
            clock_.start();
            moves_in_second_ = 0;
        }
        if (++moves_in_second_ > 10) return;
        put_at_bottom(d, where.above);
        if (d == own_) XSync(d, False);
    }

    // The root's children, bottom first, with what the restack rule needs:
    // mapped or not, of type desktop, over the whole screen. All asked at
    // once, one round trip for the lot.
    std::vector<StackedWindow> stacked(xcb_connection_t* c) {
        std::vector<StackedWindow> stack;
        const auto root = static_cast<xcb_window_t>(root_);
        const Answer<xcb_query_tree_reply_t> tree = take(c, xcb_query_tree(c, root), xcb_query_tree_reply);
        const Answer<xcb_get_geometry_reply_t> screen = take(c, xcb_get_geometry(c, root), xcb_get_geometry_reply);
        if (!tree || !screen) return stack;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_geometry_cookie_t> geometry;
        attributes.reserve(static_cast<size_t>(count));
        geometry.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            attributes.push_back(xcb_get_window_attributes(c, children[i]));
            geometry.push_back(xcb_get_geometry(c, children[i]));
        }
        for (int i = 0; i < count; ++i) {
            StackedWindow w;
            w.id = children[i];
            const auto a = take(c, attributes[static_cast<size_t>(i)], xcb_get_window_attributes_reply);
            const auto g = take(c, geometry[static_cast<size_t>(i)], xcb_get_geometry_reply);
            w.mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            w.covers_screen = w.mapped && g && g->x <= 0 && g->y <= 0 && g->x + g->width >= screen->width &&
                              g->y + g->height >= screen->height;
            w.desktop = std::find(desktops_.begin(), desktops_.end(), static_cast<Window>(children[i])) != desktops_.end();
            stack.push_back(w);
        }
        return stack;
    }

    // Directly above the desktop's window, or at the bottom of the stack.
    void put_at_bottom(Display* d, Window desktop) {
        if (desktop) {
            XWindowChanges changes{};
            changes.sibling = desktop;
            changes.stack_mode = Above;
            XConfigureWindow(d, kept_, CWSibling | CWStackMode, &changes);
        } else {
            XLowerWindow(d, kept_);
        }
    }

    // Who owns the compositor's and the window manager's selections, and
    // the window the root names as the manager's check.
    struct Owners {
        unsigned long compositor = 0, manager = 0, supporting = 0;
    };

    Display* qt_;
    Display* own_ = nullptr;
    Notes notes_;
    Window root_ = 0;
    Atom compositor_ = 0, manager_ = 0, supporting_ = 0, client_list_ = 0, window_type_ = 0, type_desktop_ = 0;
    int fixes_event_ = -1;
    bool started_ = false;
    Owners seen_;
    std::vector<Window> desktops_;
    Window kept_ = 0;
    Window framed_ = 0;
    int moves_in_second_ = 0;
    bool taking_ = false;
    QElapsedTimer clock_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

DesktopWatch::DesktopWatch(Notes notes) {
    Display* d = display();
    if (!d) return;
    impl_ = std::make_unique<Impl>(d, connection(), std::move(notes));
}

void DesktopWatch::start() {
    if (impl_) impl_->start();
}

DesktopWatch::~DesktopWatch() = default;

void DesktopWatch::keep_at_bottom(unsigned long window) {
    if (impl_) impl_->keep_at_bottom(window);
}

void DesktopWatch::watch_frame(unsigned long window) {
    if (impl_) impl_->watch_frame(window);
}

class WallpaperWatch::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(Display* d, std::function<void()> changed)
        : root_(DefaultRootWindow(d)),
          root_pixmap_(atom_named(d, "_XROOTPMAP_ID")),
          setroot_pixmap_(atom_named(d, "ESETROOT_PMAP_ID")),
          xsetroot_(atom_named(d, "_XSETROOT_ID")),
          changed_(std::move(changed)) {
        // Qt's own connection takes the root's property changes already;
        // asked once the event loop runs (the question would hold up the
        // window's map), and added to the events it takes, not in their
        // place, where it does not.
        QTimer::singleShot(0, qGuiApp, [d, root = root_] {
            QuietErrors quiet;
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(d, root, &attributes) || (attributes.your_event_mask & PropertyChangeMask))
                return;
            XSelectInput(d, root, attributes.your_event_mask | PropertyChangeMask);
            XFlush(d);
        });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The desktop's own window drew under the calendar.
        if (desktop_drawn(message) && changed_) changed_();
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->window == root_ && (property->atom == root_pixmap_ || property->atom == setroot_pixmap_ ||
                                     property->atom == xsetroot_) &&
            changed_)
            changed_();
        return false;  // Qt and others may want it too
    }

private:
    Window root_;
    Atom root_pixmap_;
    Atom setroot_pixmap_;
    Atom xsetroot_;  // xsetroot paints the root without naming a new pixmap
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
class DesktopWatch::Impl {};

DesktopWatch::DesktopWatch(Notes) {}
DesktopWatch::~DesktopWatch() = default;
void DesktopWatch::start() {}
void DesktopWatch::keep_at_bottom(unsigned long) {}
void DesktopWatch::watch_frame(unsigned long) {}
WindowKind window_kind(std::string* reason) {
    if (reason) *reason = "no X server";
    return WindowKind::managed;
}
std::string window_manager_name() { return {}; }

WallpaperWatch::WallpaperWatch(std::function<void()>) {}
WallpaperWatch::~WallpaperWatch() = default;

bool available() { return false; }
bool compositor_running() { return false; }
bool xwayland() { return false; }
unsigned long root_pixmap() { return 0; }
QImage read_root_pixmap(const QRect&) { return {}; }

unsigned long window_manager() { return 0; }
double xft_dpi() { return 0; }
void set_input_shape(unsigned long, const std::vector<QRect>&) {}
void set_frame_input_shape(unsigned long, const std::vector<QRect>&) {}
void add_window_states(unsigned long, std::initializer_list<const char*>) {}
void set_dialog_hints(unsigned long) {}
void set_desktop_hints(unsigned long) {}
void wait_until_off_screen(unsigned long, int) {}
void keep_frame_unshadowed(unsigned long) {}
void request_desktop_states(unsigned long) {}
bool frame_shape_follows(unsigned long) { return true; }
std::optional<QPoint> root_position(unsigned long) { return std::nullopt; }

#endif

}  // namespace hinatama::x11
