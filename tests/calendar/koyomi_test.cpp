/*
 * Checks the old Japanese calendar two ways: against a reference text file covering a long span of
 * years, and against dates and names written out in the tests. The file is parsed once, on first
 * use, into a constant table that two tests share: one walks the days of the supported years, the
 * other compares the instants of new moons and solar terms. Both sides count time in days since 1
 * January 1970, Japan time, so the floor of an instant is its calendar day. The remaining tests
 * need no reference file and look at single years, days or instants.
 */
#include "calendar/koyomi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/equinox.h"

namespace hinatama {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Days since 1 January 1970, negative before it: 1970-01-01 gives 0, 2000-01-01 gives 10957.
long day_number(int y, int m, int d) {
    return sys_days(std::chrono::year(y) / static_cast<unsigned>(m) / static_cast<unsigned>(d)).time_since_epoch().count();
}

// Reads fixed columns, year at 0, month at 5, day at 8, as in 2033-12-22. The separators are
// skipped unchecked; a field that doesn't start with a number makes stoi throw.
long parse_date(const std::string& text) {
    return day_number(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)));
}

// The day number plus the time as a fraction of a day, so 12:00:00 adds 0.5. No time zone is
// applied: the file's clock time is kept as it stands.
double parse_instant(const std::string& date, const std::string& time) {
    return static_cast<double>(parse_date(date)) +
           (std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 + std::stoi(time.substr(6, 2))) /
               86400.0;
}

// The inverse of day_number, for failure messages.
std::string iso(long day) {
    const year_month_day d{sys_days(std::chrono::days(day))};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

// Month/day with an L before a leap month, such as L11/1. Must stay spelled as in the file's A
// lines, since the result is looked up among them as text.
std::string old_text(const OldDate& o) {
    return (o.leap ? "L" : "") + std::to_string(o.month) + "/" + std::to_string(o.day);
}

// koyomi_reference.txt, written by koyomi_reference.py from PyEphem.
struct Reference {
    struct Instant {
        double jst;
        bool doubt;
    };
    std::vector<std::pair<Instant, OldDate>> months;      // each month's first day (its day 1)
    std::map<long, std::pair<int, bool>> term_days;       // day -> (term index, in doubt)
    std::vector<std::pair<Instant, int>> terms;           // instant, degrees
    std::map<long, std::set<std::string>> zassetsu;       // day -> keys
    std::set<std::string> doubtful_zassetsu;              // "day key"
    std::map<long, std::set<std::string>> alternatives;   // day -> also-accepted old dates
    // Counts the marks on months and terms only; those on 雑節 go into doubtful_zassetsu instead.
    int doubtful = 0;
};

// The static is filled by a lambda that runs once. The check on the stream is an EXPECT because an
// ASSERT returns without a value, which a lambda returning a Reference can't do.
const Reference& reference() {
    static const Reference r = [] {
        Reference r;
        std::ifstream in(HINATAMA_KOYOMI_REFERENCE);
        EXPECT_TRUE(in) << HINATAMA_KOYOMI_REFERENCE;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string kind, date, a, b;
            // M and T lines fill all four fields (kind, date, time, value). Z and A lines have
            // their value in the third, so b may stay empty there.
            fields >> kind >> date >> a >> b;
            // Cuts a trailing ? from the field, counts it and reports whether it was there.
            auto doubt_of = [&r](std::string& s) {
                const bool doubt = !s.empty() && s.back() == '?';
                if (doubt) {
                    s.pop_back();
                    ++r.doubtful;
                }
                return doubt;
            };
            if (kind == "M") {
                const bool doubt = doubt_of(b);
                OldDate o{0, 1, b[0] == 'L'};
                // The L has to be cut off before stoi: L5 gives month 5 with leap set, 5 gives the
                // ordinary month.
                o.month = std::stoi(o.leap ? b.substr(1) : b);
                r.months.push_back({{parse_instant(date, a), doubt}, o});
            } else if (kind == "T") {
                const bool doubt = doubt_of(b);
                const int degrees = std::stoi(b);
                r.terms.push_back({{parse_instant(date, a), doubt}, degrees});
                // Index 0 is longitude 0 and each step is 15 degrees: 315 / 15 = 21, 立春. The
                // remainder brings 360 back to 0.
                r.term_days[parse_date(date)] = {(degrees / 15) % 24, doubt};
            } else if (kind == "Z") {
                const bool doubt = !a.empty() && a.back() == '?';
                // The key is later compared whole with zassetsu_key's text, so a ? left on it
                // would never match.
                if (doubt) a.pop_back();
                r.zassetsu[parse_date(date)].insert(a);
                if (doubt) r.doubtful_zassetsu.insert(std::to_string(parse_date(date)) + " " + a);
            } else if (kind == "A") {
                r.alternatives[parse_date(date)].insert(a);
            }
        }
        return r;
    }();
    return r;
}

