#include "calendar/holidays.h"

#include <array>
#include <charconv>
#include <chrono>
#include <tuple>

#include "calendar/equinox.h"
#include "calendar/month.h"

namespace hinatama {

namespace {

// How the law fixes a holiday's day in a year.
enum class Rule {
    Fixed,            // a month and a day
    NthMonday,        // the n-th Monday of a month (the "Happy Monday" amendments)
    VernalEquinox,    // 春分日, in March
    AutumnalEquinox,  // 秋分日, in September
};

struct When {
    Rule rule;
    int month;
    int n;  // the day of the month for Fixed, the n-th Monday for NthMonday
};

constexpr When on(int month, int day) { return {Rule::Fixed, month, day}; }
constexpr When monday(int n, int month) { return {Rule::NthMonday, month, n}; }
constexpr When vernal_equinox{Rule::VernalEquinox, 3, 0};
constexpr When autumnal_equinox{Rule::AutumnalEquinox, 9, 0};

constexpr int kOpen = 9999;

struct Entry {
    std::string_view name;
    When when;
    int from;  // first year the entry is in force
    int to;    // last year the entry is in force
};

// The national holidays, each period of each holiday one row, as the law
// and its amendments put them. The special years 2020 and 2021 moved three
// holidays around the Tokyo games; the one-off rows are the single-day laws.
constexpr Entry kNationalHolidays[] = {
    {"元日", on(1, 1), 1949, kOpen},
    {"成人の日", on(1, 15), 1949, 1999},
    {"成人の日", monday(2, 1), 2000, kOpen},
    {"建国記念の日", on(2, 11), 1967, kOpen},
    {"天皇誕生日", on(4, 29), 1949, 1988},
    {"天皇誕生日", on(12, 23), 1989, 2018},
    {"天皇誕生日", on(2, 23), 2020, kOpen},
    {"春分の日", vernal_equinox, 1949, kOpen},
    {"みどりの日", on(4, 29), 1989, 2006},
    {"みどりの日", on(5, 4), 2007, kOpen},
    {"昭和の日", on(4, 29), 2007, kOpen},
    {"憲法記念日", on(5, 3), 1949, kOpen},
    {"こどもの日", on(5, 5), 1949, kOpen},
    {"海の日", on(7, 20), 1996, 2002},
    {"海の日", monday(3, 7), 2003, 2019},
    {"海の日", on(7, 23), 2020, 2020},
    {"海の日", on(7, 22), 2021, 2021},
    {"海の日", monday(3, 7), 2022, kOpen},
    {"山の日", on(8, 11), 2016, 2019},
    {"山の日", on(8, 10), 2020, 2020},
    {"山の日", on(8, 8), 2021, 2021},
    {"山の日", on(8, 11), 2022, kOpen},
    {"敬老の日", on(9, 15), 1966, 2002},
    {"敬老の日", monday(3, 9), 2003, kOpen},
    {"秋分の日", autumnal_equinox, 1948, kOpen},
    {"体育の日", on(10, 10), 1966, 1999},
    {"体育の日", monday(2, 10), 2000, 2019},
    {"スポーツの日", on(7, 24), 2020, 2020},
    {"スポーツの日", on(7, 23), 2021, 2021},
    {"スポーツの日", monday(2, 10), 2022, kOpen},
    {"文化の日", on(11, 3), 1948, kOpen},
    {"勤労感謝の日", on(11, 23), 1948, kOpen},
    {"皇太子明仁親王の結婚の儀", on(4, 10), 1959, 1959},
    {"昭和天皇の大喪の礼", on(2, 24), 1989, 1989},
    {"即位礼正殿の儀", on(11, 12), 1990, 1990},
    {"皇太子徳仁親王の結婚の儀", on(6, 9), 1993, 1993},
    {"天皇の即位の日", on(5, 1), 2019, 2019},
    {"即位礼正殿の儀", on(10, 22), 2019, 2019},
};

constexpr std::string_view kSubstituteName = "振替休日";
constexpr std::string_view kCitizensName = "国民の休日";

// Days on which the law and its two added kinds of rest day take effect.
constexpr std::tuple<int, int, int> kLawStart{1948, 7, 20};
constexpr std::tuple<int, int, int> kSubstituteStart{1973, 4, 12};
constexpr int kSubstituteChainYear = 2007;  // from then on a run of holidays is skipped
constexpr std::tuple<int, int, int> kCitizensStart{1985, 12, 27};

// The day of the equinox in Japan Standard Time, as the law fixes it.
std::optional<int> equinox_day(int year, Equinox which) {
    auto time = equinox_time(year, which);
    if (!time) return std::nullopt;
    return static_cast<int>(static_cast<unsigned>(time->day.day()));
}

// The day of the month the rule gives in the year, if any.
std::optional<int> day_in_year(const When& when, int year) {
    switch (when.rule) {
        case Rule::Fixed:
            return when.n;
        case Rule::NthMonday: {
            constexpr int kMonday = 2;  // 1 = Sunday
            int first = 1 + (kMonday - first_weekday(year, when.month) + 7) % 7;
            return first + 7 * (when.n - 1);
        }
        case Rule::VernalEquinox:
            return equinox_day(year, Equinox::March);
        case Rule::AutumnalEquinox:
            return equinox_day(year, Equinox::September);
    }
    return std::nullopt;
}

// A year's days by day of the year (1..366), each with its holiday name or
// empty, plus the conversions between that index and month and day.
class YearDays {
public:
    explicit YearDays(int year)
        : year_(year), first_(std::chrono::year(year) / 1 / 1),
          length_(is_leap_year(year) ? 366 : 365) {}

