// Building the calendar window and rebuilding it: the part of start-up
// that the model tests run over a fake window, and the dialogs' way back
// into start-up.
#include "window/procedures.h"

namespace hinatama {

void build_calendar_window(Program& p) {
    load_calendar_form(p);
    p.capture_count = 0;
    p.hover_index = 0;
    load_cells(p);
    layout_calendar(p);
    // Placed once its size is known: a window wholly off the screens is
    // brought onto the nearest one.
    place_calendar(p);
    if (p.form.window) p.form.window->apply_geometry();
    refresh_calendar(p);
    // A grab is taken with the window still hidden, so that the picture
    // shows the desktop alone. The wallpaper (and a compositor's see-through)
    // needs no such wait: the window is asked to map first and its picture is
    // read while the server maps it. Either way the first paint comes later,
    // from the event loop, with the picture in place.
    if (p.form.backdrop == BackdropMode::grab) {
        paint_backdrop(p);
        show_calendar(p);
    } else {
        show_calendar(p);
        paint_backdrop(p);
    }
}

void restart_calendar(Program& p) {
    if (p.services.restart) p.services.restart->restart();
}

}  // namespace hinatama
