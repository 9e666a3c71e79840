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
#include <X11/Xutil.h>
#ifdef HINATAMA_HAVE_XSHAPE
#include <X11/extensions/shape.h>
#endif
#ifdef HINATAMA_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
#endif

namespace hinatama::x11 {

#ifdef HINATAMA_X11_HINTS

namespace {

// Every atom these helpers name, asked for in one round trip the first
// time the display is used: Xlib keeps what it learns, so each later
// XInternAtom of these names is answered without asking the server (some
// fifteen round trips before the window maps otherwise).
void learn_atoms(Display* d) {
    char compositor[32], window_manager[32];
    std::snprintf(compositor, sizeof compositor, "_NET_WM_CM_S%d", DefaultScreen(d));
    std::snprintf(window_manager, sizeof window_manager, "WM_S%d", DefaultScreen(d));
    char* names[] = {compositor,
                     window_manager,
                     const_cast<char*>("_XROOTPMAP_ID"),
                     const_cast<char*>("ESETROOT_PMAP_ID"),
                     const_cast<char*>("_XSETROOT_ID"),
                     const_cast<char*>("_NET_WM_STATE"),
                     const_cast<char*>("_NET_WM_STATE_SKIP_TASKBAR"),
                     const_cast<char*>("_NET_WM_STATE_SKIP_PAGER"),
                     const_cast<char*>("_NET_WM_STATE_STICKY"),
                     const_cast<char*>("_NET_WM_STATE_BELOW"),
                     const_cast<char*>("_NET_WM_WINDOW_TYPE"),
                     const_cast<char*>("_NET_WM_WINDOW_TYPE_SPLASH"),
                     const_cast<char*>("_NET_WM_WINDOW_TYPE_UTILITY"),
                     const_cast<char*>("_NET_WM_DESKTOP"),
                     const_cast<char*>("_COMPTON_SHADOW"),
                     const_cast<char*>("_MOTIF_WM_HINTS"),
                     const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
                     const_cast<char*>("_NET_WM_NAME"),
                     const_cast<char*>("UTF8_STRING"),
                     const_cast<char*>("_NET_CLIENT_LIST"),
                     const_cast<char*>("_NET_WM_WINDOW_TYPE_DESKTOP")};
    Atom atoms[std::size(names)];
    XInternAtoms(d, names, static_cast<int>(std::size(names)), False, atoms);
}

// The application's connection as xcb sees it, for questions asked all at
// once rather than one round trip each.
xcb_connection_t* connection() {
    if (!qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// The questions the window's kind, its backdrop and its watch begin with,
// sent together when the display is first used and each answered where it
// is asked (some nine round trips before the window maps otherwise); what
// is not asked for in that turn of the event loop is dropped, so that no
// answer is ever older than the turn.
struct Ahead {
    xcb_connection_t* c = nullptr;
    std::optional<xcb_query_extension_cookie_t> xwayland;
    std::optional<xcb_get_selection_owner_cookie_t> compositor, manager;
    std::optional<xcb_get_property_cookie_t> supporting;
    std::optional<xcb_get_geometry_cookie_t> root_geometry;
    std::optional<xcb_get_property_cookie_t> pixmap_names[2];

    void drop() {
        if (!c) return;
        const auto discard = [this](auto& cookie) {
            if (cookie) xcb_discard_reply(c, cookie->sequence);
            cookie.reset();
        };
        discard(xwayland);
        discard(compositor);
        discard(manager);
        discard(supporting);
        discard(root_geometry);
        for (auto& name : pixmap_names) discard(name);
    }
};

Ahead& ahead() {
    static Ahead questions;
    return questions;
}

// The cookie of a question asked ahead, once; none when it was not.
template <class Cookie>
std::optional<Cookie> taken(std::optional<Cookie>& cookie) {
    std::optional<Cookie> was = cookie;
    cookie.reset();
    return was;
}

void ask_ahead(Display* d) {
    xcb_connection_t* c = connection();
    if (!c || !qGuiApp) return;
    Ahead& a = ahead();
    a.c = c;
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(d));
    const auto atom = [d](const char* name) { return static_cast<xcb_atom_t>(XInternAtom(d, name, False)); };
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
    a.compositor = xcb_get_selection_owner(c, atom(name));
    std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(d));
    a.manager = xcb_get_selection_owner(c, atom(name));
    a.supporting = xcb_get_property(c, 0, root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    a.root_geometry = xcb_get_geometry(c, root);
    a.pixmap_names[0] = xcb_get_property(c, 0, root, atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 0, 1);
    a.pixmap_names[1] = xcb_get_property(c, 0, root, atom("ESETROOT_PMAP_ID"), XCB_ATOM_PIXMAP, 0, 1);
    QTimer::singleShot(0, qGuiApp, [] { ahead().drop(); });
}

Display* display() {
    if (!qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* d = native ? native->display() : nullptr;
    // One application, one display: learnt once.
    static Display* learnt = nullptr;
    if (d && d != learnt) {
        learnt = d;
        // Answered with the atoms' round trip.
        if (xcb_connection_t* c = connection()) {
            constexpr char xwayland[] = "XWAYLAND";
            ahead().drop();
            ahead().c = c;
            ahead().xwayland = xcb_query_extension(c, sizeof xwayland - 1, xwayland);
        }
        learn_atoms(d);
        ask_ahead(d);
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

Window selection_owner(Display* d, const char* prefix) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, name, False));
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

// An answer of xcb's, freed with its scope; null when the request failed
// (the error, taken along, is dropped: a pixmap or window gone is no fault).
struct FreeAnswer {
    void operator()(void* answer) const { std::free(answer); }
};
template <class Reply>
using Answer = std::unique_ptr<Reply, FreeAnswer>;
template <class Reply, class Cookie>
Answer<Reply> take(xcb_connection_t* c, Cookie cookie, Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
    xcb_generic_error_t* error = nullptr;
    Reply* answer = reply(c, cookie, &error);
    std::free(error);
    return Answer<Reply>(answer);
}

// The one pixmap id in a root window property, 0 when it names none.
xcb_pixmap_t pixmap_in(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 || xcb_get_property_value_length(reply) != 4)
        return 0;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply));
}

// The wallpaper's pixmap that a setter left on the root window, with its
// size; id 0 when there is none, or when the setter that exited took its
// pixmap along.
struct RootPixmap {
    Pixmap id = 0;
    QSize size;
};

// False when the root window shows something else than the pixmap where
// its own background can be seen: a setter that paints the root without
// naming a new pixmap (xsetroot -solid) leaves the old id behind, and no
// event says so. Points of a grid under no window are compared, the first
// two found; with none of them bare (a desktop window over the whole
// screen) the pixmap is trusted. The questions go out together: the grid's
// with the pixmaps' own (Grid), then the pixels of the points wanted (again
// only where a pixel cannot be read); the bits beyond the depth read as 0.
class Grid {
public:
    static constexpr int size = 5;
    struct Point {
        int16_t x, y;
    };

