// The few X11 window-manager conventions the calendar window needs beyond
// what Qt offers. Every function does nothing (or answers false) when the
// program does not run on X11, e.g. on the offscreen platform of the tests.
#pragma once

#include <QImage>
#include <QRect>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_kind.h"

namespace hinatama::x11 {

using hinatama::WindowKind;

// True when the program talks to an X server.
bool available();

// True when a compositing manager owns the _NET_WM_CM_S<screen> selection.
bool compositor_running();

// True when the X server is XWayland: a Wayland compositor composites the
// X windows, whether or not an X compositing manager is announced.
bool xwayland();

// The pixmap a wallpaper setter left in the root window's _XROOTPMAP_ID
// (or ESETROOT_PMAP_ID) property, when it is what the root shows: it still
// exists, is a pixmap of the screen's depth and at least its size, and
// the root's bare parts show it (not a colour or picture painted since
// without a new id: a few pixels compared); 0 otherwise.
unsigned long root_pixmap();

// A rectangle of the root pixmap, in the server's own pixels; what lies
// outside the pixmap is black. Empty when there is no pixmap the root
// shows (as root_pixmap).
QImage read_root_pixmap(const QRect& rect);

// The dots per inch the desktop asks fonts to be drawn at (the Xft.dpi
// resource), in the server's own pixels; 0 when it names none.
double xft_dpi();

// The window manager: the owner of the WM_S<screen> selection, 0 when
// none runs (a window manager replaced gets a new owner).
unsigned long window_manager();

// Clicks and the pointer reach this window only inside the rectangles
// (server pixels); elsewhere they fall through to what lies below.
void set_input_shape(unsigned long window, const std::vector<QRect>& rects);

// The same input shape on the frame a window manager put round the
// window (rects in the window's pixels, moved to where the window lies in
// its frame); nothing when it has none.
void set_frame_input_shape(unsigned long window, const std::vector<QRect>& rects);

// The window's top-left corner on the root window, in the server's own
// pixels, as the server has it now (Qt's own record lags behind a window
// manager's reparenting); none off X11.
std::optional<QPoint> root_position(unsigned long window);

// False when a window manager's frame round the window has not taken the
// window's input shape over (it was set while the manager was taking the
// window on): clicks on the frame's bare parts would not fall through.
bool frame_shape_follows(unsigned long window);

// Adds the named _NET_WM_STATE atoms to the window's states, keeping those
// already there.
void add_window_states(unsigned long window, std::initializer_list<const char*> names);

// For a dialog window not yet mapped: no task-bar or pager entry, and a
// title bar that only moves it (no minimise, maximise or close button where
// the window manager honours the Motif hints).
void set_dialog_hints(unsigned long window);

// For a window not yet mapped, just before Qt shows it: no task-bar or
// pager entry, shown on every workspace, kept below normal windows, no
// shadow or fade from a compositor (window managers read these hints when
// the window is mapped, and drop them when it is withdrawn). Its states are
// written whole; Qt's show adds its own to them.
void set_desktop_hints(unsigned long window);

// For a managed window already on the screen: asks the window manager,
// as pagers do, to keep it below the others, on every workspace and out of
// task bars and pagers (a manager may have reset what the hints said).
void request_desktop_states(unsigned long window);

// Compositors read the shadow property from the top-level window they
// draw, which is the frame a reparenting window manager made: the frame
// gets it too, once there is one (does nothing before).
void keep_frame_unshadowed(unsigned long window);

// After the window was unmapped: waits until it, or the frame a window
// manager put around it, is off the screen, then gives the windows beneath
// (or a compositor) a moment to repaint. Returns after budget_ms at most.
void wait_until_off_screen(unsigned long window, int budget_ms);

// The kind for this desktop, from the one table of desktops
// (platform/desktop_kind.h) over what the server says; reason, when given,
// receives the row's reason. Off X11, managed.
WindowKind window_kind(std::string* reason = nullptr);

// The running window manager's name, as it gives it on the window its
// _NET_SUPPORTING_WM_CHECK names; empty when none says.
std::string window_manager_name();

// Follows the desktop by its events, on a connection of its own watched by
// the event loop (no timer): a compositor or a window manager that starts,
// stops or is replaced (their selections' owners change), and the stacking
// of the screen's top-level windows, to keep one window at the bottom.
// Does nothing off X11.
class DesktopWatch {
public:
    struct Notes {
        std::function<void()> compositor;      // the compositing manager came or went
        std::function<void()> window_manager;  // the window manager came, went or was replaced
        std::function<void()> framed;          // a window manager put the framed window into a frame
    };
    explicit DesktopWatch(Notes notes);
    ~DesktopWatch();
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

    // Opens the watch's connection and begins following: meant for once
    // the window's first frame is up, since the opening and its questions
    // would hold the map back. What changed since the watch was made (a
    // compositor or window manager come or gone, another stacking, a
    // frame) is told then, once. Later calls do nothing.
    void start();

    // Keeps this top-level window directly above the desktop's own window
    // (a window of type desktop, as file managers and Plasma draw the
    // wallpaper in), or at the bottom of the stack when there is none;
    // restacks it at once (mapped or not; before the start, on the
    // application's own connection) and again whenever another window's
    // stacking changes. 0: keeps none.
    void keep_at_bottom(unsigned long window);

    // Notes when a window manager takes this window into a frame of its
    // own (a manager that came late or was replaced); 0: none.
    void watch_frame(unsigned long window);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Calls changed whenever the desktop's wallpaper changes: wallpaper setters
// put the picture's pixmap in the root window's _XROOTPMAP_ID and
// ESETROOT_PMAP_ID properties, xsetroot its mark in _XSETROOT_ID. Several
// calls may come for one change.
// Watches from construction to destruction, on the Qt event loop; does
// nothing off X11.
class WallpaperWatch {
public:
    explicit WallpaperWatch(std::function<void()> changed);
    ~WallpaperWatch();
    WallpaperWatch(const WallpaperWatch&) = delete;
    WallpaperWatch& operator=(const WallpaperWatch&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace hinatama::x11
