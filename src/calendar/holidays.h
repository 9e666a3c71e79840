// Japanese public holidays as the National Holiday Law of 20 July 1948 and
// its amendments give them, year by year (equinox days for 1900-2999 only,
// the years the equinox computation covers).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hinatama {

struct Holiday {
    int year = 0;
    int month = 0;
    int day = 0;
    std::string name;
    int of_day = 0;  // 0 for the day's first holiday, 1 for a second one on the same day
};

// Every holiday of the year, substitute and citizens' holidays included,
// in date order; a day that is two holidays gives two, in the law's order.
std::vector<Holiday> holidays_of_year(int year);

// The holidays of one month, in date order.
std::vector<Holiday> holidays_of_month(int year, int month);

// The name under a cell's caption, from the year's holidays worked out
// (holidays_of_year): "" unless the caption is a plain day number that is a
// holiday; a day that is two holidays gives both names, one a line.
std::string holiday_name(const std::vector<Holiday>& year_holidays, int month, std::string_view day_text);

}  // namespace hinatama
