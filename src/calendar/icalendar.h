// The holidays as an iCalendar file (RFC 5545) that other calendar programs
// import: one all-day event per holiday. Text only; the caller writes it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/holidays.h"

namespace hinatama {

// The lines before the first event and after the last one; name is the
// calendar's name, in the user's language.
std::string ics_begin(std::string_view name);
std::string ics_end();

// One holiday as a VEVENT. stamp_seconds (seconds since 1970-01-01 UTC) is
// the DTSTAMP, the moment the file was made.
std::string ics_event(const Holiday& holiday, std::int64_t stamp_seconds);

// An all-day event on day: its UID is the day's date (20260320) followed
// by uid_tail, so the same event keeps it from one export to the next.
std::string ics_all_day_event(const std::chrono::year_month_day& day, std::string_view uid_tail,
                              std::string_view summary, std::string_view category, std::int64_t stamp_seconds);

// One content line as the file holds it: folded so that no line is longer
// than 75 octets, never inside a UTF-8 sequence, each line ending in CRLF.
std::string ics_line(std::string_view content);

// A TEXT value with its backslashes, semicolons, commas and newlines escaped.
std::string ics_text(std::string_view text);

// The latest stamp that is a date of four-digit years (9999-12-31 23:59:59 UTC).
constexpr std::int64_t kLastIcsStamp = 253402300799;

}  // namespace hinatama
