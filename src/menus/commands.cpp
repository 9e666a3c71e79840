// What the items of the options menu and the navigation menu do.
#include <array>

#include "calendar/month.h"
#include "dialogs/dialogs.h"
#include "menus/commands.h"
#include "runtime/numbers.h"
#include "profile/profile.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// Minutes of the capture-interval items なし, 1分 .. 120分.
constexpr std::array<int16_t, 7> interval_minutes{0, 1, 5, 15, 30, 60, 120};

constexpr int first_year = 1;
constexpr int last_year = 9999;

// The clock's date, or none without a clock.
std::optional<Date> clock_today(const Program& p) {
    if (!p.services.clock) return std::nullopt;
    return p.services.clock->today();
}

bool is_month(const Date& d, const YearMonth& m) { return d.year == m.year && d.month == m.month; }

void mark_if_today(Program& p, const YearMonth& m, int16_t day, int16_t panel) {
    mark_today(p, static_cast<int16_t>(m.year), static_cast<int16_t>(m.month), day, panel);
}

// 先月 / 来月: today's mark goes to whichever panel shows the clock's
// month, on the clock's day.
void step_month(Program& p, int step) {
    if (step < 0) {
        if (p.shown_month == 1 && p.shown_year <= first_year) return;
        if (p.shown_month == 1) {
            --p.shown_year;
            p.shown_month = 12;
        } else {
            --p.shown_month;
        }
    } else {
        if (p.shown_month == 12 && p.shown_year >= last_year) return;
        if (p.shown_month == 12) {
            ++p.shown_year;
            p.shown_month = 1;
        } else {
            ++p.shown_month;
        }
    }
    fill_and_mark_all(p);
    if (const auto today = clock_today(p)) {
        for (int16_t panel : {2, 1, 3}) {
            const YearMonth m = panel_month(p.shown_year, p.shown_month, panel);
            if (is_month(*today, m)) mark_if_today(p, m, static_cast<int16_t>(today->day), panel);
        }
    }
    repaint_calendar(p);
}

// 先年 / 来年: the first panel that shows the clock's month gets the mark,
// on shown_day (which a jump may have set).
void step_year(Program& p, int step) {
    const int year = p.shown_year + step;
    if (year < first_year || year > last_year) return;
    p.shown_year = static_cast<int16_t>(year);
    fill_and_mark_all(p);
    if (const auto today = clock_today(p)) {
        for (int16_t panel : {1, 2, 3}) {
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
        case 0:  // おわり: hand the file back to the companion program, then end.
            ini_put("load", "app", "zettamo", p.ini_path);
            if (p.services.exit) p.services.exit->exit_now(0);
            break;
        case 5:  // 壁紙取込
            hide_calendar(p);
            p.capture_count = 0;
            paint_backdrop(p);
            refresh_calendar(p);
            show_calendar(p);
            break;
        default:
            break;
    }
}

void cld_option_click(Program& p, int index) {
    switch (index) {
        case 0: open_view_place(p); break;
        case 1: open_view_view(p); break;
        default: break;
    }
}

void get_dkt_click(Program& p, int index) {
    if (index < 0 || index >= static_cast<int>(interval_minutes.size())) return;
    const int16_t minutes = interval_minutes[static_cast<size_t>(index)];
    ini_put("calendar", "interval", number_text(static_cast<double>(minutes)), p.ini_path);
    p.interval = minutes;
    p.menu.get_dkt.fill(false);
    p.menu.get_dkt[static_cast<size_t>(index)] = true;
    recapture_backdrop(p);
}

void menu_view_click(Program& p, int index) {
    if (index != 0) return;
    // The check mark, not the setting, says what the popup is now.
    if (p.menu.menu_view) {
        p.menu.menu_view = false;
        ini_put("calendar", "holiday_view", "0", p.ini_path);
        p.holiday_view = 0;
    } else {
        p.menu.menu_view = true;
        ini_put("calendar", "holiday_view", "-1", p.ini_path);
        p.holiday_view = -1;
    }
}

void get_day_click(Program& p, int index) {
    switch (index) {
        case 0:  // 今日
            refresh_calendar(p);
            repaint_calendar(p);
            break;
        case 2: step_month(p, -1); break;  // 先月
        case 3: step_month(p, +1); break;  // 来月
        case 5: step_year(p, -1); break;   // 先年
        case 6: step_year(p, +1); break;   // 来年
        case 8: open_view_jamp(p); break;  // ｼﾞｬﾝﾌﾟ…
        default: break;
    }
}

void set_menu_checks(Program& p) {
    // Exactly the item of the stored interval is checked (none for a value
    // the menu does not offer), also when start-up runs again over the
    // marks of an earlier run.
    for (size_t i = 0; i < interval_minutes.size(); ++i) p.menu.get_dkt[i] = interval_minutes[i] == p.interval;
    p.menu.menu_view = p.holiday_view != 0;
}

}  // namespace hinatama
