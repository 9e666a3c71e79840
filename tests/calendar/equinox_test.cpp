#include "calendar/equinox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calendar/holidays.h"

namespace hinatama {
namespace {

// The name under a day, looked up as the panels do: in the year's holidays.
std::string name_on(int year, int month, int day) {
    return holiday_name(holidays_of_year(year), month, std::to_string(day));
}

int month_of(const EquinoxTime& t) { return static_cast<int>(static_cast<unsigned>(t.day.month())); }
int day_of(const EquinoxTime& t) { return static_cast<int>(static_cast<unsigned>(t.day.day())); }
// The equinox's day of the month in Japan Standard Time; 0 outside the years.
int equinox_day(int year, Equinox which) {
    const auto time = equinox_time(year, which);
    return time ? day_of(*time) : 0;
}
int year_of(const EquinoxTime& t) { return static_cast<int>(t.day.year()); }

// The equinox days as the Cabinet Office has published them (announced in
// the official gazette each February for the next year): 春分の日 in March,
// 秋分の日 in September. 1948 had only its autumnal one, the law coming in July.
struct Published {
    int year;
    int march;
    int september;
};

constexpr Published kPublished[] = {
    {1948, 0, 23},
    {1949, 21, 23}, {1950, 21, 23}, {1951, 21, 24}, {1952, 21, 23}, {1953, 21, 23},
    {1954, 21, 23}, {1955, 21, 24}, {1956, 21, 23}, {1957, 21, 23}, {1958, 21, 23},
    {1959, 21, 24}, {1960, 20, 23}, {1961, 21, 23}, {1962, 21, 23}, {1963, 21, 24},
    {1964, 20, 23}, {1965, 21, 23}, {1966, 21, 23}, {1967, 21, 24}, {1968, 20, 23},
    {1969, 21, 23}, {1970, 21, 23}, {1971, 21, 24}, {1972, 20, 23}, {1973, 21, 23},
    {1974, 21, 23}, {1975, 21, 24}, {1976, 20, 23}, {1977, 21, 23}, {1978, 21, 23},
    {1979, 21, 24}, {1980, 20, 23}, {1981, 21, 23}, {1982, 21, 23}, {1983, 21, 23},
    {1984, 20, 23}, {1985, 21, 23}, {1986, 21, 23}, {1987, 21, 23}, {1988, 20, 23},
    {1989, 21, 23}, {1990, 21, 23}, {1991, 21, 23}, {1992, 20, 23}, {1993, 20, 23},
    {1994, 21, 23}, {1995, 21, 23}, {1996, 20, 23}, {1997, 20, 23}, {1998, 21, 23},
    {1999, 21, 23}, {2000, 20, 23}, {2001, 20, 23}, {2002, 21, 23}, {2003, 21, 23},
    {2004, 20, 23}, {2005, 20, 23}, {2006, 21, 23}, {2007, 21, 23}, {2008, 20, 23},
    {2009, 20, 23}, {2010, 21, 23}, {2011, 21, 23}, {2012, 20, 22}, {2013, 20, 23},
    {2014, 21, 23}, {2015, 21, 23}, {2016, 20, 22}, {2017, 20, 23}, {2018, 21, 23},
    {2019, 21, 23}, {2020, 20, 22}, {2021, 20, 23}, {2022, 21, 23}, {2023, 21, 23},
    {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23},
};

TEST(Equinox, EveryPublishedEquinoxHoliday) {
    for (const Published& p : kPublished) {
        SCOPED_TRACE(p.year);
        if (p.march != 0) {
            EXPECT_EQ(equinox_day(p.year, Equinox::March), p.march);
            EXPECT_EQ(name_on(p.year, 3, p.march), "春分の日");
        }
        EXPECT_EQ(equinox_day(p.year, Equinox::September), p.september);
        EXPECT_EQ(name_on(p.year, 9, p.september), "秋分の日");
    }
    // The table runs without a gap to the latest announcement.
    EXPECT_EQ(std::size(kPublished), 2027u - 1948u + 1u);
}

// The widely published fitted formula, day = int(C + 0.242194 (Y -
// 1980) - int((Y - B) / 4)) for 1900-2150: the reference the computation
// must agree with wherever the fit is sound.
int formula_day(int year, Equinox which) {
    struct Terms { int from; int to; double march; double september; int base; };
    constexpr Terms terms[] = {
        {1900, 1979, 20.8357, 23.2588, 1983},
        {1980, 2099, 20.8431, 23.2488, 1980},
        {2100, 2150, 21.8510, 24.2488, 1980},
    };
    for (const Terms& t : terms) {
        if (year < t.from || year > t.to) continue;
        double c = which == Equinox::March ? t.march : t.september;
        return static_cast<int>(c + 0.242194 * (year - 1980) - (year - t.base) / 4);
    }
    return 0;
}

TEST(Equinox, AgreesWithTheFormulaBut2107) {
    std::vector<std::string> differing;
    for (int year = 1948; year <= 2150; ++year) {
        for (Equinox which : {Equinox::March, Equinox::September}) {
            auto time = equinox_time(year, which);
            ASSERT_TRUE(time.has_value()) << year;
            int formula = formula_day(year, which);
            if (day_of(*time) != formula) {
                differing.push_back(std::to_string(year) + "-" + std::to_string(month_of(*time)) + "-" +
                                    std::to_string(day_of(*time)) + " (formula " +
                                    std::to_string(formula) + ")");
            }
        }
    }
    // The formula's 24 September 2107 is a day late: the Sun reaches 180° at
    // 23:36 JST on the 23rd.
    EXPECT_EQ(differing, std::vector<std::string>{"2107-9-23 (formula 24)"});
    EXPECT_EQ(equinox_day(2107, Equinox::September), 23);
    EXPECT_EQ(name_on(2107, 9, 23), "秋分の日");
    EXPECT_EQ(name_on(2107, 9, 24), "");
}

// Instants close to midnight, where an error of minutes would move the
// holiday: each must land within the distance to the nearer midnight (less
// the minute the stated time is rounded to), so on its own day. The
// instants up to the present rest on measured Earth rotation and must also
// be right to the minute.
TEST(Equinox, InstantsNearMidnight) {
    struct Case {
        int year;
        Equinox which;
        int month;
        int day;
        int hour;
        int minute;
        bool measured;
    };
    const Case cases[] = {
        {2012, Equinox::September, 9, 22, 23, 49, true},
        {2026, Equinox::March, 3, 20, 23, 46, true},
        {2074, Equinox::September, 9, 23, 0, 3, false},
        {2107, Equinox::September, 9, 23, 23, 36, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        auto time = equinox_time(c.year, c.which);
        ASSERT_TRUE(time.has_value());
        EXPECT_EQ(year_of(*time), c.year);
        EXPECT_EQ(month_of(*time), c.month);
        EXPECT_EQ(day_of(*time), c.day);
        double expected = c.hour * 60 + c.minute;
        double tolerance = std::min(expected, 1440 - expected) - 1;
        EXPECT_NEAR(time->minutes, expected, tolerance);
        if (c.measured) {
            EXPECT_NEAR(time->minutes, expected, 1.0);
        }
    }
}

// Over all the years covered, each equinox falls on a day it can fall on,
// and the instants follow each other by a tropical year, give or take the
// Sun's perturbations: a jump would show a slip in the clock correction's
// pieces or in the refinement.
TEST(Equinox, EveryYearCoveredIsPlausible) {
    for (Equinox which : {Equinox::March, Equinox::September}) {
        double previous = 0;
        for (int year = kFirstEquinoxYear; year <= kLastEquinoxYear; ++year) {
            SCOPED_TRACE(year);
            auto time = equinox_time(year, which);
            ASSERT_TRUE(time.has_value());
            ASSERT_EQ(year_of(*time), year);
            ASSERT_EQ(month_of(*time), which == Equinox::March ? 3 : 9);
            ASSERT_GE(day_of(*time), which == Equinox::March ? 19 : 21);
            ASSERT_LE(day_of(*time), which == Equinox::March ? 22 : 24);
            ASSERT_GE(time->minutes, 0.0);
            ASSERT_LT(time->minutes, 1440.0);
            double instant = std::chrono::sys_days(time->day).time_since_epoch().count() +
                             time->minutes / 1440.0;
            if (year > kFirstEquinoxYear) {
                ASSERT_NEAR(instant - previous, 365.2422, 0.02);
            }
            previous = instant;
        }
    }
}

// The holiday table takes its equinox days from the computation in every
// year from the law's first to the last year covered. Late in the
// millennium an autumnal equinox can fall on 21 September when that is the
// third Monday, 敬老の日: the day is a holiday either way and keeps the name
// that comes first in the law.
TEST(Equinox, HolidaysFollowTheComputation) {
    for (int year = 1948; year <= kLastEquinoxYear; ++year) {
        SCOPED_TRACE(year);
        auto march = equinox_time(year, Equinox::March);
        auto september = equinox_time(year, Equinox::September);
        ASSERT_TRUE(march && september);
        std::vector<std::string> equinox_days;
        for (const Holiday& h : holidays_of_year(year)) {
            if (h.name == "春分の日" || h.name == "秋分の日") {
                equinox_days.push_back(std::to_string(h.month) + "-" + std::to_string(h.day) + " " + h.name);
            }
        }
        std::vector<std::string> expected;
        if (year > 1948) expected.push_back("3-" + std::to_string(day_of(*march)) + " 春分の日");
        std::string autumn = name_on(year, 9, day_of(*september));
        if (autumn == "敬老の日") {
            ASSERT_EQ(day_of(*september), 21);
        } else {
            expected.push_back("9-" + std::to_string(day_of(*september)) + " 秋分の日");
        }
        ASSERT_EQ(equinox_days, expected);
    }
}

TEST(Equinox, OnlyWithinTheCoveredYears) {
    for (int year : {1, 1899, 3000, 9999}) {
        EXPECT_FALSE(equinox_time(year, Equinox::March).has_value()) << year;
        EXPECT_FALSE(equinox_time(year, Equinox::September).has_value()) << year;
    }
}

// ΔT: the published polynomials at their own anchors, and no step where one
// piece hands over to the next.
TEST(Equinox, ClockCorrection) {
    EXPECT_NEAR(delta_t_seconds(1900), -2.79, 1e-9);
    EXPECT_NEAR(delta_t_seconds(1920), 21.20, 1e-9);
    EXPECT_NEAR(delta_t_seconds(1950), 29.07, 1e-9);
    EXPECT_NEAR(delta_t_seconds(1975), 45.45, 1e-9);
    EXPECT_NEAR(delta_t_seconds(2000), 63.86, 1e-9);
    EXPECT_NEAR(delta_t_seconds(2150), -20 + 32 * 3.3 * 3.3, 1e-9);
    for (double boundary : {1920.0, 1941.0, 1961.0, 1986.0, 2005.0, 2050.0, 2150.0}) {
        EXPECT_NEAR(delta_t_seconds(boundary - 1e-6), delta_t_seconds(boundary), 1.0) << boundary;
    }
    // Measured values it must stay near: 31.1 s in 1955, 69.4 s in 2020.
    EXPECT_NEAR(delta_t_seconds(1955.0), 31.1, 1.5);
    EXPECT_NEAR(delta_t_seconds(2020.0), 69.4, 3.0);
}

}  // namespace
}  // namespace hinatama
