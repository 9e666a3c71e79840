// hinatama-cal's old calendar: `koyomi`, a line a day, and the solar terms
// and 雑節 that `ics --koyomi` adds to the holidays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hinatama {

// `koyomi [YEAR [LAST_YEAR]]` (args after the command's name); the exit
// status. A refused argument answers nullopt: the caller says the usage.
std::optional<int> koyomi_command(const std::vector<std::string_view>& years);

// Whether the old calendar answers the years; if not, says on standard
// error which years it does.
bool koyomi_years_answered(int from, int to);

// The year's holidays and its solar terms and 雑節 as iCalendar events, in
// date order, a day's holidays first.
std::string ics_year_with_koyomi(int year, std::int64_t stamp_seconds);

// YEAR [LAST_YEAR] of 1 to 9999, the first not after the last; the
// present year when none is given.
std::optional<std::pair<int, int>> koyomi_years(const std::vector<std::string_view>& years);

}  // namespace hinatama
