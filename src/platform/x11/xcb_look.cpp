#include "platform/x11/xcb_look.h"

#include "runtime/trace.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>

namespace hinatama::x11 {

std::vector<uint32_t> items_of(const xcb_get_property_reply_t* reply, xcb_atom_t type) {
    if (!reply || reply->type != type || reply->format != 32) return {};
    const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    return std::vector<uint32_t>(first, first + xcb_get_property_value_length(reply) / 4);
}

xcb_window_t top_level_of(xcb_connection_t* c, xcb_window_t window) {
    xcb_window_t current = window;
    for (int depth = 0; depth < 16; ++depth) {
        const Answer<xcb_query_tree_reply_t> tree = take(c, xcb_query_tree(c, current), xcb_query_tree_reply);
        if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) break;
        current = tree->parent;
    }
    return current;
}

std::string manager_name(xcb_connection_t* c, const ManagerAtoms& atoms, const xcb_get_property_reply_t* root_check) {
    const std::vector<uint32_t> owner = items_of(root_check, XCB_ATOM_WINDOW);
    if (owner.size() != 1) return {};
    // Both asked at once: the name is only believed when the window names
    // itself as the check.
    const auto own = xcb_get_property(c, 0, owner[0], atoms.check, XCB_ATOM_WINDOW, 0, 1);
    const auto named = xcb_get_property(c, 0, owner[0], atoms.name, atoms.utf8, 0, 64);
    const Answer<xcb_get_property_reply_t> own_check = take(c, own, xcb_get_property_reply);
    const Answer<xcb_get_property_reply_t> name = take(c, named, xcb_get_property_reply);
    if (items_of(own_check.get(), XCB_ATOM_WINDOW) != owner || !name || name->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                       static_cast<size_t>(xcb_get_property_value_length(name.get())));
}

std::vector<xcb_window_t> desktop_windows(xcb_connection_t* c, xcb_window_t root, const DesktopAtoms& atoms) {
    const Answer<xcb_get_property_reply_t> list = take(
        c, xcb_get_property(c, 0, root, atoms.client_list, XCB_ATOM_WINDOW, 0, 4096), xcb_get_property_reply);
    const std::vector<uint32_t> clients = items_of(list.get(), XCB_ATOM_WINDOW);
    // Every client's type asked at once.
    std::vector<xcb_get_property_cookie_t> types;
    types.reserve(clients.size());
    for (const uint32_t client : clients)
        types.push_back(xcb_get_property(c, 0, client, atoms.window_type, XCB_ATOM_ATOM, 0, 16));
    std::vector<xcb_window_t> found;
    for (size_t k = 0; k < clients.size(); ++k) {
        const Answer<xcb_get_property_reply_t> type = take(c, types[k], xcb_get_property_reply);
        const std::vector<uint32_t> kinds = items_of(type.get(), XCB_ATOM_ATOM);
        if (std::find(kinds.begin(), kinds.end(), atoms.type_desktop) != kinds.end()) found.push_back(clients[k]);
    }
    for (xcb_window_t& window : found) window = top_level_of(c, window);
    return found;
}

