// How the calendar's X window lives with the window manager. Plain, so
// that the pure table of desktops (platform/desktop_kind.h) and the
// platform interfaces (runtime/services.h) share it.
#pragma once

namespace hinatama {

//  - unmanaged: an override-redirect window the manager never sees, kept
//    by the program directly above the desktop's floor: exactly at its
//    place, on every workspace, without frame, title or task-bar entry,
//    whatever the manager makes of hints (fvwm frames splash windows, i3
//    floats them on top, a manager replaced forgets their states).
//  - managed: a window the manager places and stacks by its hints (below
//    the others, on every workspace, out of task bars and pagers, no
//    decorations).
enum class WindowKind { unmanaged, managed };

}  // namespace hinatama
