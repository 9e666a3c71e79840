/*
 * Checks the calendar arithmetic behind a month panel: weekdays, month lengths, the cell each day
 * falls in, titles, and moves to neighbouring months. Weekdays run from 1 for Sunday to 7 for
 * Saturday, and cells count from 1 along rows of seven, so the weekday of the 1st is also its
 * cell. The known months test these functions together, and a sweep over whole years then holds
 * day_cell against weekday. The calendar covers the years 1 to 9999, and several tests use both
 * ends.
 */
#include "calendar/month.h"

#include <gtest/gtest.h>

#include <optional>

namespace hinatama {
namespace {

// One month as a panel shows it: weekday of the 1st, length, the cells that
// hold the first and last day, and both titles.
struct MonthCase {
    int year;
    int month;
    int first_weekday;
    int days;
    int first_cell;
    // Equals first_cell + days - 1; August 1998 begins in cell 7 and ends in 7 + 31 - 1 = 37.
    int last_cell;
    // The month takes the era it begins in: January 1989 is S64-1 although 平成 starts on the 8th.
    // Before 1868 there is no era, and the Western year stands without a letter.
    const char* japan;
    // Keeps only the last two digits of the year, padded with a zero, so 1900 and 2000 both give
    // "February-00" and the year 1 gives "January-01".
    const char* english;
};

TEST(MonthModel, PanelsOfKnownMonths) {
    const MonthCase cases[] = {
        // The three panels with today 13 March 1998.
        {1998, 2, 1, 28, 1, 28, "H10-2", "February-98"},
        {1998, 3, 1, 31, 1, 31, "H10-3", "March-98"},
        {1998, 4, 4, 30, 4, 33, "H10-4", "April-98"},
        {1998, 12, 3, 31, 3, 33, "H10-12", "December-98"},
        {1999, 1, 6, 31, 6, 36, "H11-1", "January-99"},
        {2000, 2, 3, 29, 3, 31, "H12-2", "February-00"},
        {1900, 2, 5, 28, 5, 32, "M33-2", "February-00"},
        {2004, 2, 1, 29, 1, 29, "H16-2", "February-04"},
        // Begins on a Saturday: the longest reach, cell 37.
        {1998, 8, 7, 31, 7, 37, "H10-8", "August-98"},
        {2000, 1, 7, 31, 7, 37, "H12-1", "January-00"},
        {2026, 12, 3, 31, 3, 33, "R8-12", "December-26"},
        {2019, 4, 2, 30, 2, 31, "H31-4", "April-19"},
        {2019, 5, 4, 31, 4, 34, "R1-5", "May-19"},
        {1989, 1, 1, 31, 1, 31, "S64-1", "January-89"},
        {1989, 2, 4, 28, 4, 31, "H1-2", "February-89"},
        {1926, 12, 4, 31, 4, 34, "T15-12", "December-26"},
        {1867, 12, 1, 31, 1, 31, "1867-12", "December-67"},
        {1868, 1, 4, 31, 4, 34, "M1-1", "January-68"},
        {1, 1, 2, 31, 2, 32, "1-1", "January-01"},
        {9999, 12, 4, 31, 4, 34, "R7981-12", "December-99"},
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(first_weekday(c.year, c.month), c.first_weekday);
        EXPECT_EQ(days_in_month(c.year, c.month), c.days);
        EXPECT_EQ(day_cell(c.year, c.month, 1), c.first_cell);
        EXPECT_EQ(day_cell(c.year, c.month, c.days), c.last_cell);
        // The title is optional, and an empty one never equals a text, so a refused country fails
        // here without a check of its own.
        EXPECT_EQ(month_title(c.year, c.month, "Japan"), c.japan);
        EXPECT_EQ(month_title(c.year, c.month, "English"), c.english);
    }
}

TEST(MonthModel, EveryDayLandsInItsWeekdayColumn) {
    // Cell i lies in column (i - 1) mod 7, Sunday first.
    for (int year : {1, 1582, 1868, 1900, 1998, 2000, 2026, 9999}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= days_in_month(year, month); ++day) {
                int cell = day_cell(year, month, day);
                ASSERT_GE(cell, 1);
                // No month reaches further: 31 days starting in column 7 end in cell 37, in the
                // sixth row.
                ASSERT_LE(cell, 37);
                // For 13 March 1998 the month starts in cell 1, so the day is in cell 13, and (13
                // - 1) % 7 + 1 = 6, a Friday.
                ASSERT_EQ((cell - 1) % 7 + 1, weekday(year, month, day))
                    << year << "-" << month << "-" << day;
            }
        }
    }
}

