// Window-manager hints of the calendar's dialogs beyond what Qt sets: Qt
// asks for every window function when a dialog has no minimise, maximise
// or close button, and sets no task-bar state for dialogs. Does nothing off
// X11 (the offscreen platform of the tests).
#pragma once

// x11::set_dialog_hints, which every dialog sets with it.
#include "platform/x11/qt_x11.h"

class QEvent;
class QWidget;

namespace hinatama {

// For a dialog's changeEvent: a window manager that offers minimising
// anyway (openbox does, whatever the hints say) would leave a modal dialog
// out of sight with the calendar refusing every click; the dialog comes
// straight back instead. True when it undid a minimise.
bool undo_minimise(QWidget& dialog, const QEvent& e);

// For a dialog about to be shown: no task-bar or pager entry, a title bar
// that only moves it (x11::set_dialog_hints on its native window).
void set_dialog_hints(QWidget& dialog);

}  // namespace hinatama