    // Which window lies under each point, asked now, answered by bare().
    Grid(xcb_connection_t* c, xcb_window_t root, QSize screen) : c_(c) {
        for (int k = 0; k < size * size; ++k) {
            // The middle first, then scattered over the screen: bare points
            // are found early wherever the windows lie.
            const int row = (k * 3 + 2) % size, column = (k * 2 + k / size + 2) % size;
            points_[k] = {static_cast<int16_t>((column + 0.5) * screen.width() / size),
                          static_cast<int16_t>((row + 0.5) * screen.height() / size)};
            under_[k] = xcb_translate_coordinates(c, root, root, points_[k].x, points_[k].y);
        }
    }
    ~Grid() {
        if (!taken_)
            for (const xcb_translate_coordinates_cookie_t& cookie : under_) xcb_discard_reply(c_, cookie.sequence);
    }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // The points under no window, in the grid's order.
    std::vector<Point> bare() {
        std::vector<Point> found;
        if (taken_) return found;
        taken_ = true;
        for (int k = 0; k < size * size; ++k) {
            const Answer<xcb_translate_coordinates_reply_t> at = take(c_, under_[k], xcb_translate_coordinates_reply);
            if (at && at->child == XCB_NONE) found.push_back(points_[k]);
        }
        return found;
    }

private:
    xcb_connection_t* c_;
    Point points_[size * size];
    xcb_translate_coordinates_cookie_t under_[size * size];
    bool taken_ = false;
};

bool pixmap_shows(xcb_connection_t* c, xcb_window_t root, xcb_pixmap_t pixmap, Grid& grid, int depth) {
    constexpr int wanted = 2;
    using Point = Grid::Point;
    const std::vector<Point> bare = grid.bare();
    const uint32_t planes = depth >= 32 ? 0xffffffffu : (1u << depth) - 1u;
    int compared = 0;
    size_t next = 0;
    while (compared < wanted && next < bare.size()) {
        struct Read {
            xcb_get_image_cookie_t shown, own;
        };
        std::vector<Read> reads;
        for (; next < bare.size() && static_cast<int>(reads.size()) < wanted - compared; ++next) {
            const Point at = bare[next];
            reads.push_back({xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, at.x, at.y, 1, 1, planes),
                             xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, at.x, at.y, 1, 1, planes)});
        }
        // Every answer is taken, in order, before any is judged.
        bool differs = false;
        for (const Read& read : reads) {
            const Answer<xcb_get_image_reply_t> shown = take(c, read.shown, xcb_get_image_reply);
            const Answer<xcb_get_image_reply_t> own = take(c, read.own, xcb_get_image_reply);
            if (differs || !shown || !own) continue;
            const int length = xcb_get_image_data_length(shown.get());
            if (length != xcb_get_image_data_length(own.get()) ||
                std::memcmp(xcb_get_image_data(shown.get()), xcb_get_image_data(own.get()),
                            static_cast<size_t>(length)) != 0) {
                differs = true;
                continue;
            }
            ++compared;
        }
        if (differs) return false;
    }
    return true;
}

