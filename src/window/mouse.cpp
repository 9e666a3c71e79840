// The mouse on the panels: the menus on the shown month's title, the
// one-month moves on the side panels, the double click back to today.
#include <cmath>

#include "calendar/month.h"
#include "runtime/numbers.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// Whole twips divided by the whole twips per pixel, the quotient's whole
// part: how the menu anchor reaches screen pixels.
int anchor_pixels(double twips, double twips_per_pixel) {
    const double whole = std::nearbyint(twips);
    double factor = std::nearbyint(twips_per_pixel);
    if (!(factor >= 1)) factor = 1;
    if (!std::isfinite(whole)) return 0;
    return static_cast<int>(std::trunc(whole / factor));
}

bool clock_month_is(const Program& p, const YearMonth& m) {
    if (!p.services.clock) return false;
    const Date today = p.services.clock->today();
    return today.year == m.year && today.month == m.month;
}

bool panels_ready(const Program& p) {
    return cells_loaded(p.form.B_label) && cells_loaded(p.form.N_label) && cells_loaded(p.form.A_label);
}

// Only caption, kind with its colour, and visibility move; fonts and
// places stay with their panel.
void copy_cells(std::vector<Cell>& to, const std::vector<Cell>& from) {
    for (int i = 0; i <= day_cells; ++i) {
        to[i].caption = from[i].caption;
        to[i].kind = from[i].kind;
        to[i].color = from[i].color;
        to[i].visible = from[i].visible;
    }
}

// The panel that comes in new is filled and marked; today's colour moves
// with the others.
void bring_in(Program& p, int panel) {
    fill_panel(p, p.shown_year, p.shown_month, panel);
    mark_holidays(p, p.shown_year, p.shown_month, panel);
    const YearMonth m = panel_month(p.shown_year, p.shown_month, panel);
    if (clock_month_is(p, m))
        mark_today(p, m.year, m.month, p.shown_day, panel);
    repaint_calendar(p);
}

}  // namespace

void now_label_mouse_down(Program& p, int index, int button, double x, double y) {
    // Only the title opens a menu; a left click on today's cell would ask
    // for a menu that does not exist, so it does nothing either.
    if (index != 0) return;
    int position;
    if (button == 2)
        position = options_menu_position;
    else if (button == 1)
        position = navigation_menu_position;
    else
        return;
    if (!p.menu_form || p.form.N_label.empty()) return;
    const Cell& title = p.form.N_label[0];
    const TwipScale tw = p.services.screen ? p.services.screen->twip_scale() : TwipScale{};
    if (const std::optional<QPoint> origin = window_origin_px(p)) {
        const QPoint inside(anchor_pixels(title.left + x, tw.per_pixel_x), anchor_pixels(title.top + y, tw.per_pixel_y));
        p.menu_form->open_menu(position, *origin + inside);
        return;
    }
    const double ax = static_cast<double>(p.form.left) + title.left + x;
    const double ay = static_cast<double>(p.form.top) + title.top + y;
    p.menu_form->open_menu(position, QPoint(anchor_pixels(ax, tw.per_pixel_x), anchor_pixels(ay, tw.per_pixel_y)));
}

std::optional<QPoint> window_origin_px(const Program& p) {
    if (!p.form.window) return std::nullopt;
    const std::optional<QRect> placed = p.form.window->placed_px();
    if (!placed) return std::nullopt;
    return placed->topLeft();
}

void after_label_mouse_up(Program& p, int /*index*/, int button) {
    if (button != 2 || !panels_ready(p)) return;
    if (!step_shown_month(p, +1)) return;
    copy_cells(p.form.B_label, p.form.N_label);
    copy_cells(p.form.N_label, p.form.A_label);
    bring_in(p, panel_after);
}

void before_label_mouse_up(Program& p, int /*index*/, int button) {
    if (button != 2 || !panels_ready(p)) return;
    if (!step_shown_month(p, -1)) return;
    copy_cells(p.form.A_label, p.form.N_label);
    copy_cells(p.form.N_label, p.form.B_label);
    bring_in(p, panel_before);
}

bool double_click_is_its_own(int button, int panel) {
    // Only the left button's double click on a side panel has a command of
    // its own. Anywhere else the second press is a press like the first:
    // on the now panel's title it opens the menu again (say, after one
    // closed by Escape within the double-click time).
    return button == 1 && (panel == panel_before || panel == panel_after);
}

void side_panel_double_click(Program& p) {
    refresh_calendar(p);
    repaint_calendar(p);
}

}  // namespace hinatama
