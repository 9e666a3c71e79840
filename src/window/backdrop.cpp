// The desktop picture behind the window, the minute timer that renews it
// and keeps today's mark right across midnight, and the fresh captures a
// new wallpaper or a change of screens asks for.
#include <algorithm>

#include "runtime/numbers.h"
#include "platform/qt/qt_services.h"
#include "settings/keys.h"
#include "window/procedures.h"

namespace hinatama {

bool choose_backdrop(Program& p) {
    const BackdropMode mode = p.services.desktop ? p.services.desktop->mode() : BackdropMode::grab;
    const bool changed = mode != p.form.backdrop;
    p.form.backdrop = mode;
    return changed;
}

QImage grab_screen(Program& p) {
    if (!p.services.screen) return {};
    const QRect desktop = p.services.screen->desktop_px();
    // Where the window need not leave the screen, the wallpaper is what the
    // dialogs' thumbnails want; the screen is read only when it is missing.
    if (p.services.desktop && p.form.backdrop != BackdropMode::grab) {
        QImage wallpaper = p.services.desktop->wallpaper(desktop);
        if (!wallpaper.isNull()) return wallpaper;
    }
    if (!p.services.capture) return {};
    return p.services.capture->grab(desktop);
}

QRect calendar_rect_px(const Program& p) {
    if (p.form.window) {
        if (const std::optional<QRect> placed = p.form.window->placed_px()) return *placed;
    }
    return form_rect_px(p.form, p.services.screen ? p.services.screen->twip_scale() : TwipScale{});
}

void paint_backdrop(Program& p) {
    if (!p.form.window) return;
    const BackdropMode mode = p.form.backdrop;
    // A compositor shows the desktop through the window: no picture.
    if (mode == BackdropMode::see_through || !p.services.screen) {
        p.form.window->set_backdrop(QImage());
        return;
    }
    const QRect window = calendar_rect_px(p);
    // Only the window's own rectangle is needed, and only the part of it
    // that lies on the desktop can be read; the rest is never seen.
    const QRect readable = window.intersected(p.services.screen->desktop_px());
    if (readable.isEmpty()) {
        p.form.window->set_backdrop_for(QImage(), window.topLeft());
        return;
    }
    QImage part;
    if (mode == BackdropMode::wallpaper && p.services.desktop) {
        part = p.services.desktop->wallpaper(readable);
        if (part.isNull()) {
            // The wallpaper's picture is gone or no longer what the desktop
            // shows (painted over with a colour): the screen is read
            // instead, from now on until the desktop says otherwise, and
            // the window leaves it for that. Every caller shows it again.
            p.form.backdrop = BackdropMode::grab;
            hide_calendar(p);
        }
    }
    const bool read_wallpaper = mode == BackdropMode::wallpaper && p.services.desktop && !part.isNull();
    if (!read_wallpaper && p.services.capture) part = p.services.capture->grab(readable);
    // The part of the window's rectangle that lies on the desktop, in a
    // picture of the whole rectangle.
    p.form.window->set_backdrop_for(picture_in(window, readable, part), window.topLeft());
}

bool check_see_through(Program& p) {
    if (p.form.backdrop != BackdropMode::see_through || !p.services.desktop || !p.services.capture ||
        !p.services.screen)
        return false;
    // The margin left of the cells: the window draws nothing there.
    const QRect window = calendar_rect_px(p);
    const int margin = std::max(1, static_cast<int>(p.services.screen->twip_scale().to_px_x(window_margin_twips)));
    const QRect bare =
        QRect(window.x(), window.y(), margin, window.height()).intersected(p.services.screen->desktop_px());
    if (bare.isEmpty()) return false;
    const QImage seen = p.services.capture->grab_as_shown(bare).convertToFormat(QImage::Format_RGB32);
    if (seen.isNull()) return false;
    for (int y = 0; y < seen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        for (int x = 0; x < seen.width(); ++x)
            if (qRed(line[x]) || qGreen(line[x]) || qBlue(line[x])) return false;
    }
    p.services.desktop->refuse_see_through();
    return true;
}

// Where the backdrop is a grab the window leaves the screen so the picture
// shows the desktop without it; hide_calendar knows which.
void capture_and_refresh(Program& p) {
    hide_calendar(p);
    p.capture_count = 0;
    paint_backdrop(p);
    refresh_calendar(p);
    show_calendar(p);
}

namespace {

// After midnight today's mark would stay on yesterday until the next
// refresh. When the panels show the month that held the old today, the
// user is looking at the present: repaint for the new today in place.
// A month the user moved to is left alone; either way the date change is
// handled once.
void follow_midnight(Program& p) {
    if (!p.services.clock) return;
    const Date today = p.services.clock->today();
    if (today == p.last_today) return;
    if (p.shown_year == p.last_today.year && p.shown_month == p.last_today.month) {
        refresh_calendar(p);
        repaint_calendar(p);
    } else {
        p.last_today = today;
    }
}

}  // namespace

void recapture_backdrop(Program& p) {
    // The panels stay as they are: where the window stays on the screen
    // (the wallpaper's own pixels read, or nothing read at all) a holiday's
    // name the pointer rests on stays too.
    if (p.form.backdrop == BackdropMode::grab) hide_calendar(p);
    p.capture_count = 0;
    paint_backdrop(p);
    show_calendar(p);
}

void follow_screens(Program& p) {
    hide_calendar(p);
    place_calendar(p);
    if (p.form.window) p.form.window->apply_geometry();
    p.capture_count = 0;
    paint_backdrop(p);
    show_calendar(p);
}

void timer_tick(Program& p) {
    // A negative interval counts like 0: never, so the count cannot overflow.
    if (p.interval > 0) {
        ++p.capture_count;
        if (p.capture_count == p.interval) {
            capture_and_refresh(p);
            return;
        }
    }
    follow_midnight(p);
}

}  // namespace hinatama
