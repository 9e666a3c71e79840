/*
 * Reads the local date from the process clock and turns a date into the text of one format code,
 * with empty text for what it cannot format.
 */
#include "runtime/dates.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "calendar/month.h"

namespace hinatama {

Date SystemClock::today() const {
    // localtime_r follows the machine's time zone, and the process clock
    // (so a faked clock is honoured).
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return Date{1970, 1, 1};
    // tm_year counts from 1900 and tm_mon from 0, so 98 and 0 become 1998 and 1.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string format_date(const Date& date, std::string_view code) {
    using namespace std::chrono;
    // The month is tested before days_in_month receives it; 29 February 2023 stops here, as 29
    // exceeds 28.
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > days_in_month(date.year, date.month)) {
        return {};
    }
    if (code == "yyyy") {
        std::string y = std::to_string(date.year);
        // Year 33 gives "0033"; the min keeps the unsigned subtraction from wrapping.
        return std::string(4 - std::min<std::size_t>(4, y.size()), '0') + y;
    }
    if (code == "m") return std::to_string(date.month);
    if (code == "d") return std::to_string(date.day);
    if (code == "w") return std::to_string(weekday(date.year, date.month, date.day));
    if (code == "y") return std::to_string(day_of_year(date.year, date.month, date.day));
    if (code == "mmmm-yy") return *month_title(date.year, date.month, "English");

    // One lookup serves all three codes; era year 10 in May ends "ge-m" with "10-5", unpadded.
    if (code == "ggg" || code == "e" || code == "ge-m") {
        auto era = era_of_date(date.year, date.month, date.day);
        if (!era) return {};
        if (code == "ggg") return std::string(era->era->name);
        if (code == "e") return std::to_string(era->year);
        return std::string(era->era->initial) + std::to_string(era->year) + "-" +
               std::to_string(date.month);
    }
    return {};
}

}  // namespace hinatama
