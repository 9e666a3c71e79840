#include "platform/x11/desktop_capture.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#if defined(HINATAMA_HAVE_X11) && QT_CONFIG(xcb)
#define HINATAMA_DESKTOP_CAPTURE 1
#include <dlfcn.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "platform/x11/xcb_look.h"
#endif

namespace hinatama::x11 {

#ifdef HINATAMA_DESKTOP_CAPTURE

namespace {

xcb_connection_t* connection() {
    if (!qGuiApp) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// The name's address in the library, as the type asked for.
template <class Name>
bool find(void* library, const char* name, Name& out) {
    out = library ? reinterpret_cast<Name>(dlsym(library, name)) : nullptr;
    return out != nullptr;
}

// xcb's Composite and Damage libraries, loaded when a desktop window is
// first read (Qt's platform does not load them; most desktops never need
// them), and the server's versions asked once, as both extensions want.
struct Extensions {
    decltype(&xcb_composite_redirect_window_checked) redirect_window = nullptr;
    decltype(&xcb_composite_name_window_pixmap_checked) name_window_pixmap = nullptr;
    decltype(&xcb_damage_create_checked) damage_create = nullptr;
    int damage_event = -1;
};

const Extensions* extensions(xcb_connection_t* c) {
    static xcb_connection_t* loaded_for = nullptr;
    static std::optional<Extensions> loaded;
    if (!c) return nullptr;
    if (loaded_for == c) return loaded ? &*loaded : nullptr;
    loaded_for = c;
    loaded.reset();
    void* composite = dlopen("libxcb-composite.so.0", RTLD_LAZY | RTLD_LOCAL);
    void* damage = dlopen("libxcb-damage.so.0", RTLD_LAZY | RTLD_LOCAL);
    xcb_extension_t* composite_id = nullptr;
    xcb_extension_t* damage_id = nullptr;
    decltype(&xcb_composite_query_version) composite_version = nullptr;
    decltype(&xcb_composite_query_version_reply) composite_version_reply = nullptr;
    decltype(&xcb_damage_query_version) damage_version = nullptr;
    decltype(&xcb_damage_query_version_reply) damage_version_reply = nullptr;
    Extensions x;
    bool all = find(composite, "xcb_composite_id", composite_id);
    all = find(composite, "xcb_composite_query_version", composite_version) && all;
    all = find(composite, "xcb_composite_query_version_reply", composite_version_reply) && all;
    all = find(composite, "xcb_composite_redirect_window_checked", x.redirect_window) && all;
    all = find(composite, "xcb_composite_name_window_pixmap_checked", x.name_window_pixmap) && all;
    all = find(damage, "xcb_damage_id", damage_id) && all;
    all = find(damage, "xcb_damage_query_version", damage_version) && all;
    all = find(damage, "xcb_damage_query_version_reply", damage_version_reply) && all;
    all = find(damage, "xcb_damage_create_checked", x.damage_create) && all;
    if (!all) return nullptr;
    const xcb_query_extension_reply_t* has_composite = xcb_get_extension_data(c, composite_id);
    const xcb_query_extension_reply_t* has_damage = xcb_get_extension_data(c, damage_id);
    if (!has_composite || !has_composite->present || !has_damage || !has_damage->present) return nullptr;
    const auto composite_asked = composite_version(c, 0, 4);
    const auto damage_asked = damage_version(c, 1, 1);
    const Answer<xcb_composite_query_version_reply_t> composite_answer =
        take(c, composite_asked, composite_version_reply);
    const Answer<xcb_damage_query_version_reply_t> damage_answer = take(c, damage_asked, damage_version_reply);
    // A window's pixmap is named from version 0.2 on.
    if (!composite_answer || (composite_answer->major_version == 0 && composite_answer->minor_version < 2) ||
        !damage_answer)
        return nullptr;
    x.damage_event = has_damage->first_event + XCB_DAMAGE_NOTIFY;
    loaded = x;
    return &*loaded;
}

xcb_atom_t atom_of(xcb_connection_t* c, const char* name) {
    if (const xcb_atom_t known = known_atom(name)) return known;
    const Answer<xcb_intern_atom_reply_t> answer =
        take(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), xcb_intern_atom_reply);
    return answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A desktop window as last listed: where it lies on the root.
struct DesktopWindow {
    xcb_window_t window = 0;
    QRect rect;
};

struct State {
    xcb_connection_t* c = nullptr;
    // The desktop windows whose pixels can be read, listed once per turn of
    // the event loop (the mode's choice and the read ask one after the
    // other).
    std::optional<std::vector<DesktopWindow>> listed;
    // Every window redirected and watched, and where it lay when last
    // listed (its drawing is told in its own coordinates).
    std::map<xcb_window_t, QPoint> watched;
    std::set<xcb_window_t> refused;
    // The part of the root last read.
    QRect last_read;
};

State& state() {
    static State s;
    return s;
}

// True when pixels of this visual come as 32 bits, 8 to a channel, low
// byte first, as the image is read.
bool plain_pixels(xcb_connection_t* c, xcb_visualid_t visual, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32)) return false;
    bool thirty_two = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) thirty_two = f.data->bits_per_pixel == 32;
    if (!thirty_two) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual) continue;
                return v.data->red_mask == 0xff0000u && v.data->green_mask == 0xff00u && v.data->blue_mask == 0xffu;
            }
        }
    }
    return false;
}