    int length() const { return length_; }
    int index(int month, int day) const { return day_of_year(year_, month, day); }
    std::chrono::year_month_day date(int i) const {
        return std::chrono::year_month_day(first_ + std::chrono::days(i - 1));
    }
    bool on_or_after(int i, const std::tuple<int, int, int>& start) const {
        auto d = date(i);
        return std::tuple(year_, static_cast<int>(static_cast<unsigned>(d.month())),
                          static_cast<int>(static_cast<unsigned>(d.day()))) >= start;
    }
    bool sunday(int i) const {
        return std::chrono::weekday(std::chrono::sys_days(date(i))) == std::chrono::Sunday;
    }
    bool inside(int i) const { return i >= 1 && i <= length_; }

private:
    int year_;
    std::chrono::sys_days first_;
    int length_;
};

}  // namespace

std::vector<Holiday> holidays_of_year(int year) {
    if (year < 1 || year > 9999) return {};
    YearDays days(year);
    // Two holidays can meet on one day: the equinox drifts earlier over the
    // centuries and meets the third Monday of September (2876-09-21).
    std::array<std::array<std::string_view, 2>, 367> national{};
    std::array<std::string_view, 367> rest{};  // substitute and citizens' holidays

    for (const Entry& e : kNationalHolidays) {
        if (year < e.from || year > e.to) continue;
        auto day = day_in_year(e.when, year);
        if (!day || *day < 1 || *day > days_in_month(year, e.when.month)) continue;
        int i = days.index(e.when.month, *day);
        if (!days.on_or_after(i, kLawStart)) continue;
        auto& names = national[i];
        if (names[0].empty()) {
            names[0] = e.name;
        } else if (names[1].empty() && names[0] != e.name) {
            names[1] = e.name;
        }
    }
    auto is_national = [&](int i) { return days.inside(i) && !national[i][0].empty(); };

    // A national holiday on a Sunday makes the first following day that is
    // no national holiday a substitute. Until 2006 only the very next day
    // could be one, and only when it was no holiday itself.
    // Year ends need no care: no holiday falls on 31 December, and none of
    // the year's last holidays can reach past it.
    for (int i = 1; i <= days.length(); ++i) {
        if (!is_national(i) || !days.sunday(i) || !days.on_or_after(i, kSubstituteStart)) continue;
        int next = i + 1;
        if (year >= kSubstituteChainYear) {
            while (is_national(next)) ++next;
        }
        if (days.inside(next) && !is_national(next)) rest[next] = kSubstituteName;
    }

    // A weekday held between two national holidays is a rest day too.
    for (int i = 2; i < days.length(); ++i) {
        if (!is_national(i - 1) || !is_national(i + 1)) continue;
        if (is_national(i) || !rest[i].empty() || days.sunday(i)) continue;
        if (days.on_or_after(i, kCitizensStart)) rest[i] = kCitizensName;
    }

    std::vector<Holiday> out;
    for (int i = 1; i <= days.length(); ++i) {
        auto d = days.date(i);
        const int month = static_cast<int>(static_cast<unsigned>(d.month()));
        const int day = static_cast<int>(static_cast<unsigned>(d.day()));
        if (!national[i][0].empty()) {
            for (int k = 0; k < 2 && !national[i][k].empty(); ++k) {
                out.push_back({year, month, day, std::string(national[i][k]), k});
            }
        } else if (!rest[i].empty()) {
            out.push_back({year, month, day, std::string(rest[i])});
        }
    }
    return out;
}

std::vector<Holiday> holidays_of_month(int year, int month) {
    std::vector<Holiday> out;
    for (Holiday& h : holidays_of_year(year)) {
        if (h.month == month) out.push_back(std::move(h));
    }
    return out;
}

namespace {

std::string names_of_day(const std::vector<Holiday>& holidays, int month, int day) {
    std::string names;
    for (const Holiday& h : holidays) {
        if (h.month != month || h.day != day) continue;
        if (!names.empty()) names += '\n';
        names += h.name;
    }
    return names;
}

}  // namespace

std::string holiday_name(const std::vector<Holiday>& year_holidays, int month, std::string_view day_text) {
    if (day_text.empty() || day_text.size() > 9) return {};
    for (char c : day_text) {
        if (c < '0' || c > '9') return {};
    }
    int day = 0;
    std::from_chars(day_text.data(), day_text.data() + day_text.size(), day);
    return names_of_day(year_holidays, month, day);
}

}  // namespace hinatama
