// Window-manager hints of the calendar's dialogs beyond what Qt sets: Qt
// asks for every window function when a dialog has no minimise, maximise
// or close button, and sets no task-bar state for dialogs. Does nothing off
// X11 (the offscreen platform of the tests).
#pragma once

class QEvent;
class QWidget;

namespace hinatama {

// For a dialog's changeEvent: a window manager that offers minimising
// anyway (openbox does, whatever the hints say) would leave a modal dialog
// out of sight with the calendar refusing every click; the dialog comes
// straight back instead. True when it undid a minimise.
bool undo_minimise(QWidget& dialog, const QEvent& e);

}  // namespace hinatama

namespace hinatama::x11 {

// For a dialog window not yet mapped: no task-bar or pager entry, and a
// title bar that only moves it (no minimise, maximise or close button where
// the window manager honours the Motif hints).
void set_dialog_hints(unsigned long window);

}  // namespace hinatama::x11