xcb_window_t root_of(xcb_connection_t* c) {
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screen.rem ? screen.data->root : 0;
}

// The mapped windows of type desktop in the window manager's client list,
// each with its place on the root: asked all at once, two round trips.
std::vector<DesktopWindow> list_desktop_windows(xcb_connection_t* c) {
    const xcb_window_t root = root_of(c);
    const xcb_atom_t client_list = atom_of(c, "_NET_CLIENT_LIST");
    const xcb_atom_t window_type = atom_of(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t type_desktop = atom_of(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const Answer<xcb_get_property_reply_t> list =
        take(c, xcb_get_property(c, 0, root, client_list, XCB_ATOM_WINDOW, 0, 4096), xcb_get_property_reply);
    const std::vector<uint32_t> clients = items_of(list.get(), XCB_ATOM_WINDOW);
    struct Asked {
        xcb_get_property_cookie_t type;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Asked> asked;
    asked.reserve(clients.size());
    for (const uint32_t client : clients)
        asked.push_back({xcb_get_property(c, 0, client, window_type, XCB_ATOM_ATOM, 0, 16),
                         xcb_get_window_attributes(c, client), xcb_get_geometry(c, client),
                         xcb_translate_coordinates(c, client, root, 0, 0)});
    std::vector<DesktopWindow> found;
    for (size_t k = 0; k < clients.size(); ++k) {
        const Answer<xcb_get_property_reply_t> type = take(c, asked[k].type, xcb_get_property_reply);
        const Answer<xcb_get_window_attributes_reply_t> attributes =
            take(c, asked[k].attributes, xcb_get_window_attributes_reply);
        const Answer<xcb_get_geometry_reply_t> geometry = take(c, asked[k].geometry, xcb_get_geometry_reply);
        const Answer<xcb_translate_coordinates_reply_t> origin =
            take(c, asked[k].origin, xcb_translate_coordinates_reply);
        const std::vector<uint32_t> kinds = items_of(type.get(), XCB_ATOM_ATOM);
        if (std::find(kinds.begin(), kinds.end(), type_desktop) == kinds.end()) continue;
        if (!attributes || !geometry || !origin || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || !plain_pixels(c, attributes->visual, geometry->depth))
            continue;
        found.push_back({clients[k], QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)});
    }
    return found;
}

// The desktop windows, listed once per turn of the event loop; none where
// the server cannot keep their pixels.
const std::vector<DesktopWindow>& desktop_windows(xcb_connection_t* c) {
    State& s = state();
    if (s.c != c) {
        s = State{};
        s.c = c;
    }
    if (!s.listed) {
        // The first look, taken while the toolkit started, knows whether
        // any window of type desktop is there: most often none, and then
        // nothing is asked or loaded.
        const FirstLook* look = first_look();
        s.listed = look && look->desktops.empty() ? std::vector<DesktopWindow>{} : list_desktop_windows(c);
        for (const DesktopWindow& desk : *s.listed) {
            const auto seen = s.watched.find(desk.window);
            if (seen != s.watched.end()) seen->second = desk.rect.topLeft();
        }
        if (qGuiApp) QTimer::singleShot(0, qGuiApp, [] { state().listed.reset(); });
    }
    return *s.listed;
}

QRegion covered_by(const std::vector<DesktopWindow>& desks) {
    QRegion region;
    for (const DesktopWindow& desk : desks) region += desk.rect;
    return region;
}

// Redirected once, for the rest of the program's run (the server drops it
// when the program's connection closes): from then on the server keeps the
// whole window's pixels, and tells of its drawing. Parts that were covered
// until now are drawn by their program a moment later, which is told too.
bool watch(xcb_connection_t* c, const Extensions& x, const DesktopWindow& desk) {
    State& s = state();
    if (s.watched.count(desk.window)) return true;
    if (s.refused.count(desk.window)) return false;
    // Refused where another program keeps the window to itself (a
    // compositing manager's redirection): asked once.
    xcb_generic_error_t* refused =
        xcb_request_check(c, x.redirect_window(c, desk.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (!refused) {
        // Each drawing as it comes, never gathered up in the server.
        refused = xcb_request_check(
            c, x.damage_create(c, xcb_generate_id(c), desk.window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES));
    }
    const bool ok = !refused;
    std::free(refused);
    if (ok)
        s.watched[desk.window] = desk.rect.topLeft();
    else
        s.refused.insert(desk.window);
    return ok;
}

// One desktop window's part (root coordinates) into out at its place.
bool read_part(xcb_connection_t* c, const Extensions& x, const DesktopWindow& desk, const QRect& part, QImage& out,
               QPoint origin) {
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t* refused = xcb_request_check(c, x.name_window_pixmap(c, desk.window, pixmap));
    if (refused) {
        std::free(refused);
        return false;
    }
    const QPoint at = part.topLeft() - desk.rect.topLeft();
    const Answer<xcb_get_image_reply_t> image =
        take(c,
             xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()),
                           static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()), 0xffffffffu),
             xcb_get_image_reply);
    xcb_free_pixmap(c, pixmap);
    const size_t bytes = static_cast<size_t>(part.width()) * static_cast<size_t>(part.height()) * 4;
    if (!image || static_cast<size_t>(xcb_get_image_data_length(image.get())) != bytes) return false;
    const auto* source = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    const QPoint into = part.topLeft() - origin;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(into.y() + y)) + into.x();
        const uint32_t* row = source + static_cast<size_t>(y) * static_cast<size_t>(part.width());
        for (int k = 0; k < part.width(); ++k) line[k] = 0xff000000u | row[k];
    }
    return true;
}

