// Filling the three panels with their months: titles, day numbers, fonts,
// column colours and today's mark.
#include <string>

#include "calendar/month.h"
#include "runtime/numbers.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// The years the month arithmetic covers; a side panel beyond them (before
// January of year 1, after December 9999) is shown empty.
bool year_in_range(int year) { return year >= 1 && year <= 9999; }

bool panel_ready(const std::vector<Cell>& cells) { return cells.size() >= 43; }

}  // namespace

std::vector<Cell>& panel_cells(Program& p, int panel) {
    switch (panel) {
        case 1: return p.form.B_label;
        case 2: return p.form.N_label;
        case 3: return p.form.A_label;
        default: {
            // Callers check the panel number first; this keeps a stray
            // number from touching a real panel.
            static std::vector<Cell> none;
            none.clear();
            return none;
        }
    }
}

void take_today(Program& p) {
    if (!p.services.clock) return;
    const Date today = p.services.clock->today();
    p.shown_year = static_cast<int16_t>(today.year);
    p.shown_month = static_cast<int16_t>(today.month);
    p.shown_day = static_cast<int16_t>(today.day);
    p.last_today = today;
}

namespace {

void fill_cells(Program& p, std::vector<Cell>& cells, int16_t year, int16_t month, int16_t panel) {
    for (int i = 1; i <= 42; ++i) cells[i].visible = false;
    if (panel == 1 && p.before_view != -1) return;
    if (panel == 3 && p.after_view != -1) return;
    if (month < 1 || month > 12) return;

    const YearMonth shown = panel_month(year, month, panel);
    const bool in_range = year_in_range(shown.year);

    if (p.country == "Japan" || p.country == "English") {
        if (!in_range)
            cells[0].caption.clear();
        else if (auto title = month_title(shown.year, shown.month, p.country))
            cells[0].caption = *title;
    }

    if (in_range) {
        const int last = days_in_month(shown.year, shown.month);
        int d = 0;
        for (int i = first_weekday(shown.year, shown.month); i <= 42; ++i) {
            if (++d > last) break;
            cells[i].caption = std::to_string(d);
            cells[i].visible = true;
        }
    }

    const double factor = panel == 1 ? p.before_font : panel == 3 ? p.after_font : 1.0;
    const int16_t title_size = round_even(p.fontsize * static_cast<double>(p.month_font));
    const int16_t day_size = p.fontsize;
    set_font(cells[0], p.fontname, panel == 2 ? title_size : round_even(title_size * factor), p.fontcolor,
             p.fontitalic, p.fontbold);
    const int16_t size = panel == 2 ? day_size : round_even(day_size * factor);
    for (int i = 1; i <= 42; ++i) {
        const int column = (i - 1) % 7;
        const std::string& colour = column == 0 ? p.suncolor : column == 6 ? p.satcolor : p.fontcolor;
        set_font(cells[i], p.fontname, size, colour, p.fontitalic, p.fontbold);
    }
}

}  // namespace

void fill_panel(Program& p, int16_t year, int16_t month, int16_t panel) {
    if (panel < 1 || panel > 3) return;
    std::vector<Cell>& cells = panel_cells(p, panel);
    if (!panel_ready(cells)) return;
    fill_cells(p, cells, year, month, panel);
    // Whatever the panel now shows, its title among it, has its font.
    share_fonts(p.form, cells);
}

void mark_today(Program& p, int16_t year, int16_t month, int16_t day, int16_t panel) {
    if (panel < 1 || panel > 3) return;
    if (!year_in_range(year) || month < 1 || month > 12) return;
    std::vector<Cell>& cells = panel_cells(p, panel);
    if (!panel_ready(cells)) return;
    const int cell = first_weekday(year, month) - 1 + day;
    if (cell < 1 || cell > 42) return;
    cells[cell].color = colour_value(p.todaycolor);
}

void fill_and_mark_all(Program& p) {
    for (int16_t panel = 1; panel <= 3; ++panel) fill_panel(p, p.shown_year, p.shown_month, panel);
    for (int16_t panel = 1; panel <= 3; ++panel) mark_holidays(p, p.shown_year, p.shown_month, panel);
}

void refresh_calendar(Program& p) {
    take_today(p);
    fill_and_mark_all(p);
    mark_today(p, p.shown_year, p.shown_month, p.shown_day, 2);
}

void hide_calendar(Program& p) {
    if (p.form.window) p.form.window->hide_window();
}

void show_calendar(Program& p) {
    if (p.form.window) p.form.window->show_window();
}

void repaint_calendar(Program& p) {
    if (p.form.window) p.form.window->repaint_window();
}

}  // namespace hinatama
