#include "calendar/holidays.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

#include "calendar/equinox.h"
#include "calendar/month.h"

namespace hinatama {
namespace {

// The name under a day, looked up as the panels do: in the year's holidays.
std::string name_on(int year, int month, int day) {
    return holiday_name(holidays_of_year(year), month, std::to_string(day));
}

struct Day {
    int month;
    int day;
    const char* name;
};

// The day of the month that holds a holiday of that name; 0 for none.
int day_named(int year, int month, std::string_view name) {
    for (const Holiday& h : holidays_of_month(year, month))
        if (h.name == name) return h.day;
    return 0;
}

std::string listing(const std::vector<Holiday>& list) {
    std::string out;
    for (const Holiday& h : list) {
        out += std::to_string(h.month) + "/" + std::to_string(h.day) + " " + h.name + "\n";
    }
    return out;
}

// Years whose every holiday is checked: the law's first months, the year of
// the Shōwa emperor's death, the change of emperor, the two Olympic years,
// and a current year with both kinds of extra rest day.
struct FullYear {
    int year;
    std::vector<Day> days;
};

TEST(Holidays, WholeYears) {
    const FullYear years[] = {
        {1948, {{9, 23, "秋分の日"}, {11, 3, "文化の日"}, {11, 23, "勤労感謝の日"}}},
        {1989,
         {{1, 1, "元日"},       {1, 2, "振替休日"},   {1, 15, "成人の日"},
          {1, 16, "振替休日"},  {2, 11, "建国記念の日"}, {2, 24, "昭和天皇の大喪の礼"},
          {3, 21, "春分の日"},  {4, 29, "みどりの日"}, {5, 3, "憲法記念日"},
          {5, 4, "国民の休日"}, {5, 5, "こどもの日"},    {9, 15, "敬老の日"},
          {9, 23, "秋分の日"},  {10, 10, "体育の日"},  {11, 3, "文化の日"},
          {11, 23, "勤労感謝の日"}, {12, 23, "天皇誕生日"}}},
        {2019,
         {{1, 1, "元日"},         {1, 14, "成人の日"},      {2, 11, "建国記念の日"},
          {3, 21, "春分の日"},    {4, 29, "昭和の日"},      {4, 30, "国民の休日"},
          {5, 1, "天皇の即位の日"}, {5, 2, "国民の休日"},   {5, 3, "憲法記念日"},
          {5, 4, "みどりの日"},   {5, 5, "こどもの日"},       {5, 6, "振替休日"},
          {7, 15, "海の日"},      {8, 11, "山の日"},        {8, 12, "振替休日"},
          {9, 16, "敬老の日"},    {9, 23, "秋分の日"},      {10, 14, "体育の日"},
          {10, 22, "即位礼正殿の儀"}, {11, 3, "文化の日"},  {11, 4, "振替休日"},
          {11, 23, "勤労感謝の日"}}},
        {2020,
         {{1, 1, "元日"},       {1, 13, "成人の日"},     {2, 11, "建国記念の日"},
          {2, 23, "天皇誕生日"}, {2, 24, "振替休日"},    {3, 20, "春分の日"},
          {4, 29, "昭和の日"},  {5, 3, "憲法記念日"},    {5, 4, "みどりの日"},
          {5, 5, "こどもの日"},   {5, 6, "振替休日"},      {7, 23, "海の日"},
          {7, 24, "スポーツの日"}, {8, 10, "山の日"},    {9, 21, "敬老の日"},
          {9, 22, "秋分の日"},  {11, 3, "文化の日"},     {11, 23, "勤労感謝の日"}}},
        {2021,
         {{1, 1, "元日"},       {1, 11, "成人の日"},     {2, 11, "建国記念の日"},
          {2, 23, "天皇誕生日"}, {3, 20, "春分の日"},    {4, 29, "昭和の日"},
          {5, 3, "憲法記念日"},  {5, 4, "みどりの日"},   {5, 5, "こどもの日"},
          {7, 22, "海の日"},    {7, 23, "スポーツの日"}, {8, 8, "山の日"},
          {8, 9, "振替休日"},   {9, 20, "敬老の日"},     {9, 23, "秋分の日"},
          {11, 3, "文化の日"},  {11, 23, "勤労感謝の日"}}},
        {2026,
         {{1, 1, "元日"},       {1, 12, "成人の日"},     {2, 11, "建国記念の日"},
          {2, 23, "天皇誕生日"}, {3, 20, "春分の日"},    {4, 29, "昭和の日"},
          {5, 3, "憲法記念日"},  {5, 4, "みどりの日"},   {5, 5, "こどもの日"},
          {5, 6, "振替休日"},   {7, 20, "海の日"},       {8, 11, "山の日"},
          {9, 21, "敬老の日"},  {9, 22, "国民の休日"},   {9, 23, "秋分の日"},
          {10, 12, "スポーツの日"}, {11, 3, "文化の日"}, {11, 23, "勤労感謝の日"}}},
    };
    for (const FullYear& y : years) {
        std::vector<Holiday> expected;
        for (const Day& d : y.days) expected.push_back({y.year, d.month, d.day, d.name});
        auto got = holidays_of_year(y.year);
        EXPECT_EQ(listing(got), listing(expected)) << y.year;
        for (const Holiday& h : got) EXPECT_EQ(h.year, y.year);
    }
}

// The names as the Cabinet Office lists the national holidays ("国民の祝日"),
// each with its day in 2025 (the office's list for that year), and the rest
// days of that year under the names this program gives them.
TEST(Holidays, NamesAsTheCabinetOfficeListsThem) {
    const Day listed[] = {
        {1, 1, "元日"},          {1, 13, "成人の日"},     {2, 11, "建国記念の日"},
        {2, 23, "天皇誕生日"},   {2, 24, "振替休日"},     {3, 20, "春分の日"},
        {4, 29, "昭和の日"},     {5, 3, "憲法記念日"},    {5, 4, "みどりの日"},
        {5, 5, "こどもの日"},    {5, 6, "振替休日"},      {7, 21, "海の日"},
        {8, 11, "山の日"},       {9, 15, "敬老の日"},     {9, 23, "秋分の日"},
        {10, 13, "スポーツの日"}, {11, 3, "文化の日"},    {11, 23, "勤労感謝の日"},
        {11, 24, "振替休日"},
    };
    std::vector<Holiday> expected;
    for (const Day& d : listed) expected.push_back({2025, d.month, d.day, d.name});
    EXPECT_EQ(listing(holidays_of_year(2025)), listing(expected));
    // The names the law never used are gone from every year.
    for (int year = 1948; year <= 2200; ++year) {
        for (const Holiday& h : holidays_of_year(year)) {
            EXPECT_NE(h.name, "正月") << year;
            EXPECT_NE(h.name, "建国記念日") << year;
            EXPECT_NE(h.name, "子供の日") << year;
        }
    }
}

// The equinox drifts earlier over the centuries; in 2876 the autumnal one
// falls on the third Monday of September, Respect for the Aged Day.
TEST(Holidays, ADayThatIsTwoHolidays) {
    ASSERT_EQ(day_named(2876, 9, "秋分の日"), 21);
    ASSERT_EQ(weekday(2876, 9, 21), 2);  // a Monday
    const auto september = holidays_of_month(2876, 9);
    std::vector<Holiday> on_21;
    for (const Holiday& h : september) {
        if (h.day == 21) on_21.push_back(h);
    }
    ASSERT_EQ(on_21.size(), 2u) << listing(september);
    EXPECT_EQ(on_21[0].name, "敬老の日");
    EXPECT_EQ(on_21[0].of_day, 0);
    EXPECT_EQ(on_21[1].name, "秋分の日");
    EXPECT_EQ(on_21[1].of_day, 1);
    // The popup's text: both names, one a line.
    EXPECT_EQ(name_on(2876, 9, 21), "敬老の日\n秋分の日");
    // Every other year of the computed span has its two equinox days.
    for (int year = 1949; year <= 2999; ++year) {
        int vernal = 0, autumnal = 0;
        for (const Holiday& h : holidays_of_year(year)) {
            vernal += h.name == "春分の日";
            autumnal += h.name == "秋分の日";
        }
        EXPECT_EQ(vernal, 1) << year;
        EXPECT_EQ(autumnal, 1) << year;
    }
}

// Single days around the start and the end of each rule: what the day is
// called in that year, or "" when it is no holiday.
struct DayCase {
    int year;
    int month;
    int day;
    const char* name;
};

TEST(Holidays, EachRuleFromItsStart) {
    const DayCase cases[] = {
        // Nothing before the law of 20 July 1948.
        {1948, 1, 1, ""}, {1948, 5, 3, ""}, {1948, 5, 5, ""}, {1948, 3, 21, ""},
        {1949, 1, 1, "元日"}, {1949, 1, 15, "成人の日"}, {1949, 4, 29, "天皇誕生日"},
        {1949, 5, 3, "憲法記念日"}, {1949, 5, 5, "こどもの日"},
        // One-off days.
        {1958, 4, 10, ""}, {1959, 4, 10, "皇太子明仁親王の結婚の儀"}, {1960, 4, 10, ""},
        {1990, 11, 12, "即位礼正殿の儀"}, {1991, 11, 12, ""},
        {1993, 6, 9, "皇太子徳仁親王の結婚の儀"}, {1994, 6, 9, ""},
        {2018, 10, 22, ""}, {2020, 5, 1, ""},
        // Respect for the Aged and Sports days from 1966, National Foundation Day from 1967.
        {1965, 9, 15, ""}, {1966, 9, 15, "敬老の日"}, {1965, 10, 10, ""}, {1966, 10, 10, "体育の日"},
        {1966, 2, 11, ""}, {1967, 2, 11, "建国記念の日"},
        // Substitute holidays from 12 April 1973: 11 February 1973 was a Sunday, 29 April too.
        {1973, 2, 12, ""}, {1973, 4, 30, "振替休日"}, {1978, 1, 2, "振替休日"},
        {1999, 10, 11, "振替休日"}, {2002, 9, 16, "振替休日"},
        // Before 2007 a Sunday 3 May gave only 4 May, which then is no citizens' day.
        {1992, 5, 4, "振替休日"}, {1992, 5, 6, ""},
        // From 2007 the substitute skips a run of holidays.
        {2008, 5, 6, "振替休日"}, {2007, 4, 30, "振替休日"}, {2018, 12, 24, "振替休日"},
        // Citizens' holiday from 27 December 1985.
        {1985, 5, 4, ""}, {1988, 5, 4, "国民の休日"}, {2006, 5, 4, "国民の休日"},
        {2009, 9, 22, "国民の休日"}, {2015, 9, 22, "国民の休日"},
        // A Sunday between two holidays stays a plain Sunday.
        {1986, 5, 4, ""}, {1997, 5, 4, ""}, {1986, 5, 5, "こどもの日"},
        // The Emperor's birthday follows the emperor.
        {1988, 4, 29, "天皇誕生日"}, {1988, 12, 23, ""}, {1989, 4, 29, "みどりの日"},
        {2018, 12, 23, "天皇誕生日"}, {2019, 12, 23, ""}, {2019, 2, 23, ""},
        {2020, 2, 23, "天皇誕生日"}, {2020, 12, 23, ""},
        // Greenery Day moves to 4 May when 29 April becomes Shōwa Day.
        {2006, 4, 29, "みどりの日"}, {2007, 4, 29, "昭和の日"}, {2007, 5, 4, "みどりの日"},
        // Marine Day.
        {1995, 7, 20, ""}, {1996, 7, 20, "海の日"}, {2002, 7, 20, "海の日"},
        {2003, 7, 20, ""}, {2003, 7, 21, "海の日"}, {2022, 7, 18, "海の日"},
        // Mountain Day.
        {2015, 8, 11, ""}, {2016, 8, 11, "山の日"}, {2020, 8, 11, ""}, {2021, 8, 11, ""},
        {2022, 8, 11, "山の日"},
        // The Monday holidays from 2000 and 2003.
        {1999, 1, 15, "成人の日"}, {2000, 1, 15, ""}, {2000, 1, 10, "成人の日"},
        {2000, 10, 10, ""}, {2000, 10, 9, "体育の日"}, {2002, 9, 15, "敬老の日"},
        {2004, 9, 15, ""}, {2004, 9, 20, "敬老の日"},
        // Sports Day keeps the Monday under its new name.
        {2019, 10, 14, "体育の日"}, {2020, 10, 12, ""}, {2021, 10, 11, ""},
        {2022, 10, 10, "スポーツの日"},
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(name_on(c.year, c.month, c.day), c.name)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Holidays, EquinoxDays) {
    // Days as observed (and, for 2092 and 2103, as projected).
    struct Case { int year; int vernal; int autumnal; };
    const Case cases[] = {
        {1979, 21, 24}, {1980, 20, 23}, {2000, 20, 23}, {2001, 20, 23}, {2002, 21, 23},
        {2003, 21, 23}, {2004, 20, 23}, {2011, 21, 23}, {2012, 20, 22}, {2016, 20, 22},
        {2019, 21, 23}, {2020, 20, 22}, {2023, 21, 23}, {2024, 20, 22}, {2025, 20, 23},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(day_named(c.year, 3, "春分の日"), c.vernal) << c.year;
        EXPECT_EQ(day_named(c.year, 9, "秋分の日"), c.autumnal) << c.year;
        EXPECT_EQ(name_on(c.year, 3, c.vernal), "春分の日") << c.year;
        EXPECT_EQ(name_on(c.year, 9, c.autumnal), "秋分の日") << c.year;
    }
    EXPECT_EQ(day_named(2092, 3, "春分の日"), 19);
    EXPECT_EQ(day_named(2103, 9, "秋分の日"), 24);
}

TEST(Holidays, EquinoxOnlyWithinTheComputedYears) {
    for (int year : {1899, 3000}) {
        EXPECT_FALSE(equinox_time(year, Equinox::March).has_value()) << year;
        EXPECT_FALSE(equinox_time(year, Equinox::September).has_value()) << year;
    }
    for (int year : {1900, 2150, 2151, 2999}) {
        EXPECT_TRUE(equinox_time(year, Equinox::March).has_value()) << year;
        EXPECT_TRUE(equinox_time(year, Equinox::September).has_value()) << year;
    }
    auto named = [](int year, int month, const char* name) {
        for (const Holiday& h : holidays_of_month(year, month)) {
            if (h.name == name) return true;
        }
        return false;
    };
    // Past the fitted formula's end in 2150 the equinox days go on to 2999.
    for (int year : {2150, 2151, 2500, 2999}) {
        EXPECT_TRUE(named(year, 3, "春分の日")) << year;
        EXPECT_TRUE(named(year, 9, "秋分の日")) << year;
    }
    EXPECT_FALSE(named(3000, 3, "春分の日"));
    EXPECT_FALSE(named(3000, 9, "秋分の日"));
    // The other holidays go on.
    EXPECT_EQ(name_on(3000, 5, 3), "憲法記念日");
}

TEST(Holidays, NoneBeforeTheLaw) {
    for (int year : {1, 1000, 1868, 1900, 1947}) {
        EXPECT_TRUE(holidays_of_year(year).empty()) << year;
    }
    EXPECT_TRUE(holidays_of_year(0).empty());
    EXPECT_TRUE(holidays_of_year(10000).empty());
}

// Whatever the year, the list is in date order, one name a day, and the two
// kinds of rest day obey their own definitions.
TEST(Holidays, EveryYearKeepsTheRules) {
    for (int year = 1948; year <= 3000; ++year) {
        SCOPED_TRACE(year);
        auto list = holidays_of_year(year);
        auto is_holiday = [&](int month, int day) {
            for (const Holiday& h : list) {
                if (h.month == month && h.day == day) return true;
            }
            return false;
        };
        auto is_national = [&](int month, int day) {
            for (const Holiday& h : list) {
                if (h.month == month && h.day == day)
                    return h.name != "振替休日" && h.name != "国民の休日";
            }
            return false;
        };
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Holiday& h = list[i];
            ASSERT_GE(h.month, 1);
            ASSERT_LE(h.month, 12);
            ASSERT_GE(h.day, 1);
            ASSERT_LE(h.day, days_in_month(year, h.month));
            ASSERT_FALSE(h.name.empty());
            if (i > 0 && h.of_day == 0) {
                ASSERT_LT(std::tuple(list[i - 1].month, list[i - 1].day), std::tuple(h.month, h.day));
            }
            if (h.of_day > 0) {
                // Only two national holidays share a day, the second after the first.
                ASSERT_GT(i, 0u);
                ASSERT_EQ(h.of_day, 1);
                ASSERT_EQ(std::tuple(list[i - 1].month, list[i - 1].day), std::tuple(h.month, h.day));
                ASSERT_EQ(list[i - 1].of_day, 0);
                EXPECT_TRUE(is_national(h.month, h.day));
                EXPECT_NE(h.name, list[i - 1].name);
                EXPECT_EQ(name_on(year, h.month, h.day), list[i - 1].name + "\n" + h.name);
            } else if (i + 1 == list.size() || list[i + 1].of_day == 0) {
                EXPECT_EQ(name_on(year, h.month, h.day), h.name);
            }
            int doy = day_of_year(year, h.month, h.day);
            auto back = [&](int n) {
                // The month and day n days before this holiday, within the year.
                int target = doy - n;
                int m = 1;
                while (target > days_in_month(year, m)) target -= days_in_month(year, m++);
                return std::pair(m, target);
            };
            if (h.name == "振替休日") {
                // The run of national holidays just before it holds a Sunday.
                int n = 1;
                bool found_sunday = false;
                while (doy - n >= 1) {
                    auto [m, d] = back(n);
                    if (!is_national(m, d)) break;
                    if (weekday(year, m, d) == 1) found_sunday = true;
                    ++n;
                }
                EXPECT_TRUE(found_sunday) << h.month << "/" << h.day;
                if (year < 2007) {
                    EXPECT_EQ(weekday(year, back(1).first, back(1).second), 1);
                }
            }
            if (h.name == "国民の休日") {
                EXPECT_NE(weekday(year, h.month, h.day), 1) << h.month << "/" << h.day;
                auto [pm, pd] = back(1);
                int next_doy_month = h.day < days_in_month(year, h.month) ? h.month : h.month + 1;
                int next_day = h.day < days_in_month(year, h.month) ? h.day + 1 : 1;
                EXPECT_TRUE(is_national(pm, pd)) << h.month << "/" << h.day;
                EXPECT_TRUE(is_national(next_doy_month, next_day)) << h.month << "/" << h.day;
            }
        }
        // Every national holiday on a Sunday from 1973 on has its substitute.
        for (const Holiday& h : list) {
            if (!is_national(h.month, h.day) || weekday(year, h.month, h.day) != 1) continue;
            if (std::tuple(year, h.month, h.day) < std::tuple(1973, 4, 12)) continue;
            int month = h.month;
            int day = h.day;
            do {
                if (++day > days_in_month(year, month)) { day = 1; ++month; }
            } while (year >= 2007 && is_national(month, day));
            if (!is_national(month, day)) {
                EXPECT_EQ(name_on(year, month, day), "振替休日") << month << "/" << day;
            }
        }
        EXPECT_TRUE(is_holiday(11, 3));  // one fixed point of every year
    }
}

TEST(Holidays, MonthsHoldTheirOwnHolidays) {
    for (int year : {1989, 2019, 2026}) {
        auto whole = holidays_of_year(year);
        std::size_t total = 0;
        for (int month = 1; month <= 12; ++month) {
            auto part = holidays_of_month(year, month);
            for (const Holiday& h : part) EXPECT_EQ(h.month, month);
            total += part.size();
        }
        EXPECT_EQ(total, whole.size()) << year;
    }
    EXPECT_TRUE(holidays_of_month(2026, 6).empty());
    EXPECT_TRUE(holidays_of_month(2026, 13).empty());
}

TEST(Holidays, NameFromACellCaption) {
    struct Case { const char* text; const char* name; };
    const Case cases[] = {
        {"3", "憲法記念日"}, {"6", "振替休日"}, {"03", "憲法記念日"}, {"7", ""},
        {"", ""},  {" 3", ""}, {"3 ", ""}, {"+3", ""}, {"-3", ""}, {"3.0", ""},
        {"x", ""}, {"MAY", ""}, {"99999999999999999999", ""}, {"0", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holiday_name(holidays_of_year(2026), 5, c.text), c.name) << '"' << c.text << '"';
    }
    EXPECT_EQ(holiday_name(holidays_of_year(2026), 9, "22"), "国民の休日");
    EXPECT_EQ(holiday_name(holidays_of_year(1998), 2, "30"), "");
}

}  // namespace
}  // namespace hinatama
