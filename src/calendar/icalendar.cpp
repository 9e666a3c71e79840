#include "calendar/icalendar.h"

#include <chrono>
#include <cstdio>

namespace hinatama {

namespace {

constexpr std::size_t kLineOctets = 75;  // RFC 5545 3.1, CRLF not counted

std::string digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

std::string basic_date(const std::chrono::year_month_day& d) {
    return digits(static_cast<int>(d.year()), 4) + digits(static_cast<int>(static_cast<unsigned>(d.month())), 2) +
           digits(static_cast<int>(static_cast<unsigned>(d.day())), 2);
}

// A UTC date-time in the form 19980313T141500Z.
std::string utc_stamp(std::int64_t seconds) {
    using namespace std::chrono;
    if (seconds < 0) seconds = 0;
    if (seconds > kLastIcsStamp) seconds = kLastIcsStamp;
    sys_seconds t{std::chrono::seconds(seconds)};
    sys_days day = floor<days>(t);
    hh_mm_ss time{t - day};
    return basic_date(year_month_day(day)) + "T" + digits(static_cast<int>(time.hours().count()), 2) +
           digits(static_cast<int>(time.minutes().count()), 2) +
           digits(static_cast<int>(time.seconds().count()), 2) + "Z";
}

// Substitute and citizens' holidays are the rest days (休日) the law adds;
// the others, the one-off days of state among them as in the Cabinet
// Office's list, are counted as national holidays (祝日).
std::string_view category(const Holiday& h) {
    return h.name == "振替休日" || h.name == "国民の休日" ? "休日" : "祝日";
}

}  // namespace

std::string ics_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            case '\n': out += "\\n"; break;
            case '\r': break;
            default: out += c;
        }
    }
    return out;
}

std::string ics_line(std::string_view content) {
    std::string out;
    std::size_t room = kLineOctets;  // a continuation's leading space takes one
    while (content.size() > room) {
        std::size_t cut = room;
        // Back up to the start of a UTF-8 sequence: never cut before a
        // continuation octet (10xxxxxx).
        while (cut > 0 && (static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80) --cut;
        if (cut == 0) cut = room;  // not UTF-8 at all: cut where the room ends
        out.append(content.substr(0, cut));
        out += "\r\n ";
        content.remove_prefix(cut);
        room = kLineOctets - 1;
    }
    out.append(content);
    out += "\r\n";
    return out;
}

std::string ics_begin(std::string_view name) {
    // NAME (RFC 7986) and the older X-WR-CALNAME, which clients still read,
    // so that an import is not named after its file.
    const std::string text = ics_text(name);
    return ics_line("BEGIN:VCALENDAR") + ics_line("VERSION:2.0") +
           ics_line("PRODID:-//hinatama//hinatama-cal holidays//JA") + ics_line("CALSCALE:GREGORIAN") +
           ics_line("NAME:" + text) + ics_line("X-WR-CALNAME:" + text);
}

std::string ics_end() { return ics_line("END:VCALENDAR"); }

std::string ics_all_day_event(const std::chrono::year_month_day& day, std::string_view uid_tail,
                              std::string_view summary, std::string_view category, std::int64_t stamp_seconds) {
    using namespace std::chrono;
    year_month_day next{sys_days(day) + days(1)};
    std::string date = basic_date(day);
    // (Appended piece by piece: GCC 12 warns falsely on a sum that starts
    // with a literal.)
    std::string uid = date;
    uid.append(uid_tail);
    return ics_line("BEGIN:VEVENT") + ics_line("UID:" + uid) +
           ics_line("DTSTAMP:" + utc_stamp(stamp_seconds)) + ics_line("DTSTART;VALUE=DATE:" + date) +
           ics_line("DTEND;VALUE=DATE:" + basic_date(next)) + ics_line("SUMMARY:" + ics_text(summary)) +
           ics_line("CATEGORIES:" + ics_text(category)) + ics_line("TRANSP:TRANSPARENT") +
           ics_line("END:VEVENT");
}

std::string ics_event(const Holiday& h, std::int64_t stamp_seconds) {
    using namespace std::chrono;
    year_month_day day{year(h.year) / month(static_cast<unsigned>(h.month)) / static_cast<unsigned>(h.day)};
    // The UID is the date: the same holiday keeps it from one export to
    // the next, so a re-import updates instead of doubling. A day's second
    // holiday needs one of its own.
    std::string tail;
    if (h.of_day > 0) tail.append("-").append(std::to_string(h.of_day + 1));
    tail.append("-holiday@hinatama");
    return ics_all_day_event(day, tail, h.name, category(h), stamp_seconds);
}

}  // namespace hinatama
