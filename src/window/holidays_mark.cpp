// Holidays marked in the Sunday colour, and the popup that names the
// holiday under the pointer.
#include "calendar/holidays.h"
#include "calendar/month.h"
#include "window/procedures.h"

namespace hinatama {

void mark_holidays(Program& p, int year, int month, int panel) {
    if (!is_panel(panel) || month < 1 || month > 12) return;
    if (panel == panel_before && !p.before_view.on()) return;
    if (panel == panel_after && !p.after_view.on()) return;
    std::vector<Cell>& cells = panel_cells(p, panel);
    if (!cells_loaded(cells)) return;

    const YearMonth shown = panel_month(year, month, panel);
    if (shown.year < first_year || shown.year > last_year) return;
    // Substitute holidays are entries of their own, so each holiday simply
    // becomes one; a Sunday holiday passes nothing on.
    for (const Holiday& h : holidays_in(p, shown.year)) {
        if (h.month != shown.month) continue;
        const int k = day_cell(shown.year, shown.month, h.day);
        if (k >= 1 && k <= day_cells) set_kind(cells[k], CellKind::holiday, p);
    }
}

namespace {

// The year's holidays from those kept, worked out and kept when missing
// (the oldest let go once holiday_years_kept are kept).
const std::vector<Holiday>& kept_holidays(std::vector<std::pair<int, std::vector<Holiday>>>& years, int year) {
    for (const auto& [kept, holidays] : years)
        if (kept == year) return holidays;
    if (years.size() >= holiday_years_kept) years.erase(years.begin());
    years.emplace_back(year, holidays_of_year(year));
    return years.back().second;
}

}  // namespace

const std::vector<Holiday>& holidays_in(Program& p, int year) { return kept_holidays(p.holiday_years, year); }

std::vector<std::pair<int, std::vector<Holiday>>> holidays_around(int year, int month) {
    std::vector<std::pair<int, std::vector<Holiday>>> years;
    for (const int panel : {panel_before, panel_now, panel_after}) {
        const int shown = panel_month(year, month, panel).year;
        if (shown >= first_year && shown <= last_year) (void)kept_holidays(years, shown);
    }
    return years;
}

namespace {

// The cells whose holiday name the popup may show: those drawn in the
// Sunday colour, and in the now panel those drawn in today's. That is the
// holidays and Sundays (the lookup also knows an equinox day on either of
// its two candidate days) and today, and besides them whatever cells a
// user's own colours make look the same: the popup follows what is seen.
// A title holds a month, never a day.
bool may_be_named(const Cell& cell, int panel, const Settings& s) {
    if (cell.kind == CellKind::title) return false;
    const Colour drawn = kind_colour(cell.kind, s);
    return drawn == s.suncolor || (panel == panel_now && drawn == s.todaycolor);
}

}  // namespace

void hover_cell(Program& p, int panel, int index) {
    if (!is_panel(panel)) return;
    std::vector<Cell>& cells = panel_cells(p, panel);
    if (index < 0 || index >= static_cast<int>(cells.size())) return;
    // The popup is decided once per cell, until the pointer has been
    // elsewhere.
    if (p.hover_index == index) return;
    p.hover_index = index;
    const Cell& cell = cells[index];
    const YearMonth month = panel_month(p.shown_year, p.shown_month, panel);
    std::string name = p.holiday_view.on() && may_be_named(cell, panel, p)
                           ? holiday_name(holidays_in(p, month.year), month.month, std::string_view(cell.caption))
                           : std::string();
    if (p.koyomi_view.on() && cell.kind != CellKind::title) name = with_koyomi(p, month, cell.caption, name);
    if (!p.show_up) return;
    if (name.empty()) {
        p.show_up->hide_popup();
        return;
    }
    // The popup's left edge touches the cell's right edge, its middle is
    // level with the cell's top edge: from where the window really is.
    double origin_x = p.form.left, origin_y = p.form.top;
    if (const std::optional<QPoint> origin = window_origin_px(p)) {
        const TwipScale tw = p.services.screen ? p.services.screen->twip_scale() : TwipScale{};
        origin_x = tw.from_px_x(origin->x());
        origin_y = tw.from_px_y(origin->y());
    }
    const double left = origin_x + cell.left + cell.width;
    const double middle = origin_y + cell.top;
    p.show_up->show_name(name, left, middle, cell.width);
}

void hover_off(Program& p) {
    p.hover_index = 0;
    if (p.show_up) p.show_up->hide_popup();
}

}  // namespace hinatama
