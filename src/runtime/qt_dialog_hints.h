// Window-manager hints of the calendar's dialogs beyond what Qt sets: Qt
// asks for every window function when a dialog has no minimise, maximise
// or close button, and sets no task-bar state for dialogs. Does nothing off
// X11 (the offscreen platform of the tests).
#pragma once

namespace hinatama::x11 {

// For a dialog window not yet mapped: no task-bar or pager entry, and a
// title bar that only moves it (no minimise, maximise or close button where
// the window manager honours the Motif hints).
void set_dialog_hints(unsigned long window);

}  // namespace hinatama::x11