// Turns the bit mask into the set of key texts the reference uses, so that matched keys can be
// erased one at a time.
std::set<std::string> zassetsu_keys(std::uint16_t bits) {
    std::set<std::string> keys;
    for (int i = 0; i < zassetsu_count; ++i)
        if (bits & (1u << i)) keys.insert(std::string(zassetsu_key(static_cast<std::uint16_t>(1u << i))));
    return keys;
}

// Every day of 1900-2100: its old date and 六曜 as the reference has them,
// or as an instant in doubt would make them; its solar term and 雑節 on the
// reference's day, or the day beside it where that instant is in doubt.
TEST(Koyomi, EveryDayAsTheReference) {
    const Reference& r = reference();
    // Guards against a truncated file: 201 years hold about 2,486 lunar months, and exactly 24
    // terms a year.
    ASSERT_GT(r.months.size(), 2400u);
    ASSERT_EQ(r.terms.size(), 24u * (kLastKoyomiYear - kFirstKoyomiYear + 1));

    // Kept across the years and only moved forward, so the months must be in date order and the
    // first must begin no later than the first day checked.
    std::size_t month = 0;
    int differing = 0;
    std::map<long, int> our_terms;
    std::map<long, std::set<std::string>> our_zassetsu;
    for (int y = kFirstKoyomiYear; y <= kLastKoyomiYear; ++y) {
        auto year = koyomi_of_year(y);
        ASSERT_TRUE(year) << y;
        const long first = day_number(y, 1, 1);
        ASSERT_EQ(year->days.size(), static_cast<std::size_t>(day_number(y, 12, 31) - first + 1));
        for (std::size_t i = 0; i < year->days.size(); ++i) {
            const long d = first + static_cast<long>(i);
            while (month + 1 < r.months.size() && std::floor(r.months[month + 1].first.jst) <= d) ++month;
            OldDate expected = r.months[month].second;
            // The distance from the month's first day, plus one: the day of the new moon itself is
            // day 1.
            expected.day = static_cast<int>(d - static_cast<long>(std::floor(r.months[month].first.jst))) + 1;
            const KoyomiDay& ours = year->days[i];
            const auto also = r.alternatives.find(d);
            const bool accepted = ours.old == expected ||
                                  (also != r.alternatives.end() && also->second.count(old_text(ours.old)) > 0);
            // Every mismatch is counted but only the first ten are printed; the total is checked
            // after the loop.
            if (!accepted && ++differing <= 10) {
                ADD_FAILURE() << iso(d) << ": " << old_text(ours.old)
                              << ", the reference " << old_text(expected);
            }
            // Taken from our own old date, so it holds even where the reference is in doubt. 1/1
            // gives 2, 先勝; a leap month counts with its plain number.
            EXPECT_EQ(ours.rokuyo, (ours.old.month + ours.old.day) % 6);
            if (ours.solar_term != no_solar_term) our_terms[d] = ours.solar_term;
            if (ours.zassetsu != 0) our_zassetsu[d] = zassetsu_keys(ours.zassetsu);
        }
    }
    EXPECT_EQ(differing, 0);

    // The terms: each on its day, or beside it when in doubt.
    for (const auto& [day, term] : r.term_days) {
        const auto [index, doubt] = term;
        auto found = our_terms.find(day);
        // A neighbouring day is tried only for a term in doubt with none on its own day, and must
        // carry the same index.
        if (found == our_terms.end() && doubt) {
            for (long other : {day - 1, day + 1}) {
                auto f = our_terms.find(other);
                if (f != our_terms.end() && f->second == index) found = f;
            }
        }
        ASSERT_NE(found, our_terms.end()) << iso(day) << " " << index;
        EXPECT_EQ(found->second, index);
        // Matched terms are removed, so whatever is left at the end is a term the reference
        // doesn't have.
        our_terms.erase(found);
    }
    EXPECT_TRUE(our_terms.empty()) << our_terms.size() << " terms more than the reference's";

    for (const auto& [day, keys] : r.zassetsu) {
        for (const std::string& key : keys) {
            const bool doubt = r.doubtful_zassetsu.count(std::to_string(day) + " " + key) > 0;
            bool found = false;
            // The reference's own day is tried first, then its neighbours. Once found, the search
            // erases nothing more, so a second copy on a neighbouring day stays behind and fails
            // the check below.
            for (long d : doubt ? std::vector<long>{day, day - 1, day + 1} : std::vector<long>{day}) {
                auto f = our_zassetsu.find(d);
                if (!found && f != our_zassetsu.end() && f->second.erase(key) > 0) found = true;
            }
            EXPECT_TRUE(found) << iso(day) << " " << key;
        }
    }
    for (const auto& [day, keys] : our_zassetsu)
        EXPECT_TRUE(keys.empty()) << iso(day) << " " << *keys.begin();
}

