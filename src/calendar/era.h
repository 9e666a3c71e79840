// The Japanese eras since 1868 and the operations the jump dialog and the
// month titles need. Pure logic: no clock, no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hinatama {

struct Ymd {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const Ymd&, const Ymd&) = default;
};

struct Era {
    std::string_view name;        // 明治 ...
    std::string_view initial;     // M ...
    int first_year;               // Western year of era year 1
    int first_month;              // first day of the era
    int first_day;
    int last_year;                // last era year, 0 = open-ended
    int offset;                   // Western year = era year + offset
    std::string_view year0_message;
    std::string_view limit_message;  // empty when the era has no limit
};

struct EraYear {
    const Era* era = nullptr;
    int year = 0;  // era year, 1 or more
};

// The era of a Western date; nullopt before 1 January 1868.
std::optional<EraYear> era_of_date(int year, int month, int day);

// Era by its full name or its initial; nullptr when unknown.
const Era* find_era(std::string_view name_or_initial);

// The refusal message for an era year the user entered, or nullopt when it
// is acceptable. 西暦 and unknown texts are never refused.
std::optional<std::string> check_era_year(std::string_view era_text, int era_year);

// Reads "平成10/3/13", "H10/3/13" or "1998/3/13". A day its month lacks
// becomes the month's last day; a Western year of one or two digits is
// 2000-2029 (0-29) or 1930-1999 (30-99). nullopt when the text is not of
// these forms or the month is outside 1..12.
std::optional<Ymd> read_era_date(std::string_view text);

}  // namespace hinatama
