// The month model behind the three panels. Pure logic over year, month and
// day numbers (proleptic Gregorian calendar, years 1 to 9999).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hinatama {

// The years the calendar covers.
inline constexpr int first_year = 1;
inline constexpr int last_year = 9999;

// A panel shows six weeks of seven days: day cells 1 to 42 after its title.
inline constexpr int day_cells = 42;

// The three panels of the calendar window, numbered as the procedures take
// them: the month before the shown one, the shown month, the month after.
enum Panel : int { panel_before = 1, panel_now = 2, panel_after = 3 };
inline bool is_panel(int panel) { return panel >= panel_before && panel <= panel_after; }

struct YearMonth {
    int year = 0;
    int month = 0;
    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

bool is_leap_year(int year);
int day_of_year(int year, int month, int day);   // 1..366
int days_in_month(int year, int month);          // 28..31
int first_weekday(int year, int month);          // 1 = Sunday .. 7 = Saturday
int weekday(int year, int month, int day);       // 1 = Sunday .. 7 = Saturday
int day_cell(int year, int month, int day);      // 1..day_cells

// The month a panel shows when the now panel shows (year, month). Any other
// panel number gives (year, month).
YearMonth panel_month(int year, int month, int panel);

// The month one step (-1 back, +1 on) from (year, month), over a year end;
// nullopt before January of first_year and after December of last_year.
std::optional<YearMonth> month_step(int year, int month, int step);

// English month name, "January" .. "December".
std::string_view english_month_name(int month);

// "H10-3" for "Japan" (the Western year before 1868: "1867-12"),
// "March-98" for "English", nullopt for any other country text.
std::optional<std::string> month_title(int year, int month, std::string_view country);

}  // namespace hinatama