// The pixmap the root shows: named by a setter, still there, a pixmap (not
// a window), of the screen's depth, at least as large as the screen, and
// the picture the root window still shows. Id 0 otherwise: the backdrop is
// then read from the screen. The root's size and both names are asked at
// once, then both pixmaps' sizes, whether they are windows, and what lies
// under the points of the grid.
RootPixmap find_root_pixmap(Display* d) {
    xcb_connection_t* c = connection();
    if (!c) return {};
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(d));
    constexpr int names = 2;
    const xcb_atom_t name_atoms[names] = {static_cast<xcb_atom_t>(XInternAtom(d, "_XROOTPMAP_ID", False)),
                                          static_cast<xcb_atom_t>(XInternAtom(d, "ESETROOT_PMAP_ID", False))};
    Ahead& a = ahead();
    const std::optional<xcb_get_geometry_cookie_t> root_ahead = taken(a.root_geometry);
    const xcb_get_geometry_cookie_t root_asked = root_ahead ? *root_ahead : xcb_get_geometry(c, root);
    xcb_get_property_cookie_t named[names];
    for (int i = 0; i < names; ++i) {
        if (const auto cookie = taken(a.pixmap_names[i]))
            named[i] = *cookie;
        else
            named[i] = xcb_get_property(c, 0, root, name_atoms[i], XCB_ATOM_PIXMAP, 0, 1);
    }
    const Answer<xcb_get_geometry_reply_t> screen = take(c, root_asked, xcb_get_geometry_reply);
    xcb_pixmap_t pixmaps[names] = {};
    for (int i = 0; i < names; ++i) pixmaps[i] = pixmap_in(take(c, named[i], xcb_get_property_reply).get());
    if (!screen) return {};
    std::optional<Grid> grid;
    if (pixmaps[0] || pixmaps[1]) grid.emplace(c, root, QSize(screen->width, screen->height));
    xcb_get_geometry_cookie_t sizes_asked[names] = {};
    xcb_get_window_attributes_cookie_t windows_asked[names] = {};
    for (int i = 0; i < names; ++i) {
        if (!pixmaps[i]) continue;
        sizes_asked[i] = xcb_get_geometry(c, pixmaps[i]);
        // A window answers the geometry request too.
        windows_asked[i] = xcb_get_window_attributes(c, pixmaps[i]);
    }
    Answer<xcb_get_geometry_reply_t> sizes[names];
    bool window[names] = {};
    for (int i = 0; i < names; ++i) {
        if (!pixmaps[i]) continue;
        sizes[i] = take(c, sizes_asked[i], xcb_get_geometry_reply);
        window[i] = take(c, windows_asked[i], xcb_get_window_attributes_reply) != nullptr;
    }
    for (int i = 0; i < names; ++i) {
        const xcb_get_geometry_reply_t* size = sizes[i].get();
        if (!pixmaps[i] || !size || size->width == 0 || size->height == 0 || window[i]) continue;
        // Another depth is no picture the root can show; a smaller one
        // leaves part of the screen to a tiling or a colour of the root.
        if (size->depth != screen->depth || size->width < screen->width || size->height < screen->height) continue;
        if (!pixmap_shows(c, root, pixmaps[i], *grid, screen->depth)) return {};
        return {pixmaps[i], QSize(size->width, size->height)};
    }
    return {};
}