// The instants themselves: each new moon and term of the calendar's own
// series within seconds of the reference's. The figures are printed for
// whoever compares the two.
TEST(Koyomi, InstantsWithinSecondsOfTheReference) {
    const Reference& r = reference();
    double moon_max = 0, moon_sum = 0;
    // Only the first lunation is looked up; after that k goes up by one per month, so a month
    // missing from the file would shift all later comparisons.
    long k = lunation_on_or_before(static_cast<long>(std::floor(r.months.front().first.jst)));
    for (const auto& [instant, old] : r.months) {
        (void)old;
        const double ours = new_moon_jst(k++);
        if (!instant.doubt) {
            // The day matters more than the seconds here, since it decides where a month begins.
            // An instant in doubt may fall on either side of midnight.
            ASSERT_EQ(std::floor(ours), std::floor(instant.jst)) << "lunation " << k - 1;
        }
        const double seconds = std::abs(ours - instant.jst) * 86400;
        moon_max = std::max(moon_max, seconds);
        moon_sum += seconds;
    }
    double term_max = 0, term_sum = 0;
    for (const auto& [instant, degrees] : r.terms) {
        // The sun passes each longitude every year, so the degrees alone wouldn't tell which
        // crossing is meant.
        const double ours = solar_longitude_jst(degrees, instant.jst);
        const double seconds = std::abs(ours - instant.jst) * 86400;
        term_max = std::max(term_max, seconds);
        term_sum += seconds;
    }
    std::cout << "new moons: " << r.months.size() << ", differing at most " << moon_max << " s, on average "
              << moon_sum / r.months.size() << " s\n"
              << "solar terms: " << r.terms.size() << ", differing at most " << term_max << " s, on average "
              << term_sum / r.terms.size() << " s\n"
              << "instants in doubt: " << r.doubtful << "\n";
    // The series are good to some seconds (Meeus: under 20 s for the new
    // moons); the reference rounds to the second.
    EXPECT_LT(moon_max, 40.0);
    EXPECT_LT(term_max, 40.0);
    // The averages catch a steady offset of, say, 20 seconds, which the limit on the maximum would
    // let through.
    EXPECT_LT(moon_sum / r.months.size(), 10.0);
    EXPECT_LT(term_sum / r.terms.size(), 10.0);
}

// Meeus' example 49.a: the new moon of February 1977 at JDE 2443192.65118.
TEST(Koyomi, MeeusExample) {
    const double jde = 2443192.65118;
    // From dynamical time to universal time by delta T, then to days since 1970 (Julian date
    // 2440587.5), then nine hours on to Japan time. The result is about 2605.526, on 18 February
    // 1977.
    const double expected = jde - delta_t_seconds(1977.13) / 86400 - 2440587.5 + 9.0 / 24;
    EXPECT_NEAR(new_moon_jst(-283), expected, 1.0 / 86400);
}

// The leap months of the years around the present, 2033's 閏11月 among
// them (the 11th month holds the solstice, so the months without a principal
// term in August and December: only December's is the leap month).
TEST(Koyomi, LeapMonths) {
    // Year to number of its leap month; a year not listed must have none.
    const std::map<int, int> leap = {{2012, 3}, {2014, 9}, {2017, 5}, {2020, 4}, {2023, 2},
                                     {2025, 6}, {2028, 5}, {2031, 3}, {2033, 11}, {2036, 6}, {2039, 5}};
    for (int y = 2010; y <= 2040; ++y) {
        SCOPED_TRACE(y);
        auto year = koyomi_of_year(y);
        ASSERT_TRUE(year);
        std::set<int> found;
        for (const KoyomiDay& d : year->days)
            if (d.old.leap && d.old.day == 1) found.insert(d.old.month);
        // Only first days were collected, so a leap month counts for the year it begins in: 2034
        // opens inside 閏11月 yet must yield none.
        auto expected = leap.find(y);
        EXPECT_EQ(found, expected == leap.end() ? std::set<int>{} : std::set<int>{expected->second});
    }
    // 閏11月 2033 begins on 22 December; 1 January 2034 is still in it.
    auto y2033 = koyomi_of_year(2033);
    EXPECT_EQ(koyomi_day(*y2033, 12, 22)->old, (OldDate{11, 1, true}));
    EXPECT_EQ(koyomi_day(*y2033, 11, 22)->old, (OldDate{11, 1, false}));
    // 22 December is day 1, so 31 December is day 10 and 1 January day 11.
    EXPECT_EQ(koyomi_day(*koyomi_of_year(2034), 1, 1)->old, (OldDate{11, 11, true}));
}

