// The month model behind the three panels. Pure logic over year, month and
// day numbers (proleptic Gregorian calendar, years 1 to 9999).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hinatama {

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
int day_cell(int year, int month, int day);      // 1..42

// The month panel 1 (before), 2 (now) or 3 (after) shows when the now panel
// shows (year, month). Any other panel number gives (year, month).
YearMonth panel_month(int year, int month, int panel);

// English month name, "January" .. "December".
std::string_view english_month_name(int month);

// "H10-3" for "Japan" (the Western year before 1868: "1867-12"),
// "March-98" for "English", nullopt for any other country text.
std::optional<std::string> month_title(int year, int month, std::string_view country);

}  // namespace hinatama
