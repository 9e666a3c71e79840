/*
 * Converts between Western dates and era years from one constant table, which lookup, validation
 * and parsing all share. Era pointers handed out point into that table, so they stay valid for the
 * whole run. Parsing does not apply the era limits; check_era_year does that separately.
 */
#include "calendar/era.h"

#include <array>
#include <charconv>
#include <tuple>

#include "calendar/month.h"

namespace hinatama {

namespace {

// Rows must stay oldest first, because era_of_date keeps the last match. The offset is the first
// year minus one: 平成10 is 10 + 1988 = 1998.
constexpr std::array<Era, 5> kEras{{
    {"明治", "M", 1868, 1, 1, 45, 1867, "明治 0年は存在しません。", "明治は45年までです。"},
    {"大正", "T", 1912, 7, 30, 15, 1911, "大正 0年は存在しません。", "大正は15年までです。"},
    {"昭和", "S", 1926, 12, 25, 64, 1925, "昭和 0年は存在しません。", "昭和は64年までです。"},
    {"平成", "H", 1989, 1, 8, 31, 1988, "平成 0年は存在しません。", "平成は31年までです。"},
    {"令和", "R", 2019, 5, 1, 0, 2018, "令和 0年は存在しません。", ""},
}};

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A run of decimal digits, leading zeros allowed; nullopt when it is not one
// or too long to be any date's number.
std::optional<int> read_digits(std::string_view s) {
    if (!all_digits(s)) return std::nullopt;
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    // Zeros are stripped first, so long padding is harmless. Nine digits at most fit an int, so
    // from_chars cannot overflow.
    if (s.size() > 9) return std::nullopt;
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

// Tuples compare year, then month, then day, and the latest era already begun wins: 1989-01-07 is
// 昭和64, 1989-01-08 is 平成1.
std::optional<EraYear> era_of_date(int year, int month, int day) {
    auto date = std::tie(year, month, day);
    const Era* found = nullptr;
    for (const Era& e : kEras) {
        if (std::tie(e.first_year, e.first_month, e.first_day) <= date) found = &e;
    }
    if (!found) return std::nullopt;
    return EraYear{found, year - found->first_year + 1};
}

const Era* find_era(std::string_view name_or_initial) {
    for (const Era& e : kEras) {
        if (name_or_initial == e.name || name_or_initial == e.initial) return &e;
    }
    return nullptr;
}

std::optional<std::string> check_era_year(std::string_view era_text, int era_year) {
    // Only the full era names are checked; 西暦 and any other text pass.
    const Era* e = nullptr;
    for (const Era& candidate : kEras) {
        if (era_text == candidate.name) e = &candidate;
    }
    if (!e) return std::nullopt;
    if (era_year == 0) return std::string(e->year0_message);
    // Only the year number is compared, so 昭和64 passes whatever the month. A last_year of 0 skips
    // the limit.
    if (e->last_year > 0 && era_year > e->last_year) return std::string(e->limit_message);
    return std::nullopt;
}

std::optional<Ymd> read_era_date(std::string_view text) {
    auto slash1 = text.find('/');
    if (slash1 == std::string_view::npos) return std::nullopt;
    auto slash2 = text.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos) return std::nullopt;
    std::string_view year_part = text.substr(0, slash1);
    std::string_view month_part = text.substr(slash1 + 1, slash2 - slash1 - 1);
    // A third slash lands in the day part, where read_digits rejects it.
    std::string_view day_part = text.substr(slash2 + 1);

    std::optional<int> year;
    for (const Era& e : kEras) {
        for (std::string_view prefix : {e.name, e.initial}) {
            if (!year && year_part.starts_with(prefix)) {
                auto era_year = read_digits(year_part.substr(prefix.size()));
                // Once an era prefix matches, bad digits fail the whole text; it is not retried as
                // a Western year.
                if (!era_year) return std::nullopt;
                year = *era_year + e.offset;
            }
        }
    }
    if (!year) {
        // The two-digit rule below looks at the text's length, not its value: "05" becomes 2005,
        // while "005" stays year 5.
        year = read_digits(year_part);
        if (!year) return std::nullopt;
        // Short years as the platform's date service reads them.
        if (year_part.size() <= 2) year = *year < 30 ? 2000 + *year : 1900 + *year;
    }

    auto month = read_digits(month_part);
    auto day = read_digits(day_part);
    if (!month || !day || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    // The month is already known to be 1 to 12 here. For example, H11/2/30 gives 1999-02-28.
    int last = days_in_month(*year, *month);
    return Ymd{*year, *month, *day > last ? last : *day};
}

}  // namespace hinatama