// 旧正月: the day of the old calendar's 1/1 in some years.
TEST(Koyomi, OldNewYear) {
    struct Case {
        int year, month, day;
    };
    const Case cases[] = {{1900, 1, 31}, {1960, 1, 28}, {1998, 1, 28}, {2000, 2, 5},  {2020, 1, 25},
                          {2023, 1, 22}, {2024, 2, 10}, {2025, 1, 29}, {2026, 2, 17}, {2027, 2, 7},
                          {2033, 1, 31}, {2034, 2, 19}, {2100, 2, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        auto year = koyomi_of_year(c.year);
        ASSERT_TRUE(year);
        int found = 0;
        for (int m = 1; m <= 2; ++m) {
            for (int d = 1; d <= 31; ++d) {
                const KoyomiDay* k = koyomi_day(*year, m, d);
                // Month and day packed in one number, 17 February as 217; 0 means no 1/1 was
                // found. The null check is needed for 30 and 31 February.
                if (k && k->old == OldDate{1, 1, false}) found = m * 100 + d;
            }
        }
        EXPECT_EQ(found, c.month * 100 + c.day);
    }
}

TEST(Koyomi, PopupText) {
    auto y1998 = koyomi_of_year(1998);
    ASSERT_TRUE(y1998);
    // The 六曜 follows from the old date: 2 + 18 = 20, remainder 2 by 6, 先勝. The 21st gives 2 + 23 =
    // 25, remainder 1, 赤口.
    EXPECT_EQ(koyomi_text(*koyomi_day(*y1998, 3, 16)), "旧2月18日 先勝");
    EXPECT_EQ(koyomi_text(*koyomi_day(*y1998, 3, 21)), "旧2月23日 赤口　春分");
    EXPECT_EQ(koyomi_text(*koyomi_day(*y1998, 3, 18)), "旧2月20日 先負　彼岸入り");
    EXPECT_EQ(koyomi_text(*koyomi_day(*y1998, 7, 2)), "旧閏5月9日 先勝　半夏生");
    // 旧1月1日 is always 先勝, a month's first day 先勝 to 大安 in turn.
    EXPECT_EQ(rokuyo_name(koyomi_day(*y1998, 1, 28)->rokuyo), "先勝");
    EXPECT_EQ(rokuyo_name(0), "大安");
    EXPECT_EQ(rokuyo_name(5), "仏滅");
    // One past the last index gives an empty name, here and for the terms at 24.
    EXPECT_EQ(rokuyo_name(6), "");
    EXPECT_EQ(solar_term_name(21), "立春");
    EXPECT_EQ(solar_term_name(24), "");
    EXPECT_EQ(zassetsu_names(setsubun | doyo_iri), (std::vector<std::string_view>{"節分", "土用入り"}));
}

// The 雑節 of 2025 as they were published.
TEST(Koyomi, Zassetsu2025) {
    auto year = koyomi_of_year(2025);
    ASSERT_TRUE(year);
    struct Case {
        int month, day;
        Zassetsu which;
    };
    const Case cases[] = {{1, 17, doyo_iri},       {2, 2, setsubun},        {3, 17, higan_iri},
                          {3, 23, higan_ake},      {4, 17, doyo_iri},       {5, 1, hachijuhachiya},
                          {6, 11, nyubai},         {7, 1, hangesho},        {7, 19, doyo_iri},
                          {8, 31, nihyaku_toka},   {9, 10, nihyaku_hatsuka}, {9, 20, higan_iri},
                          {9, 26, higan_ake},      {10, 20, doyo_iri}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day));
        // Compares the whole mask, so a second 雑節 on the same day would fail too.
        EXPECT_EQ(koyomi_day(*year, c.month, c.day)->zassetsu, c.which);
    }
}

TEST(Koyomi, OnlyWithinTheYearsAnswered) {
    EXPECT_FALSE(koyomi_of_year(kFirstKoyomiYear - 1));
    EXPECT_FALSE(koyomi_of_year(kLastKoyomiYear + 1));
    auto year = koyomi_of_year(2024);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->days.size(), 366u);
    EXPECT_NE(koyomi_day(*year, 2, 29), nullptr);
    // A date that doesn't exist gives null and doesn't run on into the next month or year.
    EXPECT_EQ(koyomi_day(*year, 2, 30), nullptr);
    EXPECT_EQ(koyomi_day(*year, 13, 1), nullptr);
    EXPECT_EQ(koyomi_day(*year, 0, 1), nullptr);
}

}  // namespace
}  // namespace hinatama
