/*
 * Checks format_date against two tables of dates and codes, one where text is wanted and one where
 * the result must be empty, and then SystemClock. Each table is walked by a loop that goes on
 * after a mismatch, so one run shows all the failing rows. The clock has no fixed answer to
 * compare with, so its test measures the distance from the UTC date instead.
 */
#include "runtime/dates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace hinatama {
namespace {

struct FormatCase {
    Date date;
    const char* code;
    const char* out;
};

TEST(FormatDate, Codes) {
    // w runs from 1 for Sunday to 7 for Saturday, and y is the day of the year: 1 March 2000 gives
    // 31 + 29 + 1 = 61. Era years count from 1, so 1998 gives 1998 - 1989 + 1 = 10. Eras change on
    // the exact day: 29 July 1912 is still M45, the 30th is T1.
    const FormatCase cases[] = {
        {{1998, 3, 13}, "yyyy", "1998"},
        {{1998, 3, 13}, "m", "3"},
        {{1998, 3, 13}, "d", "13"},
        {{1998, 3, 13}, "w", "6"},   // a Friday
        {{1998, 3, 1}, "w", "1"},    // a Sunday
        {{1998, 8, 1}, "w", "7"},    // a Saturday
        {{1998, 12, 31}, "y", "365"},
        {{2000, 12, 31}, "y", "366"},
        {{1900, 12, 31}, "y", "365"},
        {{2000, 3, 1}, "y", "61"},
        {{1998, 1, 1}, "y", "1"},
        {{1998, 3, 13}, "ggg", "平成"},
        {{1998, 3, 13}, "e", "10"},
        {{1998, 3, 13}, "ge-m", "H10-3"},
        {{1998, 3, 13}, "mmmm-yy", "March-98"},
        {{2000, 1, 1}, "mmmm-yy", "January-00"},
        {{1868, 1, 1}, "ggg", "明治"},
        {{1912, 7, 29}, "ge-m", "M45-7"},
        {{1912, 7, 30}, "ge-m", "T1-7"},
        {{1926, 12, 25}, "ggg", "昭和"},
        {{1989, 1, 7}, "ge-m", "S64-1"},
        {{1989, 1, 8}, "ge-m", "H1-1"},
        {{2019, 4, 30}, "e", "31"},
        {{2019, 5, 1}, "ggg", "令和"},
        {{2026, 12, 20}, "ge-m", "R8-12"},
        {{12, 5, 6}, "yyyy", "0012"},
        {{9999, 12, 31}, "yyyy", "9999"},
        {{1, 1, 1}, "w", "2"},       // proleptic Gregorian: a Monday
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(format_date(c.date, c.code), c.out)
            << c.date.year << "-" << c.date.month << "-" << c.date.day << " " << c.code;
    }
}

TEST(FormatDate, NothingForUnknownCodesEraCodesBefore1868AndImpossibleDates) {
    // Codes match exactly, case included. The whole date must be valid even if the code asks for
    // one part: 29 February 1998 gives no day.
    const FormatCase cases[] = {
        {{1998, 3, 13}, "", ""},
        {{1998, 3, 13}, "yy", ""},
        {{1998, 3, 13}, "M", ""},
        {{1867, 12, 31}, "ggg", ""},
        {{1867, 12, 31}, "e", ""},
        {{1867, 12, 31}, "ge-m", ""},
        {{1998, 2, 29}, "d", ""},
        {{1998, 13, 1}, "m", ""},
        {{1998, 0, 1}, "w", ""},
        {{0, 1, 1}, "yyyy", ""},
        {{10000, 1, 1}, "yyyy", ""},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(format_date(c.date, c.code), c.out)
            << c.date.year << "-" << c.date.month << "-" << c.date.day << " " << c.code;
    }
    // The Western codes still work before the first era.
    EXPECT_EQ(format_date({1867, 12, 31}, "yyyy"), "1867");
}

TEST(Clock, SystemClockGivesTheLocalDate) {
    // The local date lies within a day of the UTC date, whatever the zone.
    using namespace std::chrono;
    Date today = SystemClock{}.today();
    year_month_day local{year(today.year), month(static_cast<unsigned>(today.month)),
                         day(static_cast<unsigned>(today.day))};
    // Converting an invalid date to sys_days gives an unspecified value, so the test stops here
    // first.
    ASSERT_TRUE(local.ok());
    auto utc = floor<days>(system_clock::now());
    auto diff = sys_days(local) - utc;
    EXPECT_LE(std::chrono::abs(diff).count(), 1);
}

}  // namespace
}  // namespace hinatama
