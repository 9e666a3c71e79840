/*
 * Does the date arithmetic for the calendar panels and turns a month into its title text. Day
 * counts and weekdays go through to_days, which puts a date on a serial day line, while month
 * lengths and leap years come from plain integer rules. The weekday of the first fixes where a
 * month's days fall in the grid, and month_step checks the year limits before handing over to
 * panel_month. Nothing here keeps state.
 */
#include "calendar/month.h"

#include <array>
#include <chrono>

#include "calendar/era.h"

namespace hinatama {

namespace {

std::chrono::sys_days to_days(int year, int month, int day) {
    using namespace std::chrono;
    return sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                    std::chrono::day(static_cast<unsigned>(day)));
}

constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// Plain arithmetic: std::chrono::year holds only 16 bits.
bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int day_of_year(int year, int month, int day) {
    // The difference is 0 on 1 January, hence the + 1: 31 December gives 365, or 366 in a leap
    // year.
    return static_cast<int>((to_days(year, month, day) - to_days(year, 1, 1)).count()) + 1;
}

int days_in_month(int year, int month) {
    switch (month) {
        case 2:
            return is_leap_year(year) ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

int weekday(int year, int month, int day) {
    return static_cast<int>(std::chrono::weekday(to_days(year, month, day)).c_encoding()) + 1;
}

int first_weekday(int year, int month) { return weekday(year, month, 1); }

// 1 April 1998 is a Wednesday (4), so the 30th lands in cell 4 - 1 + 30 = 33; the highest possible
// is 7 - 1 + 31 = 37.
int day_cell(int year, int month, int day) { return first_weekday(year, month) - 1 + day; }

YearMonth panel_month(int year, int month, int panel) {
    switch (panel) {
        case panel_before:
            // No year limit applies here: January of year 1 gives month 12 of year 0.
            return month == 1 ? YearMonth{year - 1, 12} : YearMonth{year, month - 1};
        case panel_after:
            return month == 12 ? YearMonth{year + 1, 1} : YearMonth{year, month + 1};
        default:
            return {year, month};
    }
}

std::optional<YearMonth> month_step(int year, int month, int step) {
    if (step < 0) {
        if (month == 1 && year <= first_year) return std::nullopt;
        return panel_month(year, month, panel_before);
    }
    if (month == 12 && year >= last_year) return std::nullopt;
    return panel_month(year, month, panel_after);
}

std::string_view english_month_name(int month) {
    if (month < 1 || month > 12) return {};
    return kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::optional<std::string> month_title(int year, int month, std::string_view country) {
    if (country == "Japan") {
        // The era is looked up for the first of the month, so one that begins later in the month
        // does not show in this title.
        auto era = era_of_date(year, month, 1);
        if (!era) return std::to_string(year) + "-" + std::to_string(month);
        return std::string(era->era->initial) + std::to_string(era->year) + "-" +
               std::to_string(month);
    }
    if (country == "English") {
        // The second modulo keeps the result in 0 to 99 for a negative year too; 2005 gives "05".
        int yy = ((year % 100) + 100) % 100;
        const char two[3] = {static_cast<char>('0' + yy / 10), static_cast<char>('0' + yy % 10), '\0'};
        return std::string(english_month_name(month)) + "-" + two;
    }
    return std::nullopt;
}

}  // namespace hinatama
