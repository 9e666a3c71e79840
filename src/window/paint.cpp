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
bool year_in_range(int year) { return year >= first_year && year <= last_year; }

}  // namespace

// The reference is to the form's own vector, so what a caller writes through it changes the panel
// itself.
std::vector<Cell>& panel_cells(Program& p, int panel) {
    switch (panel) {
        case panel_before: return p.form.B_label;
        case panel_now: return p.form.N_label;
        case panel_after: return p.form.A_label;
        default: {
            // Callers check the panel number first; this keeps a stray
            // number from touching a real panel.
            static std::vector<Cell> none;
            // The static vector is shared by the calls that land here; emptied each time, it fails
            // cells_loaded and the caller stops before indexing it.
            none.clear();
            return none;
        }
    }
}

// Without a clock the shown date and last_today stay as they were, and a refresh then fills the
// month already shown.
void take_today(Program& p) {
    if (!p.services.clock) return;
    const Date today = p.services.clock->today();
    p.shown_year = today.year;
    p.shown_month = today.month;
    p.shown_day = today.day;
    p.last_today = today;
}

namespace {

void fill_cells(Program& p, std::vector<Cell>& cells, int year, int month, int panel) {
    // Hiding starts at 1 to spare the title, and comes before the returns below, so a panel
    // switched off keeps no day numbers from an earlier fill.
    for (int i = 1; i <= day_cells; ++i) cells[i].visible = false;
    if (panel == panel_before && !p.before_view.on()) return;
    if (panel == panel_after && !p.after_view.on()) return;
    if (month < 1 || month > 12) return;

    const YearMonth shown = panel_month(year, month, panel);
    const bool in_range = year_in_range(shown.year);

    // With another country value, or when month_title gives nothing, the title keeps the caption
    // it had.
    if (p.country == "Japan" || p.country == "English") {
        if (!in_range)
            cells[0].caption.clear();
        else if (auto title = month_title(shown.year, shown.month, p.country))
            cells[0].caption = *title;
    }

    if (in_range) {
        const int last = days_in_month(shown.year, shown.month);
        int d = 0;
        // first_weekday counts from 1 for Sunday, which makes it the cell of day 1: a 31-day month
        // starting on a Wednesday (4) fills cells 4 to 34.
        for (int i = first_weekday(shown.year, shown.month); i <= day_cells; ++i) {
            if (++d > last) break;
            cells[i].caption = std::to_string(d);
            cells[i].visible = true;
        }
    }

    const double factor = panel == panel_before ? p.before_font : panel == panel_after ? p.after_font : 1.0;
    // The title size is rounded here before a side panel's factor is applied, so side titles scale
    // from the now panel's whole size: 20 with a factor of 0.75 gives 15.
    const int title_size = round_even(p.fontsize * static_cast<double>(p.month_font));
    const int day_size = p.fontsize;
    set_font(cells[0], p.fontname, panel == panel_now ? title_size : round_even(title_size * factor),
             kind_colour(CellKind::title, p), p.fontitalic, p.fontbold);
    cells[0].kind = CellKind::title;
    const int size = panel == panel_now ? day_size : round_even(day_size * factor);
    // Hidden cells are reset too, which wipes earlier holiday and today marks; marking must
    // therefore follow filling. Cell 8 falls in column 0, Sunday, and cell 14 in column 6,
    // Saturday.
    for (int i = 1; i <= day_cells; ++i) {
        const int column = (i - 1) % 7;
        const CellKind kind = column == 0 ? CellKind::sunday : column == 6 ? CellKind::saturday : CellKind::weekday;
        set_font(cells[i], p.fontname, size, kind_colour(kind, p), p.fontitalic, p.fontbold);
        cells[i].kind = kind;
    }
}

}  // namespace

void fill_panel(Program& p, int year, int month, int panel) {
    if (!is_panel(panel)) return;
    std::vector<Cell>& cells = panel_cells(p, panel);
    // fill_cells indexes 0 to day_cells unchecked and relies on this test.
    if (!cells_loaded(cells)) return;
    fill_cells(p, cells, year, month, panel);
    // Whatever the panel now shows, its title among it, has its font.
    share_fonts(p.form, cells);
}

// The year and month must be those the panel shows, as bring_in passes them; nothing here compares
// them. With day 1 in cell 4, day 15 is cell 4 - 1 + 15 = 18.
void mark_today(Program& p, int year, int month, int day, int panel) {
    if (!is_panel(panel)) return;
    if (!year_in_range(year) || month < 1 || month > 12) return;
    std::vector<Cell>& cells = panel_cells(p, panel);
    if (!cells_loaded(cells)) return;
    const int cell = first_weekday(year, month) - 1 + day;
    if (cell < 1 || cell > day_cells) return;
    set_kind(cells[cell], CellKind::today, p);
}

void fill_and_mark_all(Program& p) {
    for (int panel = panel_before; panel <= panel_after; ++panel)
        fill_panel(p, p.shown_year, p.shown_month, panel);
    for (int panel = panel_before; panel <= panel_after; ++panel)
        mark_holidays(p, p.shown_year, p.shown_month, panel);
}

// The date is read first because the fill works from shown_year and shown_month. Today is marked
// last, so its colour wins on a holiday. Repainting is left to the caller.
void refresh_calendar(Program& p) {
    take_today(p);
    fill_and_mark_all(p);
    mark_today(p, p.shown_year, p.shown_month, p.shown_day, panel_now);
}

// Only the year and month move; shown_day and the cells stay, and the mouse handlers shift the
// panels after a true result.
bool step_shown_month(Program& p, int step) {
    const std::optional<YearMonth> next = month_step(p.shown_year, p.shown_month, step);
    if (!next) return false;
    p.shown_year = next->year;
    p.shown_month = next->month;
    return true;
}

void hide_calendar(Program& p) {
    if (!p.form.window) return;
    // The popup goes, and the pointer's next move over a cell, the one it
    // rested on too, decides it again.
    hover_off(p);
    if (p.form.backdrop == BackdropMode::grab) p.form.window->hide_window();
}

void show_calendar(Program& p) {
    if (p.form.window) p.form.window->show_window();
}

void repaint_calendar(Program& p) {
    if (p.form.window) p.form.window->repaint_window();
}

}  // namespace hinatama