// The root's pixmap as last found, until the event loop next runs: the
// choice of the backdrop and the read of its picture ask one after the
// other (at the start, between the window's map and its first frame), and
// the look is a dozen round trips. A wallpaper set in between is told by
// its property's event, which comes in a later turn of the loop.
RootPixmap found_root_pixmap(Display* d) {
    static Display* found_on = nullptr;
    static RootPixmap found;
    if (found_on == d && d) return found;
    found = find_root_pixmap(d);
    found_on = d;
    if (qGuiApp) QTimer::singleShot(0, qGuiApp, [] { found_on = nullptr; });
    return found;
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
        if (const auto cookie = taken(ahead().xwayland)) {
            const auto reply = take(ahead().c, *cookie, xcb_query_extension_reply);
            answer = reply && reply->present;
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
    const QRect part = rect.intersected(QRect(QPoint(0, 0), pixmap.size));
    if (part.isEmpty()) return out;
    XImage* image = XGetImage(d, pixmap.id, part.x(), part.y(), static_cast<unsigned int>(part.width()),
                              static_cast<unsigned int>(part.height()), AllPlanes, ZPixmap);
    if (!image) return {};
    const Visual* visual = DefaultVisual(d, DefaultScreen(d));
    const unsigned long red = visual->red_mask, green = visual->green_mask, blue = visual->blue_mask;
    const bool plain = image->bits_per_pixel == 32 && red == 0xff0000ul && green == 0xff00ul && blue == 0xfful &&
                       image->byte_order == LSBFirst;
    const int dx = part.x() - rect.x(), dy = part.y() - rect.y();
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
    if (const auto cookie = taken(ahead().manager)) {
        const auto reply = take(ahead().c, *cookie, xcb_get_selection_owner_reply);
        return reply ? reply->owner : 0;
    }
    return selection_owner(d, "WM_S");
}

bool viewable(unsigned long window) {
    Display* d = display();
    if (!d || !window) return false;
    QuietErrors quiet;
    return viewable(d, window);
}

void set_input_shape(unsigned long window, const std::vector<QRect>& rects) {
#ifndef HINATAMA_HAVE_XSHAPE
    (void)window;
    (void)rects;
#else
    Display* d = display();
    if (!d || !window) return;
    int event = 0, error = 0;
    if (!XShapeQueryExtension(d, &event, &error)) return;
    std::vector<XRectangle> shape;
    shape.reserve(rects.size());
    for (const QRect& r : rects) {
        if (r.isEmpty()) continue;
        shape.push_back(XRectangle{static_cast<short>(r.x()), static_cast<short>(r.y()),
                                   static_cast<unsigned short>(r.width()), static_cast<unsigned short>(r.height())});
    }
    QuietErrors quiet;
    XShapeCombineRectangles(d, window, ShapeInput, 0, 0, shape.data(), static_cast<int>(shape.size()), ShapeSet,
                            Unsorted);
    XFlush(d);
#endif
}

bool compositor_running() {
    Display* d = display();
    if (!d) return false;
    if (const auto cookie = taken(ahead().compositor)) {
        const auto reply = take(ahead().c, *cookie, xcb_get_selection_owner_reply);
        return reply && reply->owner != 0;
    }
    return selection_owner(d, "_NET_WM_CM_S") != 0;
}

void add_window_states(unsigned long window, std::initializer_list<const char*> names) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    // Keep what Qt or anyone else put there (a dialog's modal state among
    // them).
    std::vector<unsigned long> atoms = property_items(d, window, state, XA_ATOM, 1024);
    for (const char* name : names) {
        const Atom atom = XInternAtom(d, name, False);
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
    const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    const unsigned long hints[5] = {hint_functions | hint_decorations, function_move, decor_border | decor_title, 0,
                                    0};
    XChangeProperty(d, window, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
    // Errors of these requests come back before the handler is restored.
    XSync(d, False);
}

namespace {

// The desktops that want the window managed, by the name their window
// manager gives; every other leaves an override-redirect window where the
// program puts it. KWin paints the windows it does not manage above all
// it manages, whatever their stacking; it keeps a managed utility window
// with the below state under the others (a splash window it centres, and
// hides at a click).
struct DesktopRow {
    const char* manager;
    WindowKind kind;
    bool splash;  // the splash type is safe to ask for
};
constexpr DesktopRow desktop_table[] = {
    {"KWin", WindowKind::managed, false},
};

const DesktopRow* desktop_row(const std::string& manager) {
    for (const DesktopRow& row : desktop_table)
        if (manager == row.manager) return &row;
    return nullptr;
}

}  // namespace

WindowKind window_kind() {
    if (!available()) return WindowKind::managed;
    // A Wayland compositor stacks the X windows it does not manage above
    // all of its own.
    if (xwayland()) return WindowKind::managed;
    const DesktopRow* row = desktop_row(window_manager_name());
    return row ? row->kind : WindowKind::unmanaged;
}

namespace {

std::string ask_window_manager_name(Display* d) {
    QuietErrors quiet;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    std::vector<unsigned long> owner;
    if (const auto cookie = taken(ahead().supporting)) {
        const auto reply = take(ahead().c, *cookie, xcb_get_property_reply);
        if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4)
            owner.push_back(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
    } else {
        owner = property_items(d, DefaultRootWindow(d), check, XA_WINDOW, 1);
    }
    if (owner.size() != 1) return {};
    // The check window names itself too, or it is a stale one.
    if (property_items(d, owner[0], check, XA_WINDOW, 1) != owner) return {};
    std::string name;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, owner[0], XInternAtom(d, "_NET_WM_NAME", False), 0, 64, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8) name.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return name;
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
    add_window_states(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY",
                               "_NET_WM_STATE_BELOW"});

    // Compositors draw shadows round windows and fade them in and out;
    // the calendar is to look printed on the wallpaper.
    const unsigned long none = 0;
    XChangeProperty(d, window, XInternAtom(d, "_COMPTON_SHADOW", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&none), 1);

    // A splash window survives "show desktop" on openbox and xfwm4, which
    // hide utility windows, and is neither decorated, focused nor moved;
    // with the below state it still lies over the desktop's own window
    // (its icons) and under every normal window. A window manager that
    // knows no splash windows takes the utility type that follows.
    const DesktopRow* row = desktop_row(window_manager_name());
    const bool splash = !row || row->splash;
    const Atom types[] = {XInternAtom(d, "_NET_WM_WINDOW_TYPE_SPLASH", False),
                          XInternAtom(d, "_NET_WM_WINDOW_TYPE_UTILITY", False)};
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(splash ? types : types + 1), splash ? 2 : 1);

    const Atom desktop = XInternAtom(d, "_NET_WM_DESKTOP", False);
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
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    constexpr long add = 1, from_pager = 2;
    send(state, {add, static_cast<long>(XInternAtom(d, "_NET_WM_STATE_BELOW", False)),
                 static_cast<long>(XInternAtom(d, "_NET_WM_STATE_STICKY", False)), from_pager});
    send(state, {add, static_cast<long>(XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False)),
                 static_cast<long>(XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False)), from_pager});
    send(XInternAtom(d, "_NET_WM_DESKTOP", False), {static_cast<long>(0xFFFFFFFFul), from_pager});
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
#ifndef HINATAMA_HAVE_XSHAPE
    (void)window;
    return true;
