// hinatama-cal: the calendar's knowledge on the command line. Prints the
// three panels of a month as the window stacks them, months side by side in
// the layout of cal(1), the holidays of a span of years (as a list or as an
// iCalendar file), the old calendar, 六曜 and the solar terms of a span of
// years, or the era of a date. Output is UTF-8.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/era.h"
#include "calendar/holidays.h"
#include "calendar/icalendar.h"
#include "calendar/month.h"
#include "koyomi_commands.h"
#include "platform/qt/qt_wording.h"
#include "runtime/dates.h"
#include "runtime/wording.h"
#include "terminal_colours.h"

namespace hinatama {
namespace {

// Every text the tool shows a user, in one place, in English; marked for
// lupdate and said in the user's language through the wording standard
// error and standard output carry (say).
namespace text {

constexpr const char* usage = QT_TRANSLATE_NOOP("hinatama",
    "usage: hinatama-cal [-1 | -3 | -y] [-A N] [-B N] [-m] [-w] [-h] [--english] "
    "[YEAR [MONTH] | MONTH YEAR] | hinatama-cal holidays FROM [TO] | "
    "hinatama-cal ics FROM [TO] | hinatama-cal ics --koyomi [YEAR [LAST_YEAR]] | "
    "hinatama-cal koyomi [YEAR [LAST_YEAR]] | "
    "hinatama-cal era YYYY-MM-DD\n");

constexpr const char* help = QT_TRANSLATE_NOOP("hinatama",
    "hinatama-cal: the Japanese calendar of hinatama on the command line.\n"
    "\n"
    "  hinatama-cal [OPTIONS] [YEAR MONTH | MONTH YEAR]\n"
    "      The previous, the shown and the next month stacked as the window shows\n"
    "      them, each under its title (\"H10-3\", or \"March-98\" with --english),\n"
    "      with today's month by default, followed by the holidays of the three\n"
    "      months. A month is 1 to 12: \"12 2026\" and \"2026 12\" are the same month;\n"
    "      when both numbers are 12 or less the year comes first.\n"
    "  hinatama-cal [OPTIONS] YEAR\n"
    "      The twelve months of the year, three side by side as cal(1) shows them,\n"
    "      followed by the year's holidays.\n"
    "  hinatama-cal holidays FROM [TO]\n"
    "      Every holiday of the years FROM to TO, one a line: YYYY-MM-DD<TAB>name.\n"
    "  hinatama-cal ics FROM [TO]\n"
    "      The same holidays as an iCalendar file (RFC 5545) for other calendar\n"
    "      programs; its DTSTAMP is SOURCE_DATE_EPOCH when that is set.\n"
    "  hinatama-cal ics --koyomi [YEAR [LAST_YEAR]]\n"
    "      The same with the 24 solar terms and the 雑節 (節分, 彼岸, 八十八夜, 入梅,\n"
    "      半夏生, 土用入り, 二百十日, 二百二十日) as all-day events too (this year by\n"
    "      default).\n"
    "  hinatama-cal koyomi [YEAR [LAST_YEAR]]\n"
    "      The old calendar (旧暦) of every day of the years, this year by default,\n"
    "      one a line: YYYY-MM-DD<TAB>M/D (閏M/D in a leap month)<TAB>六曜<TAB>\n"
    "      solar term or -<TAB>雑節 (comma-separated) or -; years 1900 to 2100.\n"
    "  hinatama-cal era YYYY-MM-DD\n"
    "      The era of a date: name<TAB>initial<TAB>era year (from 1868-01-01).\n"
    "  hinatama-cal --version\n"
    "      The version of the tool.\n"
    "  hinatama-cal --help\n"
    "      This help.\n"
    "\n"
    "Options of the month views (as cal(1) takes them; they combine, as in -3mw):\n"
    "  -1         the month alone, in the layout of cal(1)\n"
    "  -3         the previous, the shown and the next month side by side\n"
    "  -y         the whole year of the month (today's year by default)\n"
    "  -A N       N more months after the shown ones, side by side\n"
    "  -B N       N more months before the shown ones, side by side\n"
    "  -m         weeks begin on Monday\n"
    "  -w         each week's ISO 8601 number before it (of its Monday)\n"
    "  -h         no highlight: no colour, today not marked\n"
    "  --english  English month titles\n"
    "  --         the end of the options: what follows are numbers\n"
    "\n"
    "Years run from 1 to 9999, every one in the Gregorian calendar, also before\n"
    "1873 when Japan took it up (proleptic): September 1752 has its 30 days here,\n"
    "where cal(1) shows the Julian calendar's switch.\n"
    "On a terminal with colours, Sundays and holidays are red, Saturdays blue and\n"
    "today reversed; not with -h, nor when NO_COLOR is set, nor when TERM is unset,\n"
    "dumb or a terminal without colours. Without colour, the stacked months mark\n"
    "each day instead:\n"
    "  13*   a Sunday or a holiday\n"
    "  13+   a Saturday\n"
    " [13]   today\n"
    "Exit status: 0 done, 1 a date before the first era, 2 bad arguments (or, for\n"
    "ics, years without a holiday or a SOURCE_DATE_EPOCH that is no number of\n"
    "seconds; for koyomi and ics --koyomi, years outside 1900 to 2100), 3 the\n"
    "output could not be written (a full disk). A reader that goes away (a\n"
    "closed pipe) ends the tool quietly, as it ends cal(1).\n");

constexpr const char* version = "hinatama-cal %1\n";
constexpr const char* before_first_era =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 is before the first era (1868-01-01)\n");
constexpr const char* bad_epoch = QT_TRANSLATE_NOOP("hinatama",
    "hinatama-cal: SOURCE_DATE_EPOCH must be whole seconds since 1970 up to %1, not '%2'\n");
constexpr const char* no_holidays =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: no holidays in %1-%2: the holiday law begins in 1948\n");
constexpr const char* cannot_write = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: cannot write the output: %1\n");
constexpr const char* unknown_write_error = QT_TRANSLATE_NOOP("hinatama", "write error");
// The calendar's name in the iCalendar file.
constexpr const char* calendar_name = QT_TRANSLATE_NOOP("hinatama", "Japanese holidays");

// Why arguments are refused: one line naming the argument, before the usage.
constexpr const char* year_out_of_range =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: year %1 is out of range (1 to 9999)\n");
constexpr const char* month_out_of_range =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: month %1 is out of range (1 to 12)\n");
constexpr const char* day_out_of_range =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: day %1 is out of range (1 to %2 in %3)\n");
constexpr const char* count_out_of_range =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 %2: the number of months is out of range (0 to %3)\n");
constexpr const char* not_a_year =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: '%1' is not a year (a whole number from 1 to 9999)\n");
constexpr const char* not_an_argument =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: '%1' is neither a year, a month, an option nor a command\n");
constexpr const char* not_a_date =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: '%1' is not a date YYYY-MM-DD\n");
constexpr const char* unknown_option = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: unknown option %1\n");
constexpr const char* option_twice = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 is given twice\n");
constexpr const char* option_alone = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 takes no other argument\n");
constexpr const char* options_clash = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 and %2 cannot be combined\n");
constexpr const char* count_missing = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 needs a number of months\n");
constexpr const char* month_missing =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 shows a month: give its year and month, not a year alone\n");
constexpr const char* too_many_numbers =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: one year and one month at most, not also '%1'\n");
constexpr const char* years_missing = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 needs a year FROM (and a year TO)\n");
constexpr const char* too_many_years =
    QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 takes two years at most, not also '%2'\n");
constexpr const char* years_reversed = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: FROM %1 is after TO %2\n");
constexpr const char* no_option_here = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: %1 takes no option %2\n");
constexpr const char* date_missing = QT_TRANSLATE_NOOP("hinatama", "hinatama-cal: era needs one date YYYY-MM-DD\n");

// Weekday headers, Sunday first, of the stacked months and of cal's layout.
constexpr const char* panel_days[7] = {" SUN", " MON", " TUE", " WED", " THU", " FRI", " SAT"};
constexpr const char* cal_days[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
constexpr const char* week_column = " w|";

}  // namespace text

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

constexpr int kBadArguments = 2;
constexpr int kWriteFailed = 3;

// The text in the user's language: the wording both streams carry.
std::string said(const char* english, std::initializer_list<std::string_view> args = {}) {
    return say(std::cerr, english, args);
}

// An argument as a refusal quotes it: control characters (C0, DEL and
// UTF-8's C1) shown as '?', and cut after a few dozen bytes (at a
// character's start), so that what is echoed cannot move the terminal's
// cursor or flood it.
std::string shown_argument(std::string_view a) {
    constexpr std::size_t kMostShown = 40;
    std::string out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto c = static_cast<unsigned char>(a[i]);
        if (out.size() >= kMostShown && (c & 0xC0) != 0x80) {
            out += "...";
            break;
        }
        const bool c1 = c == 0xC2 && i + 1 < a.size() && static_cast<unsigned char>(a[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(a[i + 1]) <= 0x9F;
        if (c1) ++i;
        out += c < 0x20 || c == 0x7f || c1 ? '?' : static_cast<char>(c);
    }
    return out;
}

// A refusal: the line saying what was wrong, then the usage; status 2.
struct Refused {
    std::string why;
};

int refuse(const Refused& refused) {
    std::fputs(refused.why.c_str(), stderr);
    std::fputs(said(text::usage).c_str(), stderr);
    return kBadArguments;
}

// A failed write leaves the error flag on standard output; long listings
// stop at once instead of writing on into a full disk or a closed pipe.
// The cause is kept from the moment the flag is first seen: by the final
// flush, errno may say nothing any more.
int write_error = 0;
bool output_failed() {
    if (std::ferror(stdout) == 0) return false;
    if (write_error == 0) write_error = errno;
    return true;
}

// A run of decimal digits within [low, high].
std::optional<int> parse_number(std::string_view s, int low, int high) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return std::nullopt;
    return v;
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number written in digits with its leading zeros gone, for a refusal
// that names it ("0013" is month 13).
std::string plain_digits(std::string_view s) {
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : shown_argument(s.substr(first));
}

// A year of the calendar, or the refusal naming what is wrong with it.
std::optional<int> parse_year(std::string_view s, std::optional<Refused>& refused) {
    if (auto year = parse_number(s, kFirstYear, kLastYear)) return year;
    refused = Refused{all_digits(s) ? said(text::year_out_of_range, {plain_digits(s)})
                                    : said(text::not_a_year, {shown_argument(s)})};
    return std::nullopt;
}

// A month 1 to 12 written in digits, or the refusal naming it.
std::optional<int> parse_month(std::string_view s, std::optional<Refused>& refused) {
    if (auto month = parse_number(s, 1, 12)) return month;
    refused = Refused{said(text::month_out_of_range, {plain_digits(s)})};
    return std::nullopt;
}

// printf into a std::string, for the short fixed-width pieces below.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, n < 0 ? 0 : std::min<std::size_t>(n, sizeof buffer - 1));
}

std::string iso_date(int year, int month, int day) { return format("%04d-%02d-%02d", year, month, day); }

// Days counted from 1970-01-01 (proleptic Gregorian), and back.
long day_number(int year, int month, int day) {
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Ymd date_of_number(long n) {
    n += 719468;
    const long era = (n >= 0 ? n : n - 146096) / 146097;
    const long doe = n - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return Ymd{static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

// The ISO 8601 week of a day: the week (Monday to Sunday) holding its
// Thursday, counted in the Thursday's year.
int iso_week(long n) {
    const long monday_based = ((n + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday: 3
    const long thursday = n - monday_based + 3;
    const Ymd t = date_of_number(thursday);
    return static_cast<int>((thursday - day_number(t.year, 1, 1)) / 7 + 1);
}

// How the months are drawn, from the options and the terminal.
struct Look {
    bool english = false;
    bool monday_first = false;
    bool week_numbers = false;
    bool highlight = true;  // today marked
    bool colour = false;    // escapes for the marks
};

// How one day is marked; today wins over the rest, as in the window.
enum class Mark { Plain, Holiday, Saturday, Today };

const char* colour_of(Mark mark) {
    switch (mark) {
        case Mark::Holiday: return "\x1b[31m";
        case Mark::Saturday: return "\x1b[34m";
        case Mark::Today: return "\x1b[7m";
        case Mark::Plain: break;
    }
    return "";
}
constexpr const char* kColourEnd = "\x1b[0m";

// One month as rows of seven days, the columns in the order the look asks.
struct MonthGrid {
    int year;
    int month;
    int lead;                       // empty cells before the 1st
    int days;
    std::vector<Holiday> holidays;  // of the month, in date order

    MonthGrid(int y, int m, bool monday_first)
        : year(y), month(m), days(days_in_month(y, m)), holidays(holidays_of_month(y, m)) {
        lead = (weekday(y, m, 1) - 1 + (monday_first ? 6 : 0)) % 7;
    }
    int rows() const { return (lead + days + 6) / 7; }
    // The day in a cell, 0 for an empty one.
    int day_at(int row, int column) const {
        int day = row * 7 + column - lead + 1;
        return day >= 1 && day <= days ? day : 0;
    }
    Mark mark(int day, const Look& look, const Date& today) const {
        if (look.highlight && today == Date{year, month, day}) return Mark::Today;
        int wd = weekday(year, month, day);
        for (const Holiday& h : holidays) {
            if (h.day == day) return Mark::Holiday;
        }
        if (wd == 1) return Mark::Holiday;
        if (wd == 7) return Mark::Saturday;
        return Mark::Plain;
    }
    // The ISO week of a row: of its Monday, which holds most of its days.
    int week_of_row(int row, bool monday_first) const {
        long first_cell = day_number(year, month, 1) - lead + 7L * row;
        return iso_week(first_cell + (monday_first ? 0 : 1));
    }
};

std::string title_of(int year, int month, const Look& look) {
    return month_title(year, month, look.english ? "English" : "Japan").value_or("");
}

// Titles are ASCII, so their length is their width.
std::string centred(const std::string& title, std::size_t width) {
    if (title.size() >= width) return title;
    return std::string((width - title.size()) / 2, ' ') + title;
}

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string week_prefix(const MonthGrid& grid, int row, const Look& look) {
    return format("%2d|", grid.week_of_row(row, look.monday_first));
}

// The window's stacked panel: four columns a day, marks as colours on a
// terminal, else as characters beside the number.
void print_panel(const MonthGrid& grid, bool header, const Look& look, const Date& today) {
    const std::size_t prefix = look.week_numbers ? 3 : 0;
    std::printf("%s\n", centred(title_of(grid.year, grid.month, look), prefix + 7 * 4).c_str());
    if (header) {
        std::string line = look.week_numbers ? text::week_column : "";
        for (int c = 0; c < 7; ++c) line += text::panel_days[(c + (look.monday_first ? 1 : 0)) % 7];
        std::printf("%s\n", line.c_str());
    }
    for (int row = 0; row < grid.rows(); ++row) {
        std::string line = look.week_numbers ? week_prefix(grid, row, look) : "";
        for (int column = 0; column < 7; ++column) {
            int day = grid.day_at(row, column);
            if (day == 0) {
                line += "    ";
                continue;
            }
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on
            // sums that begin with a literal.
            const std::string num = format("%2d", day);
            const Mark mark = grid.mark(day, look, today);
            if (look.colour && mark != Mark::Plain) {
                line += ' ';
                line += colour_of(mark);
                line += num;
                line += kColourEnd;
                line += ' ';
                continue;
            }
            line += mark == Mark::Today ? '[' : ' ';
            line += num;
            switch (mark) {
                case Mark::Plain: line += ' '; break;
                case Mark::Holiday: line += '*'; break;
                case Mark::Saturday: line += '+'; break;
                case Mark::Today: line += ']'; break;
            }
        }
        std::printf("%s\n", trim_right(line).c_str());
    }
}

void print_holidays(const std::vector<Holiday>& listed) {
    if (listed.empty()) return;
    std::printf("\n");
    for (const Holiday& h : listed) {
        std::printf("%s  %s\n", iso_date(h.year, h.month, h.day).c_str(), h.name.c_str());
    }
}

bool inside_calendar(int year) { return year >= kFirstYear && year <= kLastYear; }

int show_panels(int year, int month, const Look& look) {
    Date today = SystemClock{}.today();
    std::vector<Holiday> listed;
    bool first = true;
    for (int panel = 1; panel <= 3; ++panel) {
        YearMonth ym = panel_month(year, month, panel);
        // A side month beyond year 1 or 9999 is outside the calendar.
        if (!inside_calendar(ym.year)) continue;
        if (!first) std::printf("\n");
        first = false;
        MonthGrid grid(ym.year, ym.month, look.monday_first);
        print_panel(grid, panel == 2, look, today);
        listed.insert(listed.end(), grid.holidays.begin(), grid.holidays.end());
    }
    print_holidays(listed);
    return 0;
}

// cal's layout: a month is twenty columns (three a day), with the week
// numbers four more; months side by side, three to a row, two columns apart
// (three before a week number, as ncal sets them).
constexpr int kMonthsAcross = 3;
const char* gap(const Look& look) { return look.week_numbers ? "   " : "  "; }

std::size_t cal_width(const Look& look) { return 20 + (look.week_numbers ? 4 : 0); }

// The lines of one month, each exactly cal_width columns wide (escapes
// aside), so that months can stand side by side.
std::vector<std::string> cal_month(const MonthGrid& grid, const Look& look, const Date& today) {
    const std::size_t width = cal_width(look);
    auto padded = [&](std::string s) { return s.size() >= width ? s : s + std::string(width - s.size(), ' '); };
    std::vector<std::string> lines;
    lines.push_back(padded(centred(title_of(grid.year, grid.month, look), width)));
    std::string header = look.week_numbers ? std::string(text::week_column) + " " : "";
    for (int c = 0; c < 7; ++c) {
        if (c > 0) header += ' ';
        header += text::cal_days[(c + (look.monday_first ? 1 : 0)) % 7];
    }
    lines.push_back(padded(header));
    for (int row = 0; row < grid.rows(); ++row) {
        std::string line = look.week_numbers ? week_prefix(grid, row, look) + " " : "";
        std::size_t escapes = 0;  // bytes that take no column
        for (int column = 0; column < 7; ++column) {
            if (column > 0) line += ' ';
            int day = grid.day_at(row, column);
            if (day == 0) {
                line += "  ";
                continue;
            }
            Mark mark = grid.mark(day, look, today);
            if (look.colour && mark != Mark::Plain) {
                line += day < 10 ? " " : "";
                line += colour_of(mark);
                line += std::to_string(day);
                line += kColourEnd;
                escapes += std::strlen(colour_of(mark)) + std::strlen(kColourEnd);
            } else {
                line += format("%2d", day);
            }
        }
        lines.push_back(line + std::string(width - (line.size() - escapes), ' '));
    }
    return lines;
}

// The months first..last (counted as year * 12 + month - 1), those inside
// the calendar's years, in rows of three; then their holidays.
int show_months(long first, long last, bool year_heading, const Look& look) {
    Date today = SystemClock{}.today();
    first = std::max<long>(first, kFirstYear * 12L);
    last = std::min<long>(last, kLastYear * 12L + 11);
    const std::size_t width = cal_width(look);
    if (year_heading) {
        std::size_t row_width = kMonthsAcross * width + (kMonthsAcross - 1) * std::strlen(gap(look));
        std::printf("%s\n\n", centred(std::to_string(first / 12), row_width).c_str());
    }
    std::vector<Holiday> listed;
    for (long row_start = first; row_start <= last; row_start += kMonthsAcross) {
        if (row_start != first) std::printf("\n");
        std::vector<std::vector<std::string>> blocks;
        std::size_t height = 0;
        for (long m = row_start; m <= last && m < row_start + kMonthsAcross; ++m) {
            MonthGrid grid(static_cast<int>(m / 12), static_cast<int>(m % 12) + 1, look.monday_first);
            blocks.push_back(cal_month(grid, look, today));
            height = std::max(height, blocks.back().size());
            listed.insert(listed.end(), grid.holidays.begin(), grid.holidays.end());
        }
        for (std::size_t i = 0; i < height; ++i) {
            std::string line;
            for (std::size_t b = 0; b < blocks.size(); ++b) {
                if (b > 0) line += gap(look);
                line += i < blocks[b].size() ? blocks[b][i] : std::string(width, ' ');
            }
            std::printf("%s\n", trim_right(line).c_str());
        }
        if (output_failed()) return 0;
    }
    print_holidays(listed);
    return 0;
}

int list_holidays(int from, int to) {
    for (int year = from; year <= to && !output_failed(); ++year) {
        for (const Holiday& h : holidays_of_year(year)) {
            std::printf("%s\t%s\n", iso_date(h.year, h.month, h.day).c_str(), h.name.c_str());
        }
    }
    return 0;
}

void put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// The DTSTAMP: SOURCE_DATE_EPOCH when set, so that a file can be made again
// byte for byte, else now. A value that is no count of seconds is refused
// rather than quietly replaced by the clock.
std::optional<std::int64_t> stamp_seconds() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr) {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    std::string_view s(epoch);
    if (s.empty() || s.size() > 12) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > kLastIcsStamp) return std::nullopt;
    return v;
}

int write_ics(int from, int to, bool koyomi) {
    auto stamp = stamp_seconds();
    if (!stamp) {
        std::fputs(said(text::bad_epoch, {std::to_string(kLastIcsStamp), shown_argument(std::getenv("SOURCE_DATE_EPOCH"))})
                       .c_str(),
                   stderr);
        return kBadArguments;
    }
    // A calendar must hold at least one event. Every year of the law has a
    // holiday, so a span is empty exactly when its last year has none;
    // every year of the old calendar has its solar terms.
    if (koyomi && !koyomi_years_answered(from, to)) return kBadArguments;
    if (!koyomi && holidays_of_year(to).empty()) {
        std::fputs(said(text::no_holidays, {std::to_string(from), std::to_string(to)}).c_str(), stderr);
        return kBadArguments;
    }
    put(ics_begin(said(text::calendar_name)));
    for (int year = from; year <= to && !output_failed(); ++year) {
        if (koyomi) {
            put(ics_year_with_koyomi(year, *stamp));
            continue;
        }
        for (const Holiday& h : holidays_of_year(year)) put(ics_event(h, *stamp));
    }
    put(ics_end());
    return 0;
}

// A command's operands: the arguments after its name, a first "--" left
// out; an option there is refused, for no command takes one.
std::optional<std::vector<std::string_view>> command_operands(const std::vector<std::string_view>& args,
                                                              std::optional<Refused>& refused) {
    std::vector<std::string_view> operands;
    bool ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!ended && args[i] == "--") {
            ended = true;
            continue;
        }
        if (!ended && args[i].size() > 1 && args[i][0] == '-') {
            refused = Refused{said(text::no_option_here, {args[0], shown_argument(args[i])})};
            return std::nullopt;
        }
        operands.push_back(args[i]);
    }
    return operands;
}

// FROM [TO], years of the calendar with FROM not after TO.
std::optional<std::pair<int, int>> parse_years(const std::vector<std::string_view>& args,
                                               std::optional<Refused>& refused) {
    auto operands = command_operands(args, refused);
    if (!operands) return std::nullopt;
    const std::vector<std::string_view>& years = *operands;
    if (years.empty()) {
        refused = Refused{said(text::years_missing, {args[0]})};
        return std::nullopt;
    }
    if (years.size() > 2) {
        refused = Refused{said(text::too_many_years, {args[0], shown_argument(years[2])})};
        return std::nullopt;
    }
    auto from = parse_year(years[0], refused);
    if (!from) return std::nullopt;
    auto to = years.size() == 2 ? parse_year(years[1], refused) : from;
    if (!to) return std::nullopt;
    if (*from > *to) {
        refused = Refused{said(text::years_reversed, {std::to_string(*from), std::to_string(*to)})};
        return std::nullopt;
    }
    return std::pair(*from, *to);
}

// The koyomi commands' [YEAR [LAST_YEAR]] (this year without one), the
// years named as parse_years names them; command names the command in a
// refusal.
std::optional<std::pair<int, int>> parse_koyomi_years(const std::vector<std::string_view>& years,
                                                      std::string_view command, std::optional<Refused>& refused) {
    for (std::string_view year : years) {
        if (year.size() > 1 && year[0] == '-') {
            refused = Refused{said(text::no_option_here, {command, shown_argument(year)})};
            return std::nullopt;
        }
    }
    if (years.size() > 2) {
        refused = Refused{said(text::too_many_years, {command, shown_argument(years[2])})};
        return std::nullopt;
    }
    for (std::string_view year : years) {
        if (!parse_year(year, refused)) return std::nullopt;
    }
    if (years.size() == 2 && *parse_number(years[0], kFirstYear, kLastYear) > *parse_number(years[1], kFirstYear, kLastYear)) {
        refused = Refused{said(text::years_reversed, {plain_digits(years[0]), plain_digits(years[1])})};
        return std::nullopt;
    }
    auto span = koyomi_years(years);
    if (!span) refused = Refused{said(text::years_missing, {command})};
    return span;
}

// YYYY-MM-DD, a real date of years 1..9999.
std::optional<Ymd> parse_iso_date(std::string_view s, std::optional<Refused>& refused) {
    const bool shaped = s.size() == 10 && s[4] == '-' && s[7] == '-' && all_digits(s.substr(0, 4)) &&
                        all_digits(s.substr(5, 2)) && all_digits(s.substr(8, 2));
    if (!shaped) {
        refused = Refused{said(text::not_a_date, {shown_argument(s)})};
        return std::nullopt;
    }
    auto year = parse_year(s.substr(0, 4), refused);
    if (!year) return std::nullopt;
    auto month = parse_month(s.substr(5, 2), refused);
    if (!month) return std::nullopt;
    const int last = days_in_month(*year, *month);
    auto day = parse_number(s.substr(8, 2), 1, last);
    if (!day) {
        refused = Refused{said(text::day_out_of_range,
                               {plain_digits(s.substr(8, 2)), std::to_string(last), std::string(s.substr(0, 7))})};
        return std::nullopt;
    }
    return Ymd{*year, *month, *day};
}

int show_era(const Ymd& date) {
    auto era = era_of_date(date.year, date.month, date.day);
    if (!era) {
        std::fputs(said(text::before_first_era, {iso_date(date.year, date.month, date.day)}).c_str(), stderr);
        return 1;
    }
    std::printf("%.*s\t%.*s\t%d\n", static_cast<int>(era->era->name.size()), era->era->name.data(),
                static_cast<int>(era->era->initial.size()), era->era->initial.data(), era->year);
    return 0;
}

// The month views' options and numbers, in any order.
struct MonthRequest {
    Look look;
    char view = 0;  // '1', '3', 'y', or 0 for the stacked panels
    int after = 0;
    int before = 0;
    bool spread = false;  // -A or -B given
    std::vector<std::string_view> numbers;
};

constexpr int kMostMonths = (kLastYear - kFirstYear + 1) * 12;

std::string option_name(char letter) { return std::string("-") + letter; }

// The options and numbers of a month view; after "--" (or when ended is
// set, a "--" having come before) every argument is a number.
std::optional<MonthRequest> parse_month_request(const std::vector<std::string_view>& args, bool ended,
                                                std::optional<Refused>& refused) {
    MonthRequest r;
    bool english = false;
    auto refuse_with = [&](std::string why) {
        refused = Refused{std::move(why)};
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (!ended && a == "--") {
            ended = true;
            continue;
        }
        if (ended || a.size() < 2 || a[0] != '-') {
            if (!all_digits(a)) return refuse_with(said(text::not_an_argument, {shown_argument(a)}));
            r.numbers.push_back(a);
            continue;
        }
        if (a == "--english") {
            if (english) return refuse_with(said(text::option_twice, {a}));
            english = true;
            continue;
        }
        if (a == "--help" || a == "--version") return refuse_with(said(text::option_alone, {a}));
        if (a[1] == '-') return refuse_with(said(text::unknown_option, {shown_argument(a)}));
        // A cluster of one-letter options; -A and -B take the rest of it or
        // the next argument as their count.
        for (std::size_t k = 1; k < a.size(); ++k) {
            char c = a[k];
            if (c == '1' || c == '3' || c == 'y') {
                if (r.view != 0 && r.view != c)
                    return refuse_with(said(text::options_clash, {option_name(r.view), option_name(c)}));
                r.view = c;
            } else if (c == 'm') {
                r.look.monday_first = true;
            } else if (c == 'w') {
                r.look.week_numbers = true;
            } else if (c == 'h') {
                r.look.highlight = false;
            } else if (c == 'A' || c == 'B') {
                std::string_view count = a.substr(k + 1);
                if (count.empty()) {
                    if (++i == args.size()) return refuse_with(said(text::count_missing, {option_name(c)}));
                    count = args[i];
                }
                auto n = parse_number(count, 0, kMostMonths);
                if (!n)
                    return refuse_with(said(text::count_out_of_range,
                                            {option_name(c), shown_argument(count), std::to_string(kMostMonths)}));
                (c == 'A' ? r.after : r.before) = *n;
                r.spread = true;
                break;
            } else {
                // The letter alone is named: in -1x it is -x that is unknown.
                std::string letter(1, c);
                return refuse_with(said(text::unknown_option, {"-" + shown_argument(letter)}));
            }
        }
    }
    r.look.english = english;
    return r;
}

// A short list of terminal kinds that show colours, as ls keeps one, for a
// TERM the terminfo database here does not know.
bool colour_terminal_name(std::string_view term) {
    constexpr std::string_view prefixes[] = {"xterm", "rxvt", "screen", "tmux", "linux", "konsole", "gnome",
                                             "alacritty", "kitty", "foot", "putty", "vte", "wezterm", "st-",
                                             "eterm", "mlterm", "cygwin", "ansi", "contour", "ghostty"};
    for (std::string_view p : prefixes) {
        if (term.substr(0, p.size()) == p) return true;
    }
    return term.find("color") != std::string_view::npos;
}

// Colour only for a terminal that shows it and a user who wants it
// (https://no-color.org: any non-empty NO_COLOR): output to a terminal,
// TERM set and not dumb, and a terminal that terminfo gives eight colours
// at least (or, unknown to terminfo, one of the short list's).
bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    if (no_colour != nullptr && *no_colour != '\0') return false;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return false;
    if (isatty(STDOUT_FILENO) != 1) return false;
    const std::optional<int> colours = terminfo_colours(term, STDOUT_FILENO);
    return colours ? *colours >= 8 : colour_terminal_name(term);
}

int show_month_view(const std::vector<std::string_view>& args, bool ended) {
    std::optional<Refused> refused;
    auto request = parse_month_request(args, ended, refused);
    if (!request) return refuse(*refused);
    MonthRequest& r = *request;
    Date today = SystemClock{}.today();
    int year = today.year;
    int month = today.month;
    if (r.numbers.size() == 1) {
        // A year alone is its year, as cal reads it.
        if (r.view != 0 && r.view != 'y') return refuse(Refused{said(text::month_missing, {option_name(r.view)})});
        r.view = 'y';
        auto y = parse_year(r.numbers[0], refused);
        if (!y) return refuse(*refused);
        year = *y;
    } else if (r.numbers.size() == 2) {
        // A month is 1 to 12: whichever number is not is the year; when
        // both could be months the year comes first. When neither can be,
        // the smaller is taken for the month that is out of range.
        auto value = [](std::string_view s) { return parse_number(s, 0, 999999999).value_or(1000000000); };
        std::string_view a = r.numbers[0];
        std::string_view b = r.numbers[1];
        std::string_view year_text = a;
        std::string_view month_text = b;
        if (value(b) > 12 && (value(a) <= 12 || value(a) < value(b))) std::swap(year_text, month_text);
        auto m = parse_month(month_text, refused);
        if (!m) return refuse(*refused);
        auto y = parse_year(year_text, refused);
        if (!y) return refuse(*refused);
        year = *y;
        month = *m;
    } else if (r.numbers.size() > 2) {
        return refuse(Refused{said(text::too_many_numbers, {shown_argument(r.numbers[2])})});
    }
    r.look.colour = r.look.highlight && colour_wanted();
    if (r.view == 0 && !r.spread) return show_panels(year, month, r.look);
    long shown = year * 12L + month - 1;
    long first = shown;
    long last = shown;
    if (r.view == '3') {
        first = shown - 1;
        last = shown + 1;
    } else if (r.view == 'y') {
        first = year * 12L;
        last = first + 11;
    }
    return show_months(first - r.before, last + r.after, r.view == 'y' && !r.spread, r.look);
}

int run(std::vector<std::string_view> args) {
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(say(std::cout, text::help).c_str(), stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs(fill_in(text::version, {HINATAMA_VERSION}).c_str(), stdout);
        return 0;
    }
    // "--" ends the options: what follows is a command or the numbers.
    const bool ended = !args.empty() && args[0] == "--";
    if (ended) args.erase(args.begin());
    std::optional<Refused> refused;
    if (args.size() >= 2 && args[0] == "ics" && args[1] == "--koyomi") {
        auto years = parse_koyomi_years({args.begin() + 2, args.end()}, "ics --koyomi", refused);
        if (!years) return refuse(*refused);
        return write_ics(years->first, years->second, true);
    }
    if (!args.empty() && (args[0] == "holidays" || args[0] == "ics")) {
        auto years = parse_years(args, refused);
        if (!years) return refuse(*refused);
        return args[0] == "ics" ? write_ics(years->first, years->second, false)
                                : list_holidays(years->first, years->second);
    }
    if (!args.empty() && args[0] == "koyomi") {
        std::vector<std::string_view> rest(args.begin() + 1, args.end());
        if (!rest.empty() && rest[0] == "--") rest.erase(rest.begin());
        if (!parse_koyomi_years(rest, "koyomi", refused)) return refuse(*refused);
        auto status = koyomi_command(rest);
        return status ? *status : refuse(Refused{said(text::years_missing, {"koyomi"})});
    }
    if (!args.empty() && args[0] == "era") {
        auto operands = command_operands(args, refused);
        if (!operands) return refuse(*refused);
        if (operands->size() != 1) return refuse(Refused{said(text::date_missing)});
        auto date = parse_iso_date((*operands)[0], refused);
        if (!date) return refuse(*refused);
        return show_era(*date);
    }
    return show_month_view(args, ended);
}

}  // namespace
}  // namespace hinatama

int main(int argc, char** argv) {
    // A reader that goes away ends the tool as it ends cal and seq: by
    // SIGPIPE, quietly, whatever the parent left the signal at. Any other
    // failed write is reported and given its status.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
    // The texts in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES,
    // LANG), loaded only when one is said.
    const hinatama::QtWording wording;
    hinatama::use_wording(std::cout, &wording);
    hinatama::use_wording(std::cerr, &wording);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    int status = hinatama::run(args);
    (void)hinatama::output_failed();  // keeps the cause of a write that failed during the run
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        int error = hinatama::write_error != 0 ? hinatama::write_error : errno;
        std::fputs(hinatama::said(hinatama::text::cannot_write,
                                  {error != 0 ? std::strerror(error) : hinatama::said(hinatama::text::unknown_write_error)})
                       .c_str(),
                   stderr);
        return hinatama::kWriteFailed;
    }
    return status;
}
