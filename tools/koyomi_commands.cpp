/*
 * Turns the old calendar's computed years into text, either tab-separated lines on standard output
 * or iCalendar events handed back as one string. For the command, the arguments are parsed first,
 * then the span is held against the years the calendar covers, and only then is each year
 * computed, formatted in memory and written. Badly formed arguments come back as nullopt, while
 * well-formed years out of range give an exit status. The iCalendar path walks the days of one
 * year and the holiday list side by side.
 */
#include "koyomi_commands.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "calendar/holidays.h"
#include "calendar/icalendar.h"
#include "calendar/koyomi.h"
#include "runtime/dates.h"

namespace hinatama {

namespace {

constexpr const char* outside_years = "hinatama-cal: the old calendar is worked out for the years %d to %d only\n";

constexpr int kBadArguments = 2;

std::optional<int> year_number(std::string_view s) {
    // The cap of four digits also bounds v at 9999, so the sum below can't overflow. "0033" reads
    // as 33; "0000" gets through the loop and is refused by the v < 1 test.
    if (s.empty() || s.size() > 4) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < 1) return std::nullopt;
    return v;
}

// One day's line: YYYY-MM-DD, the old date (閏 in a leap month), 六曜, the
// solar term or "-", the 雑節 joined by commas or "-".
std::string day_line(int year, unsigned month, unsigned day, const KoyomiDay& k) {
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u\t%s%d/%d\t", year, month, day, k.old.leap ? "閏" : "",
                  k.old.month, k.old.day);
    std::string line = date;
    line += rokuyo_name(k.rokuyo);
    line += '\t';
    line += k.solar_term == no_solar_term ? std::string_view("-") : solar_term_name(k.solar_term);
    line += '\t';
    const std::vector<std::string_view> names = zassetsu_names(k.zassetsu);
    if (names.empty()) line += '-';
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) line += ',';
        line += names[i];
    }
    line += '\n';
    return line;
}

}  // namespace

std::optional<std::pair<int, int>> koyomi_years(const std::vector<std::string_view>& years) {
    if (years.empty()) {
        const int now = SystemClock{}.today().year;
        return std::pair(now, now);
    }
    if (years.size() > 2) return std::nullopt;
    auto from = year_number(years[0]);
    // A lone year is its own end: "2024" gives 2024 to 2024. If it failed to parse, the nullopt is
    // copied too and refused below.
    auto to = years.size() == 2 ? year_number(years[1]) : from;
    if (!from || !to || *from > *to) return std::nullopt;
    return std::pair(*from, *to);
}

bool koyomi_years_answered(int from, int to) {
    // Two comparisons cover the whole span because koyomi_years has already made sure that from is
    // not after to.
    if (from >= kFirstKoyomiYear && to <= kLastKoyomiYear) return true;
    std::fprintf(stderr, outside_years, kFirstKoyomiYear, kLastKoyomiYear);
    return false;
}

std::optional<int> koyomi_command(const std::vector<std::string_view>& years) {
    auto span = koyomi_years(years);
    if (!span) return std::nullopt;
    // The reason is already on standard error, so this returns a status; nullopt would make the
    // caller add the usage.
    if (!koyomi_years_answered(span->first, span->second)) return kBadArguments;
    using namespace std::chrono;
    // The ferror test ends a long span at the next year once output has failed.
    for (int y = span->first; y <= span->second && std::ferror(stdout) == 0; ++y) {
        const std::optional<KoyomiYear> koyomi = koyomi_of_year(y);
        if (!koyomi) return kBadArguments;
        std::string text;
        // days carries no dates of its own here: its first entry is taken as January 1 and day
        // moves on by one per entry, so neither may skip.
        sys_days day = sys_days(std::chrono::year(y) / January / 1);
        for (const KoyomiDay& k : koyomi->days) {
            const year_month_day date{day};
            text += day_line(y, static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), k);
            day += days(1);
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

std::string ics_year_with_koyomi(int year, std::int64_t stamp_seconds) {
    using namespace std::chrono;
    const std::vector<Holiday> holidays = holidays_of_year(year);
    const std::optional<KoyomiYear> koyomi = koyomi_of_year(year);
    std::string text;
    // Only ever moves forward, so the holidays must be in date order: one that matches no
    // remaining day would hold back those after it.
    std::size_t next_holiday = 0;
    const sys_days first = sys_days(std::chrono::year(year) / January / 1);
    // A year without a koyomi counts 0 days, so the result is empty, holidays included.
    const std::size_t days_in_year = koyomi ? koyomi->days.size() : 0;
    for (std::size_t i = 0; i < days_in_year; ++i) {
        const year_month_day date{first + days(static_cast<int>(i))};
        const int month = static_cast<int>(static_cast<unsigned>(date.month()));
        const int day = static_cast<int>(static_cast<unsigned>(date.day()));
        for (; next_holiday < holidays.size() && holidays[next_holiday].month == month &&
               holidays[next_holiday].day == day;
             ++next_holiday)
            text += ics_event(holidays[next_holiday], stamp_seconds);
        const KoyomiDay& k = koyomi->days[i];
        if (k.solar_term != no_solar_term) {
            // The term's longitude names it: 立春 is -sekki-315.
            // (Appended piece by piece: GCC 12 warns falsely on a sum that
            // starts with a literal.)
            std::string tail = "-sekki-";
            // Terms lie 15 degrees apart: index 21 gives 315, and the remainder keeps the result
            // below 360.
            tail.append(std::to_string((k.solar_term * 15) % 360)).append("@hinatama");
            text += ics_all_day_event(date, tail, solar_term_name(k.solar_term), "二十四節気", stamp_seconds);
        }
        // A day can carry several 雑節, so each set bit becomes its own event. With a single bit
        // passed on, front() is that bit's name.
        for (int bit = 0; bit < zassetsu_count; ++bit) {
            const auto one = static_cast<std::uint16_t>(1u << bit);
            if ((k.zassetsu & one) == 0) continue;
            std::string tail = "-";
            tail.append(zassetsu_key(one)).append("@hinatama");
            text += ics_all_day_event(date, tail, zassetsu_names(one).front(), "雑節", stamp_seconds);
        }
    }
    return text;
}

}  // namespace hinatama
