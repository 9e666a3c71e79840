// Which kind of X window the calendar is on a desktop, and where an
// unmanaged one lies in the stack: the one table of desktops and the
// restack rule, as plain data over what the X server says, so that each
// row is checked without a server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/window_kind.h"

namespace hinatama {

// What the server says about the desktop, as the kind is chosen from it.
struct DesktopFacts {
    // The name the window manager gives on the window its
    // _NET_SUPPORTING_WM_CHECK names; empty when none says.
    std::string manager;
    // _NET_WM_STATE_BELOW is among the root's _NET_SUPPORTED atoms.
    bool below_supported = false;
    // The server is XWayland: a Wayland compositor shows the X windows.
    bool xwayland = false;
};

// One row of the table: a window manager as it names itself, the kind it
// wants, whether the splash window type is safe to ask of it, and why.
struct DesktopRow {
    const char* manager;
    WindowKind kind;
    bool splash;
    const char* reason;
};

// The rows, in the order they are looked up.
const std::vector<DesktopRow>& desktop_rows();

// The kind for the desktop: asked (--window) wins; then XWayland; then
// the manager's row where the manager supports the below state; else
// unmanaged. reason, when given, receives the row's reason.
WindowKind choose_window_kind(const DesktopFacts& facts, std::optional<WindowKind> asked,
                              std::string* reason = nullptr);

// Whether the splash window type may be asked for the managed window.
bool splash_type_safe(const std::string& manager);

// One top-level window in the root's stack, bottom first, as the restack
// rule needs it.
struct StackedWindow {
    uint32_t id = 0;
    bool mapped = false;
    bool desktop = false;       // of type desktop (it draws the wallpaper)
    bool covers_screen = false; // mapped over the whole screen
};

// Where the unmanaged window goes: directly above the returned window (0:
// at the very bottom of the stack), or nothing when it lies right already.
// The floor is the highest window among the desktop-type windows and the
// unbroken run, from the bottom, of windows that cover the whole screen (a
// window manager's guard window, a tiling manager's full-screen input
// window) with only unmapped ones between them; the calendar goes just
// above it, never beneath, and never above a window that shows something
// of its own (an application's window, however large).
struct Restack {
    bool move = false;
    uint32_t above = 0;
};
Restack restack_above(const std::vector<StackedWindow>& stack, uint32_t mine);

}  // namespace hinatama