namespace {

// The one pixmap id in a root window property, 0 when it names none.
xcb_pixmap_t pixmap_in(const xcb_get_property_reply_t* reply) {
    const std::vector<uint32_t> items = items_of(reply, XCB_ATOM_PIXMAP);
    return items.size() == 1 ? items[0] : 0;
}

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
    Grid(xcb_connection_t* c, xcb_window_t root, int width, int height) : c_(c) {
        for (int k = 0; k < size * size; ++k) {
            // The middle first, then scattered over the screen: bare points
            // are found early wherever the windows lie.
            const int row = (k * 3 + 2) % size, column = (k * 2 + k / size + 2) % size;
            points_[k] = {static_cast<int16_t>((column + 0.5) * width / size),
                          static_cast<int16_t>((row + 0.5) * height / size)};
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

}  // namespace

RootPixmapQuestions ask_root_pixmap(xcb_connection_t* c, xcb_window_t root, const xcb_atom_t names[2]) {
    RootPixmapQuestions asked{};
    asked.root = xcb_get_geometry(c, root);
    for (int i = 0; i < 2; ++i) asked.names[i] = xcb_get_property(c, 0, root, names[i], XCB_ATOM_PIXMAP, 0, 1);
    return asked;
}

// The pixmap the root shows: named by a setter, still there, a pixmap (not
// a window), of the screen's depth, at least as large as the screen, and
// the picture the root window still shows. The root's size and both names
// are asked at once, then both pixmaps' sizes, whether they are windows,
// and what lies under the points of the grid.
RootPixmap find_root_pixmap(xcb_connection_t* c, xcb_window_t root, const RootPixmapQuestions& asked) {
    constexpr int names = 2;
    const Answer<xcb_get_geometry_reply_t> screen = take(c, asked.root, xcb_get_geometry_reply);
    xcb_pixmap_t pixmaps[names] = {};
    for (int i = 0; i < names; ++i) pixmaps[i] = pixmap_in(take(c, asked.names[i], xcb_get_property_reply).get());
    if (!screen) return {};
    std::optional<Grid> grid;
    if (pixmaps[0] || pixmaps[1]) grid.emplace(c, root, screen->width, screen->height);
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
        return {pixmaps[i], size->width, size->height};
    }
    return {};
}

bool supported_in(const xcb_get_property_reply_t* supported, xcb_atom_t atom) {
    if (!atom) return false;
    const std::vector<uint32_t> atoms = items_of(supported, XCB_ATOM_ATOM);
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

std::string compositor_selection(int screen) { return "_NET_WM_CM_S" + std::to_string(screen); }

std::string manager_selection(int screen) { return "WM_S" + std::to_string(screen); }

std::vector<std::string> first_look_atom_names(int screen) {
    std::vector<std::string> names = {"_XROOTPMAP_ID",
                                      "ESETROOT_PMAP_ID",
                                      "_XSETROOT_ID",
                                      "_NET_WM_STATE",
                                      "_NET_WM_STATE_SKIP_TASKBAR",
                                      "_NET_WM_STATE_SKIP_PAGER",
                                      "_NET_WM_STATE_STICKY",
                                      "_NET_WM_STATE_BELOW",
                                      "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_SPLASH",
                                      "_NET_WM_WINDOW_TYPE_UTILITY",
                                      "_NET_WM_DESKTOP",
                                      "_COMPTON_SHADOW",
                                      "_KDE_NET_WM_SKIP_CLOSE_ANIMATION",
                                      "_MOTIF_WM_HINTS",
                                      "_NET_SUPPORTING_WM_CHECK",
                                      "_NET_WM_NAME",
                                      "UTF8_STRING",
                                      "_NET_CLIENT_LIST",
                                      "_NET_WM_WINDOW_TYPE_DESKTOP",
                                      "_NET_SUPPORTED"};
    names.push_back(compositor_selection(screen));
    names.push_back(manager_selection(screen));
    return names;
}

namespace {

// The atom of that name among those learnt, 0 when it is not one of them.
xcb_atom_t atom_in(const std::vector<std::pair<std::string, xcb_atom_t>>& atoms, std::string_view name) {
    for (const auto& [known, id] : atoms)
        if (known == name) return id;
    return 0;
}

// Everything is asked in as few round trips as the answers allow: the
// atoms with the questions that need none; the owners, the check and the
// pixmap's names; then what those answers lead to.
FirstLook look(xcb_connection_t* c, int screen_number) {
    FirstLook seen;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int k = 0; k < screen_number && screens.rem; ++k) xcb_screen_next(&screens);
    if (!screens.rem) return seen;
    const xcb_window_t root = screens.data->root;

    const std::vector<std::string> names = first_look_atom_names(screen_number);
    std::vector<xcb_intern_atom_cookie_t> interned;
    interned.reserve(names.size());
    for (const std::string& name : names)
        interned.push_back(xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()));
    constexpr char xwayland[] = "XWAYLAND";
    const auto extension = xcb_query_extension(c, sizeof xwayland - 1, xwayland);
    for (size_t k = 0; k < names.size(); ++k) {
        const Answer<xcb_intern_atom_reply_t> atom = take(c, interned[k], xcb_intern_atom_reply);
        seen.atoms.emplace_back(names[k], atom ? atom->atom : 0);
    }
    const auto atom = [&seen](const std::string& name) { return atom_in(seen.atoms, name); };
    if (const auto answer = take(c, extension, xcb_query_extension_reply)) seen.xwayland = answer->present;

    const auto compositor = xcb_get_selection_owner(c, atom(compositor_selection(screen_number)));
    const auto manager = xcb_get_selection_owner(c, atom(manager_selection(screen_number)));
    const auto supporting =
        xcb_get_property(c, 0, root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    const auto supported = xcb_get_property(c, 0, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    const xcb_atom_t pixmap_names[2] = {atom("_XROOTPMAP_ID"), atom("ESETROOT_PMAP_ID")};
    const RootPixmapQuestions pixmap = ask_root_pixmap(c, root, pixmap_names);
    if (const auto owner = take(c, compositor, xcb_get_selection_owner_reply)) seen.compositor = owner->owner;
    if (const auto owner = take(c, manager, xcb_get_selection_owner_reply)) seen.manager = owner->owner;
    const Answer<xcb_get_property_reply_t> check = take(c, supporting, xcb_get_property_reply);
    const std::vector<uint32_t> checked = items_of(check.get(), XCB_ATOM_WINDOW);
    if (checked.size() == 1) seen.supporting = checked[0];
    seen.manager_name = manager_name(c, {atom("_NET_SUPPORTING_WM_CHECK"), atom("_NET_WM_NAME"), atom("UTF8_STRING")},
                                     check.get());
    const Answer<xcb_get_property_reply_t> supports = take(c, supported, xcb_get_property_reply);
    seen.below_supported = supported_in(supports.get(), atom("_NET_WM_STATE_BELOW"));
    seen.pixmap = find_root_pixmap(c, root, pixmap);
    seen.desktops =
        desktop_windows(c, root, {atom("_NET_CLIENT_LIST"), atom("_NET_WM_WINDOW_TYPE"), atom("_NET_WM_WINDOW_TYPE_DESKTOP")});
    return seen;
}

struct Looking {
    std::mutex lock;
    bool begun = false;
    // The look to take, once; then its answer.
    std::packaged_task<FirstLook()> task;
    std::future<FirstLook> future;
    std::optional<FirstLook> seen;
    bool let_go = false;
    std::vector<std::pair<std::string, xcb_atom_t>> atoms;
};

Looking& looking() {
    static Looking state;
    return state;
}

// Under the state's lock: a thread that asks meanwhile waits for the answer.
void take_under_lock(Looking& state) {
    if (state.task.valid()) {
        std::packaged_task<FirstLook()> task = std::move(state.task);
        task();
    }
}

}  // namespace

void begin_first_look(xcb_connection_t* c, int screen) {
    Looking& state = looking();
    const std::lock_guard<std::mutex> hold(state.lock);
    if (state.begun || !c) {
        if (c) xcb_disconnect(c);
        return;
    }
    state.begun = true;
    state.task = std::packaged_task<FirstLook()>([c, screen] {
        trace_event("first-look-begun");
        FirstLook seen = xcb_connection_has_error(c) ? FirstLook{} : look(c, screen);
        trace_event("first-look-taken");
        const bool failed = xcb_connection_has_error(c) != 0;
        xcb_disconnect(c);
        // A connection lost half-way tells nothing sure.
        return failed ? FirstLook{} : seen;
    });
    state.future = state.task.get_future();
}

void take_first_look() {
    Looking& state = looking();
    const std::lock_guard<std::mutex> hold(state.lock);
    take_under_lock(state);
}

const FirstLook* first_look() {
    Looking& state = looking();
    const std::lock_guard<std::mutex> hold(state.lock);
    take_under_lock(state);
    if (state.future.valid()) {
        state.seen = state.future.get();
        state.atoms = state.seen->atoms;
        // A look that learnt no atom saw nothing.
        if (std::none_of(state.atoms.begin(), state.atoms.end(), [](const auto& a) { return a.second != 0; })) {
            state.seen.reset();
            state.atoms.clear();
        }
    }
    return state.let_go || !state.seen ? nullptr : &*state.seen;
}

void let_go_first_look() {
    (void)first_look();
    Looking& state = looking();
    const std::lock_guard<std::mutex> hold(state.lock);
    state.let_go = true;
    state.seen.reset();
}

xcb_atom_t known_atom(const char* name) {
    (void)first_look();
    Looking& state = looking();
    const std::lock_guard<std::mutex> hold(state.lock);
    return atom_in(state.atoms, name);
}

}  // namespace hinatama::x11
