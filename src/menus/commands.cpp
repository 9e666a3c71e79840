// What the items of the options menu and the navigation menu do.
#include <array>
#include <tuple>
#include <utility>

#include "calendar/month.h"
#include "dialogs/dialogs.h"
#include "menus/commands.h"
#include "runtime/numbers.h"
#include "profile/profile.h"
#include "settings/keys.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// One check mark an interval item.
static_assert(std::tuple_size_v<decltype(std::declval<Program&>().menu.get_dkt)> == interval_items.size());

// The clock's date, or none without a clock.
std::optional<Date> clock_today(const Program& p) {
    if (!p.services.clock) return std::nullopt;
    return p.services.clock->today();
}

bool is_month(const Date& d, const YearMonth& m) { return d.year == m.year && d.month == m.month; }

void mark_if_today(Program& p, const YearMonth& m, int day, int panel) {
    mark_today(p, m.year, m.month, day, panel);
}

// 先月 / 来月: today's mark goes to whichever panel shows the clock's
// month, on the clock's day.
void step_month(Program& p, int step) {
    if (!step_shown_month(p, step)) return;
    fill_and_mark_all(p);
    if (const auto today = clock_today(p)) {
        for (int panel : {panel_now, panel_before, panel_after}) {
            const YearMonth m = panel_month(p.shown_year, p.shown_month, panel);
            if (is_month(*today, m)) mark_if_today(p, m, today->day, panel);
        }
    }
    repaint_calendar(p);
}

// 先年 / 来年: the first panel that shows the clock's month gets the mark,
// on shown_day (which a jump may have set).
void step_year(Program& p, int step) {
    const int year = p.shown_year + step;
    if (year < first_year || year > last_year) return;
    p.shown_year = year;
    fill_and_mark_all(p);
    if (const auto today = clock_today(p)) {
        for (int panel : {panel_before, panel_now, panel_after}) {
            const YearMonth m = panel_month(p.shown_year, p.shown_month, panel);
            if (is_month(*today, m)) {
                mark_if_today(p, m, p.shown_day, panel);
                break;
            }
        }
    }
    repaint_calendar(p);
}

}  // namespace

void menu_option_click(Program& p, int index) {
    switch (index) {
        case menu_option::quit:  // hand the file back to the companion program, then end
            ini_put("load", "app", "zettamo", p.ini_path);
            if (p.services.exit) p.services.exit->exit_now(0);
            break;
        case menu_option::capture: capture_and_refresh(p); break;
        default:
            break;
    }
}

void cld_option_click(Program& p, int index) {
    switch (index) {
        case cld_option::place: open_view_place(p); break;
        case cld_option::appearance: open_view_view(p); break;
        default: break;
    }
}

void get_dkt_click(Program& p, int index) {
    if (index < 0 || index >= static_cast<int>(interval_items.size())) return;
    const int minutes = interval_items[static_cast<size_t>(index)].minutes;
    // A write that failed (it said why) changes nothing: the check mark
    // keeps showing what the file holds.
    if (!ini_put("calendar", "interval", number_text(static_cast<double>(minutes)), p.ini_path).ok) return;
    p.interval = minutes;
    p.menu.get_dkt.fill(false);
    p.menu.get_dkt[static_cast<size_t>(index)] = true;
    recapture_backdrop(p);
}

void menu_view_click(Program& p, int index) {
    if (index != menu_view::holidays && index != menu_view::koyomi) return;
    // The check mark, not the setting, says what the popup is now.
    // Only a stored change moves the check mark (a failed write said why).
    const bool koyomi = index == menu_view::koyomi;
    bool& checked = koyomi ? p.menu.koyomi_view : p.menu.menu_view;
    const bool on = !checked;
    if (!ini_put("calendar", koyomi ? "koyomi_view" : "holiday_view", flag_text(Flag::of(on)), p.ini_path).ok) return;
    checked = on;
    (koyomi ? p.koyomi_view : p.holiday_view) = Flag::of(on);
}

void get_day_click(Program& p, int index) {
    switch (index) {
        case get_day::today:
            refresh_calendar(p);
            repaint_calendar(p);
            break;
        case get_day::month_before: step_month(p, -1); break;
        case get_day::month_after: step_month(p, +1); break;
        case get_day::year_before: step_year(p, -1); break;
        case get_day::year_after: step_year(p, +1); break;
        case get_day::jump: open_view_jamp(p); break;
        default: break;
    }
}

void set_menu_checks(Program& p) {
    // Exactly the item of the stored interval is checked (none for a value
    // the menu does not offer), also when start-up runs again over the
    // marks of an earlier run.
    for (size_t i = 0; i < interval_items.size(); ++i) p.menu.get_dkt[i] = interval_items[i].minutes == p.interval;
    p.menu.menu_view = p.holiday_view.nonzero();
    p.menu.koyomi_view = p.koyomi_view.nonzero();
}

}  // namespace hinatama
