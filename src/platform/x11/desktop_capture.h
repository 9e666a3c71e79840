// The desktop as a file manager draws it in a window of its own (xfdesktop,
// pcmanfm, pcmanfm-qt, nemo, caja: a window of type desktop under every
// other), read from that window's own pixels rather than from the screen,
// so that nothing lying over it is taken along: other windows, menus, the
// calendar itself. The server keeps those pixels whole, covered parts too,
// once the window is redirected (Composite's automatic redirection: the
// server still draws the window on the screen itself, as before). Its
// drawing is followed through Damage, so that a new wallpaper is seen at
// once. Off X11, or where the server lacks either extension, nothing can
// be read and the callers take the screen instead.
//
// And for the screen grab that remains where no such window draws the
// desktop: what other windows cover of a rectangle, and the wait for the
// program's own menus to leave the screen.
#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace hinatama::x11 {

// True when windows of type desktop, whose pixels the server can keep,
// together cover every monitor: the backdrop can be read from them with
// the calendar left on the screen.
bool desktop_windows_cover_screens();

// The part of the desktop windows' own picture under rect (server pixels,
// root coordinates); empty when they do not cover all of it or cannot be
// read. Its part is remembered: drawing there is told (desktop_drawn).
QImage read_desktop_windows(const QRect& rect);

// True when the event (an xcb event from the application's connection) says
// a desktop window drew inside the part last read: a new wallpaper, an
// icon under the calendar redrawn, a covered part drawn once the window was
// first redirected.
bool desktop_drawn(const void* xcb_event);

// The rectangles, inside rect, of the mapped top-level windows stacked
// above the program's lowest own window (the calendar), not of type
// desktop: what a screen grab of rect would show of other windows (or of
// the program's menus, should one still be on the screen).
std::vector<QRect> covered_parts(const QRect& rect);

// The screen's picture of rect (server pixels, the picture's size) with the
// parts other windows cover (covered_parts) taken from the last picture
// given here, where it was of the same rect: a window that lay over the
// calendar at a capture leaves no trace once it has gone, and its part of
// the backdrop stays what it was. Pictures of more than a quarter of the
// screen (a dialog's thumbnail) are given back as they are, and not kept.
QImage keep_what_others_cover(const QRect& rect, QImage picture);

// Waits until no menu or popup of the program's own is on the screen any
// more (a chosen item's handler runs as its menu is taken away), at most
// budget_ms, then gives what lay beneath a moment to repaint.
void wait_until_popups_gone(int budget_ms);

}  // namespace hinatama::x11