TEST(MonthModel, KnownWeekdays) {
    struct Case { int year, month, day, weekday; };
    // The Gregorian rules are carried back before 1582, which makes 1 January of the year 1 a
    // Monday, 2 here.
    const Case cases[] = {
        {1998, 3, 13, 6}, {1868, 1, 1, 4}, {1989, 1, 8, 1}, {2019, 5, 1, 4},
        {1970, 1, 1, 5},  {2000, 2, 29, 3}, {1, 1, 1, 2},   {9999, 12, 31, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weekday(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(MonthModel, LeapYearsAndDayOfYear) {
    struct Case { int year; bool leap; };
    // A century year is a leap year only when 400 divides it: 1600 and 2000 are, 1900 and 2100 are
    // not.
    const Case cases[] = {{1998, false}, {1900, false}, {2000, true}, {2004, true},
                          {1996, true},  {2100, false}, {1600, true}, {4, true}, {1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
        EXPECT_EQ(day_of_year(c.year, 12, 31), c.leap ? 366 : 365) << c.year;
        EXPECT_EQ(days_in_month(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(day_of_year(1998, 1, 1), 1);
    // Days count from 1, so 1 March is 31 + 28 + 1 = 60, and one more in a leap year.
    EXPECT_EQ(day_of_year(1998, 3, 1), 60);
    EXPECT_EQ(day_of_year(2000, 3, 1), 61);
}

TEST(MonthModel, MonthLengthsOutsideFebruary) {
    // The 0 only holds February's place, so that month - 1 finds the right entry; the loop skips
    // it because that length depends on the year.
    const int lengths[] = {31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        if (month == 2) continue;
        EXPECT_EQ(days_in_month(1998, month), lengths[month - 1]) << month;
    }
}

TEST(MonthModel, PanelMonthCarriesTheYear) {
    struct Case { int year, month, panel; YearMonth out; };
    // Panel 1 is the month before, 2 the month itself and 3 the month after, with the year
    // changing at January and December. A panel number outside 1 to 3 gives the month itself.
    const Case cases[] = {
        {1998, 3, 1, {1998, 2}},  {1998, 3, 2, {1998, 3}},  {1998, 3, 3, {1998, 4}},
        {1999, 1, 1, {1998, 12}}, {1999, 1, 3, {1999, 2}},  {1998, 12, 1, {1998, 11}},
        {1998, 12, 3, {1999, 1}}, {1998, 3, 0, {1998, 3}},  {1998, 3, 4, {1998, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panel_month(c.year, c.month, c.panel), c.out)
            << c.year << "-" << c.month << " panel " << c.panel;
    }
}

TEST(MonthModel, AMonthStepCrossesYearEndsAndStopsAtTheCalendarsEnds) {
    struct Case {
        int year, month, step;
        // Empty where the step would leave the calendar, before January of the year 1 or after
        // December 9999.
        std::optional<YearMonth> out;
    };
    const Case cases[] = {
        {1998, 3, +1, YearMonth{1998, 4}},  {1998, 3, -1, YearMonth{1998, 2}},
        {1998, 12, +1, YearMonth{1999, 1}}, {1999, 1, -1, YearMonth{1998, 12}},
        {1, 1, -1, std::nullopt},           {1, 1, +1, YearMonth{1, 2}},
        {1, 2, -1, YearMonth{1, 1}},        {9999, 12, +1, std::nullopt},
        {9999, 12, -1, YearMonth{9999, 11}}, {9999, 11, +1, YearMonth{9999, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(month_step(c.year, c.month, c.step), c.out) << c.year << "-" << c.month << " step " << c.step;
    }
}

TEST(MonthModel, TitleNeedsAKnownCountryText) {
    // The country text must match to the letter: other capitals, a trailing space or a cut-off
    // word gives no title, not a default one.
    for (const char* country : {"", "japan", "JAPAN", "Japan ", "english", "Englis", "日本"}) {
        EXPECT_FALSE(month_title(1998, 3, country).has_value()) << '"' << country << '"';
    }
}

TEST(MonthModel, EnglishMonthNames) {
    const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                           "July",    "August",   "September", "October", "November", "December"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(english_month_name(m), names[m - 1]);
    // Month numbers just outside 1 to 12 must give an empty name.
    EXPECT_EQ(english_month_name(0), "");
    EXPECT_EQ(english_month_name(13), "");
}

}  // namespace
}  // namespace hinatama