bool viewable(xcb_connection_t* c, xcb_window_t window) {
    const Answer<xcb_get_window_attributes_reply_t> attributes =
        take(c, xcb_get_window_attributes(c, window), xcb_get_window_attributes_reply);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

bool desktop_windows_cover_screens() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const std::vector<DesktopWindow>& desks = desktop_windows(c);
    const Extensions* x = desks.empty() ? nullptr : extensions(c);
    if (!x) return false;
    const QRegion region = covered_by(desks);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect logical = screen->geometry();
        const QRect native(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)), logical.size() * ratio);
        if (!QRegion(native).subtracted(region).isEmpty()) return false;
    }
    // Watched from now on, so that the first read finds the covered parts
    // drawn or about to be.
    for (const DesktopWindow& desk : desks)
        if (!watch(c, *x, desk)) return false;
    return true;
}

QImage read_desktop_windows(const QRect& rect) {
    xcb_connection_t* c = connection();
    if (!c || rect.isEmpty()) return {};
    const std::vector<DesktopWindow>& desks = desktop_windows(c);
    if (desks.empty() || !QRegion(rect).subtracted(covered_by(desks)).isEmpty()) return {};
    const Extensions* x = extensions(c);
    if (!x) return {};
    QImage out(rect.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    // Where two overlap, the one listed later (stacked higher) wins.
    for (const DesktopWindow& desk : desks) {
        const QRect part = rect.intersected(desk.rect);
        if (part.isEmpty()) continue;
        if (!watch(c, *x, desk) || !read_part(c, *x, desk, part, out, rect.topLeft())) return {};
    }
    state().last_read = rect;
    return out;
}

bool desktop_drawn(const void* xcb_event) {
    State& s = state();
    if (!xcb_event || !s.c || s.watched.empty()) return false;
    const Extensions* x = extensions(s.c);
    const auto* event = static_cast<const xcb_generic_event_t*>(xcb_event);
    if (!x || (event->response_type & 0x7f) != x->damage_event) return false;
    const auto* note = static_cast<const xcb_damage_notify_event_t*>(xcb_event);
    const auto seen = s.watched.find(note->drawable);
    if (seen == s.watched.end()) return false;
    const QRect drawn(seen->second + QPoint(note->area.x, note->area.y), QSize(note->area.width, note->area.height));
    return drawn.intersects(s.last_read);
}

// The decorations a manager draws on its compositor's canvas round a
// frame window no larger than its client (Enlightenment): the client's
// _NET_FRAME_EXTENTS, where they lie outside the frame window, and the
// soft shadow it draws round them.
QMargins canvas_frame(xcb_connection_t* c, xcb_window_t frame, QSize size) {
    const Answer<xcb_query_tree_reply_t> tree = take(c, xcb_query_tree(c, frame), xcb_query_tree_reply);
    if (!tree || xcb_query_tree_children_length(tree.get()) != 1) return {};
    const xcb_window_t client = xcb_query_tree_children(tree.get())[0];
    const Answer<xcb_get_geometry_reply_t> geometry = take(c, xcb_get_geometry(c, client), xcb_get_geometry_reply);
    if (!geometry || geometry->x != 0 || geometry->y != 0 || QSize(geometry->width, geometry->height) != size)
        return {};
    const Answer<xcb_get_property_reply_t> extents =
        take(c, xcb_get_property(c, 0, client, atom_of(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
             xcb_get_property_reply);
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16) return {};
    const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
    constexpr int shadow = 32;
    const auto side = [](uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, 4096)) + shadow; };
    return QMargins(side(e[0]), side(e[2]), side(e[1]), side(e[3]));
}

