// Looks at the X desktop through xcb alone (no Qt, no Xlib): the window
// manager's name, the wallpaper's pixmap, the desktop's own windows; and
// the first look at all of it, taken on a connection of the program's own
// while the toolkit starts, so that the window's map waits for none of it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hinatama::x11 {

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

// The 32-bit items of a property of this type in an answer; none when it
// is missing or of another type or format.
std::vector<uint32_t> items_of(const xcb_get_property_reply_t* reply, xcb_atom_t type);

// The ancestor of window that is a child of the root: the window itself,
// or the frame a reparenting window manager made for it.
xcb_window_t top_level_of(xcb_connection_t* c, xcb_window_t window);

// The window manager's name as it gives it on its check window (which must
// name itself too, or it is a stale one), from the root's answer to the
// _NET_SUPPORTING_WM_CHECK question; empty when none says.
struct ManagerAtoms {
    xcb_atom_t check = 0, name = 0, utf8 = 0;
};
std::string manager_name(xcb_connection_t* c, const ManagerAtoms& atoms, const xcb_get_property_reply_t* root_check);

// The top-level windows of type desktop (as file managers and Plasma draw
// the wallpaper in), from the window manager's client list.
struct DesktopAtoms {
    xcb_atom_t client_list = 0, window_type = 0, type_desktop = 0;
};
std::vector<xcb_window_t> desktop_windows(xcb_connection_t* c, xcb_window_t root, const DesktopAtoms& atoms);

// Whether the root's _NET_SUPPORTED (the answer to that question) names
// the atom.
bool supported_in(const xcb_get_property_reply_t* supported, xcb_atom_t atom);

// The wallpaper's pixmap that a setter left on the root window, with its
// size; id 0 when there is none, or when the setter that exited took its
// pixmap along, or when the root shows something else (see below).
struct RootPixmap {
    uint32_t id = 0;
    uint16_t width = 0, height = 0;
};
// The questions it begins with, which may have been asked ahead: the root's
// size and its two pixmap names (_XROOTPMAP_ID, ESETROOT_PMAP_ID).
struct RootPixmapQuestions {
    xcb_get_geometry_cookie_t root;
    xcb_get_property_cookie_t names[2];
};
RootPixmapQuestions ask_root_pixmap(xcb_connection_t* c, xcb_window_t root, const xcb_atom_t names[2]);
RootPixmap find_root_pixmap(xcb_connection_t* c, xcb_window_t root, const RootPixmapQuestions& asked);

// What the desktop looked like as the program started.
struct FirstLook {
    // The atoms the window's hints and the desktop's checks name: the
    // server's, the same on every connection.
    std::vector<std::pair<std::string, xcb_atom_t>> atoms;
    bool xwayland = false;
    // The owners of the compositor's and the window manager's selections,
    // the window the root names as the manager's check (0: none).
    xcb_window_t compositor = 0, manager = 0, supporting = 0;
    std::string manager_name;
    // _NET_WM_STATE_BELOW is among the root's _NET_SUPPORTED atoms.
    bool below_supported = false;
    RootPixmap pixmap;
    std::vector<xcb_window_t> desktops;
};

// The screen's selections owned by a compositing manager
// (_NET_WM_CM_S<n>) and by a window manager (WM_S<n>).
std::string compositor_selection(int screen);
std::string manager_selection(int screen);

// The atom names the first look learns for that screen: those of the hints
// and checks, and the two of the screen's selections.
std::vector<std::string> first_look_atom_names(int screen);

// Keeps the connection for the first look at the given screen, which
// closes it when done. One per program; a second call closes the
// connection and does nothing else.
void begin_first_look(xcb_connection_t* c, int screen);

// Takes the first look begun, on the calling thread (one of the program's
// own while Qt starts); nothing when none was begun or it was taken.
void take_first_look();

// The first look, waited for (or taken here when no other thread took
// it); none when it was never begun, failed, or was let go. The same
// answer until let go.
const FirstLook* first_look();

// From now on the look is too old to tell the desktop's state (the atoms
// stay good: the server keeps them for its whole life).
void let_go_first_look();

// An atom the first look learnt, 0 when it learnt none of that name
// (there was no look, or the name is not one of its own); good for the
// program's whole run.
xcb_atom_t known_atom(const char* name);

}  // namespace hinatama::x11