#else
    Display* d = display();
    if (!d || !window) return true;
    QuietErrors quiet;
    const Window top = top_level_of(d, window);
    if (top == window) return true;
    int count[2] = {0, 0}, ordering = 0;
    const Window windows[2] = {window, top};
    for (int k = 0; k < 2; ++k) {
        XRectangle* rects = XShapeGetRectangles(d, windows[k], ShapeInput, &count[k], &ordering);
        if (rects) XFree(rects);
    }
    return count[0] == count[1];
#endif
}

void keep_frame_unshadowed(unsigned long window) {
    Display* d = display();
    if (!d || !window) return;
    QuietErrors quiet;
    const Window top = top_level_of(d, window);
    if (top == window) return;
    const Atom shadow = XInternAtom(d, "_COMPTON_SHADOW", False);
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
    // redraws on its next frame.
    const int settle_ms = compositor_running() ? 40 : 15;
    const qint64 left = std::min<qint64>(settle_ms, budget_ms - clock.elapsed());
    if (left > 0) usleep(static_cast<useconds_t>(left * 1000));
    XSync(d, False);
}

class DesktopWatch::Impl {
public:
    // The atoms are the server's, the same on every connection; the
    // application's has learnt them already.
    Impl(Display* qt, xcb_connection_t* connection, Notes notes) : qt_(qt), notes_(std::move(notes)) {
        root_ = DefaultRootWindow(qt);
        char name[32];
        std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(qt));
        compositor_ = XInternAtom(qt, name, False);
        std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(qt));
        manager_ = XInternAtom(qt, name, False);
        supporting_ = XInternAtom(qt, "_NET_SUPPORTING_WM_CHECK", False);
        client_list_ = XInternAtom(qt, "_NET_CLIENT_LIST", False);
        window_type_ = XInternAtom(qt, "_NET_WM_WINDOW_TYPE", False);
        type_desktop_ = XInternAtom(qt, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        // The desktop as the window is made for it, to compare with at the
        // start: three questions, one round trip.
        if (connection) {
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
        own_ = XOpenDisplay(DisplayString(qt_));
        if (!own_) return;
        // The top-level windows' stacking, and the root's properties that
        // name the window manager and its clients.
        XSelectInput(own_, root_, SubstructureNotifyMask | PropertyChangeMask);
#ifdef HINATAMA_HAVE_XFIXES
        int error = 0;
        if (XFixesQueryExtension(own_, &fixes_event_, &error)) {
            constexpr unsigned long owner_changes = XFixesSetSelectionOwnerNotifyMask |
                                                    XFixesSelectionWindowDestroyNotifyMask |
                                                    XFixesSelectionClientCloseNotifyMask;
            XFixesSelectSelectionInput(own_, root_, compositor_, owner_changes);
            XFixesSelectSelectionInput(own_, root_, manager_, owner_changes);
        } else {
            fixes_event_ = -1;
        }
#endif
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
            // nothing needs waiting for.
            QuietErrors quiet;
            find_desktops(qt_);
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

    int restacks() const { return restacks_; }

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
        for (int round = 0; round < 8; ++round) {
            while (XPending(own_)) {
                XEvent event;
                XNextEvent(own_, &event);
                switch (event.type) {
                    case ReparentNotify:
                        // Told to the root, the old parent, as the window leaves it.
                        if (framed_ && event.xreparent.window == framed_ && event.xreparent.parent != root_)
                            framed = true;
                        stacking = true;
                        break;
                    case ConfigureNotify:
                    case MapNotify:
                    case CirculateNotify:
                    case CreateNotify: stacking = true; break;
                    case PropertyNotify:
                        if (event.xproperty.window != root_) break;
                        if (event.xproperty.atom == client_list_) {
                            find_desktops(own_);
                            stacking = true;
                        } else if (event.xproperty.atom == supporting_) {
                            manager = true;
                        }
                        break;
                    default:
#ifdef HINATAMA_HAVE_XFIXES
                        if (fixes_event_ >= 0 && event.type == fixes_event_ + XFixesSelectionNotify) {
                            const auto& note = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
                            if (note.selection == compositor_) compositor = true;
                            if (note.selection == manager_) manager = true;
                            stacking = true;
                        }
#endif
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

    // The top-level windows of type desktop, from the manager's client list.
    void find_desktops(Display* d) {
        desktops_.clear();
        QuietErrors quiet;
        for (const unsigned long client : property_items(d, root_, client_list_, XA_WINDOW, 4096)) {
            const std::vector<unsigned long> types = property_items(d, client, window_type_, XA_ATOM, 16);
            if (std::find(types.begin(), types.end(), type_desktop_) != types.end())
                desktops_.push_back(top_level_of(d, client));
        }
    }

    // On the watch's own connection the restack is waited for; on the
    // application's, the map that follows comes after it anyway.
    void restack(Display* d) {
        if (!kept_) return;
        QuietErrors quiet;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, root_, &root, &parent, &children, &count) || !children) return;
        // Bottom first.
        long mine = -1, desktop = -1;
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == kept_) mine = i;
            if (std::find(desktops_.begin(), desktops_.end(), children[i]) != desktops_.end()) desktop = i;
        }
        const Window below = desktop >= 0 ? children[desktop] : 0;
        XFree(children);
        if (mine < 0 || mine == desktop + 1) return;
        // Two programs that each keep a window at the bottom would take
        // turns for ever: a few moves a second at most.
        if (!clock_.isValid() || clock_.elapsed() > 1000) {
            clock_.start();
            moves_in_second_ = 0;
        }
        if (++moves_in_second_ > 10) return;
        ++restacks_;
        if (below) {
            XWindowChanges changes{};
            changes.sibling = below;
            changes.stack_mode = Above;
            XConfigureWindow(d, kept_, CWSibling | CWStackMode, &changes);
        } else {
            XLowerWindow(d, kept_);
        }
        if (d == own_) XSync(d, False);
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
    int restacks_ = 0;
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

int DesktopWatch::restacks() const { return impl_ ? impl_->restacks() : 0; }

class WallpaperWatch::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(Display* d, std::function<void()> changed)
        : root_(DefaultRootWindow(d)),
          root_pixmap_(XInternAtom(d, "_XROOTPMAP_ID", False)),
          setroot_pixmap_(XInternAtom(d, "ESETROOT_PMAP_ID", False)),
          xsetroot_(XInternAtom(d, "_XSETROOT_ID", False)),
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
int DesktopWatch::restacks() const { return 0; }
WindowKind window_kind() { return WindowKind::managed; }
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
bool viewable(unsigned long) { return false; }
void set_input_shape(unsigned long, const std::vector<QRect>&) {}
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