std::vector<QRect> covered_parts(const QRect& rect) {
    xcb_connection_t* c = connection();
    if (!c || rect.isEmpty()) return {};
    const xcb_window_t root = root_of(c);
    // The program's own windows, by the top-level window each lies in. A
    // hidden one holds no place in the stack but the unmanaged calendar,
    // which keeps its own: a managed window hidden for a grab is handed
    // back to the root or its frame kept unmapped where the manager likes
    // (Enlightenment, near the top), a closed menu lies where it was shown.
    std::vector<xcb_window_t> own;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (!window->handle()) continue;
        const xcb_window_t top = top_level_of(c, static_cast<xcb_window_t>(window->winId()));
        const Answer<xcb_get_window_attributes_reply_t> attributes =
            take(c, xcb_get_window_attributes(c, top), xcb_get_window_attributes_reply);
        const Qt::WindowType type = window->type();
        const bool holds_place = attributes && (attributes->map_state == XCB_MAP_STATE_VIEWABLE ||
                                                (attributes->override_redirect && type != Qt::Popup &&
                                                 type != Qt::ToolTip));
        if (holds_place) own.push_back(top);
    }
    const Answer<xcb_query_tree_reply_t> tree = take(c, xcb_query_tree(c, root), xcb_query_tree_reply);
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Bottom first: only what lies above the lowest of the program's own.
    int first = 0;
    for (int k = 0; k < count; ++k) {
        if (std::find(own.begin(), own.end(), children[k]) != own.end()) {
            first = k + 1;
            break;
        }
    }
    std::vector<xcb_window_t> desks;
    if (first == 0)
        for (const DesktopWindow& desk : desktop_windows(c)) desks.push_back(top_level_of(c, desk.window));
    struct Asked {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    std::vector<Asked> asked;
    for (int k = first; k < count; ++k) {
        if (std::find(desks.begin(), desks.end(), children[k]) != desks.end()) continue;
        asked.push_back({children[k], xcb_get_window_attributes(c, children[k]), xcb_get_geometry(c, children[k])});
    }
    std::vector<QRect> parts;
    for (const Asked& a : asked) {
        const Answer<xcb_get_window_attributes_reply_t> attributes =
            take(c, a.attributes, xcb_get_window_attributes_reply);
        const Answer<xcb_get_geometry_reply_t> geometry = take(c, a.geometry, xcb_get_geometry_reply);
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const int border = geometry->border_width;
        const QRect outer(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        const QRect part = outer.marginsAdded(canvas_frame(c, a.window, outer.size())).intersected(rect);
        if (!part.isEmpty()) parts.push_back(part);
    }
    return parts;
}

QImage keep_what_others_cover(const QRect& rect, QImage picture) {
    // The calendar's rectangle, taken again and again; a dialog's thumbnail
    // of the whole screen is taken as it is, and not kept.
    static QRect last_rect;
    static QImage last;
    if (picture.isNull() || picture.size() != rect.size() || picture.format() != QImage::Format_RGB32) return picture;
    qint64 screens = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        screens += static_cast<qint64>(screen->geometry().width()) * screen->geometry().height();
    if (static_cast<qint64>(rect.width()) * rect.height() * 4 > screens) return picture;
    if (rect == last_rect && last.size() == picture.size() && last.format() == picture.format()) {
        for (const QRect& part : covered_parts(rect)) {
            const QRect in = part.translated(-rect.topLeft());
            for (int y = in.top(); y <= in.bottom(); ++y)
                std::memcpy(picture.scanLine(y) + in.left() * 4, last.constScanLine(y) + in.left() * 4,
                            static_cast<size_t>(in.width()) * 4);
        }
    }
    last_rect = rect;
    last = picture;
    return picture;
}

void wait_until_popups_gone(int budget_ms) {
    xcb_connection_t* c = connection();
    if (!c) return;
    std::vector<xcb_window_t> popups;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        const Qt::WindowType type = window->type();
        if (window->handle() && (type == Qt::Popup || type == Qt::ToolTip))
            popups.push_back(static_cast<xcb_window_t>(window->winId()));
    }
    const auto any_shown = [&] {
        return std::any_of(popups.begin(), popups.end(), [&](xcb_window_t w) { return viewable(c, w); });
    };
    // The answer comes after every request sent before it: a menu hidden
    // just now is off the screen by then.
    if (!any_shown()) return;
    constexpr int step_ms = 2;
    for (int waited = 0; waited < budget_ms && any_shown(); waited += step_ms) usleep(step_ms * 1000);
    // What lay beneath answers the exposure with a repaint.
    usleep(15 * 1000);
}

#else

bool desktop_windows_cover_screens() { return false; }
QImage read_desktop_windows(const QRect&) { return {}; }
QImage keep_what_others_cover(const QRect&, QImage picture) { return picture; }
bool desktop_drawn(const void*) { return false; }
std::vector<QRect> covered_parts(const QRect&) { return {}; }
void wait_until_popups_gone(int) {}

#endif

}  // namespace hinatama::x11
