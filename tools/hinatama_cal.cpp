// hinatama-cal: the calendar's knowledge on the command line. Prints the
// three panels of a month, the holidays of a span of years (as a list or as
// an iCalendar file), or the era of a date. Output is UTF-8.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/era.h"
#include "calendar/holidays.h"
#include "calendar/icalendar.h"
#include "calendar/month.h"
#include "runtime/dates.h"

namespace hinatama {
namespace {

constexpr const char* kUsage =
    "usage: hinatama-cal [--english] [YEAR MONTH] | hinatama-cal holidays FROM [TO] | "
    "hinatama-cal ics FROM [TO] | hinatama-cal era YYYY-MM-DD\n";

constexpr const char* kHelp =
    "hinatama-cal: the Japanese calendar of hinatama on the command line.\n"
    "\n"
    "  hinatama-cal [--english] [YEAR MONTH]\n"
    "      The previous, the shown and the next month, each under its title\n"
    "      (\"H10-3\", or \"March-98\" with --english), with today's month by\n"
    "      default, followed by the holidays of the three months.\n"
    "  hinatama-cal holidays FROM [TO]\n"
    "      Every holiday of the years FROM to TO, one a line: YYYY-MM-DD<TAB>name.\n"
    "  hinatama-cal ics FROM [TO]\n"
    "      The same holidays as an iCalendar file (RFC 5545) for other calendar\n"
    "      programs; its DTSTAMP is SOURCE_DATE_EPOCH when that is set.\n"
    "  hinatama-cal era YYYY-MM-DD\n"
    "      The era of a date: name<TAB>initial<TAB>era year (from 1868-01-01).\n"
    "  hinatama-cal --version\n"
    "      The version of the tool.\n"
    "\n"
    "Years run from 1 to 9999. On a terminal, Sundays and holidays are red,\n"
    "Saturdays blue and today reversed. Otherwise each day carries a marker:\n"
    "  13*   a Sunday or a holiday\n"
    "  13+   a Saturday\n"
    " [13]   today\n"
    "Exit status: 0 done, 1 a date before the first era, 2 bad arguments (or, for\n"
    "ics, years without a holiday or a SOURCE_DATE_EPOCH that is no number of\n"
    "seconds), 3 the output could not be written (a full disk, a closed pipe).\n";

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

constexpr int kBadArguments = 2;
constexpr int kWriteFailed = 3;

int usage_error() {
    std::fputs(kUsage, stderr);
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

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string iso_date(int year, int month, int day) {
    std::string y = std::to_string(year);
    return std::string(4 - (y.size() < 4 ? y.size() : 4), '0') + y + "-" + two_digits(month) + "-" +
           two_digits(day);
}

// How one day cell is marked; today wins over the rest, as in the window.
enum class Mark { Plain, Holiday, Saturday, Today };

struct Style {
    bool colour;
    std::string cell(int day, Mark mark) const {
        std::string num = (day < 10 ? " " : "") + std::to_string(day);
        if (colour) {
            switch (mark) {
                case Mark::Plain: return " " + num + " ";
                case Mark::Holiday: return " \x1b[31m" + num + "\x1b[0m ";
                case Mark::Saturday: return " \x1b[34m" + num + "\x1b[0m ";
                case Mark::Today: return " \x1b[7m" + num + "\x1b[0m ";
            }
        }
        switch (mark) {
            case Mark::Plain: return " " + num + " ";
            case Mark::Holiday: return " " + num + "*";
            case Mark::Saturday: return " " + num + "+";
            case Mark::Today: return "[" + num + "]";
        }
        return {};
    }
};

constexpr std::size_t kPanelWidth = 7 * 4;

// Titles are ASCII, so their length is their width.
std::string centred(const std::string& text) {
    if (text.size() >= kPanelWidth) return text;
    return std::string((kPanelWidth - text.size()) / 2, ' ') + text;
}

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void print_panel(int year, int month, bool english, bool header, const Date& today,
                 const Style& style) {
    std::string title = month_title(year, month, english ? "English" : "Japan").value_or("");
    std::printf("%s\n", centred(title).c_str());
    if (header) std::printf(" SUN MON TUE WED THU FRI SAT\n");

    auto holidays = holidays_of_month(year, month);
    auto is_holiday = [&](int day) {
        for (const Holiday& h : holidays) {
            if (h.day == day) return true;
        }
        return false;
    };
    int days = days_in_month(year, month);
    std::string row;
    for (int cell = 1; cell <= day_cell(year, month, days); ++cell) {
        int day = cell - day_cell(year, month, 1) + 1;
        if (day < 1) {
            row += "    ";
        } else {
            int column = (cell - 1) % 7;
            Mark mark = Mark::Plain;
            if (column == 0 || is_holiday(day)) mark = Mark::Holiday;
            if (column == 6 && mark == Mark::Plain) mark = Mark::Saturday;
            if (today == Date{year, month, day}) mark = Mark::Today;
            row += style.cell(day, mark);
        }
        if (cell % 7 == 0 || cell == day_cell(year, month, days)) {
            std::printf("%s\n", trim_right(row).c_str());
            row.clear();
        }
    }
}

bool inside_calendar(int year) { return year >= kFirstYear && year <= kLastYear; }

int show_panels(int year, int month, bool english) {
    Date today = SystemClock{}.today();
    Style style{isatty(STDOUT_FILENO) == 1};
    std::vector<Holiday> listed;
    bool first = true;
    for (int panel = 1; panel <= 3; ++panel) {
        YearMonth ym = panel_month(year, month, panel);
        // A side month beyond year 1 or 9999 is outside the calendar.
        if (!inside_calendar(ym.year)) continue;
        if (!first) std::printf("\n");
        first = false;
        print_panel(ym.year, ym.month, english, panel == 2, today, style);
        for (Holiday& h : holidays_of_month(ym.year, ym.month)) listed.push_back(std::move(h));
    }
    if (!listed.empty()) {
        std::printf("\n");
        for (const Holiday& h : listed) {
            std::printf("%s  %s\n", iso_date(h.year, h.month, h.day).c_str(), h.name.c_str());
        }
    }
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

int write_ics(int from, int to) {
    auto stamp = stamp_seconds();
    if (!stamp) {
        std::fprintf(stderr,
                     "hinatama-cal: SOURCE_DATE_EPOCH must be whole seconds since 1970 up to "
                     "%lld, not '%s'\n",
                     static_cast<long long>(kLastIcsStamp), std::getenv("SOURCE_DATE_EPOCH"));
        return kBadArguments;
    }
    // A calendar must hold at least one event. Every year of the law has a
    // holiday, so a span is empty exactly when its last year has none.
    if (holidays_of_year(to).empty()) {
        std::fprintf(stderr, "hinatama-cal: no holidays in %d-%d: the holiday law begins in 1948\n",
                     from, to);
        return kBadArguments;
    }
    put(ics_begin());
    for (int year = from; year <= to && !output_failed(); ++year) {
        for (const Holiday& h : holidays_of_year(year)) put(ics_event(h, *stamp));
    }
    put(ics_end());
    return 0;
}

// FROM [TO], years of the calendar with FROM not after TO.
std::optional<std::pair<int, int>> parse_years(const std::vector<std::string_view>& args) {
    if (args.size() < 2 || args.size() > 3) return std::nullopt;
    auto from = parse_number(args[1], kFirstYear, kLastYear);
    auto to = args.size() == 3 ? parse_number(args[2], kFirstYear, kLastYear) : from;
    if (!from || !to || *from > *to) return std::nullopt;
    return std::pair(*from, *to);
}

// YYYY-MM-DD, a real date of years 1..9999.
std::optional<Ymd> parse_iso_date(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    auto year = parse_number(s.substr(0, 4), kFirstYear, kLastYear);
    auto month = parse_number(s.substr(5, 2), 1, 12);
    if (!year || !month) return std::nullopt;
    auto day = parse_number(s.substr(8, 2), 1, days_in_month(*year, *month));
    if (!day) return std::nullopt;
    return Ymd{*year, *month, *day};
}

int show_era(const Ymd& date) {
    auto era = era_of_date(date.year, date.month, date.day);
    if (!era) {
        std::fprintf(stderr, "hinatama-cal: %s is before the first era (1868-01-01)\n",
                     iso_date(date.year, date.month, date.day).c_str());
        return 1;
    }
    std::printf("%.*s\t%.*s\t%d\n", static_cast<int>(era->era->name.size()), era->era->name.data(),
                static_cast<int>(era->era->initial.size()), era->era->initial.data(), era->year);
    return 0;
}

int run(const std::vector<std::string_view>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("hinatama-cal %s\n", HINATAMA_VERSION);
        return 0;
    }
    if (!args.empty() && (args[0] == "holidays" || args[0] == "ics")) {
        auto years = parse_years(args);
        if (!years) return usage_error();
        return args[0] == "ics" ? write_ics(years->first, years->second)
                                : list_holidays(years->first, years->second);
    }
    if (!args.empty() && args[0] == "era") {
        if (args.size() != 2) return usage_error();
        auto date = parse_iso_date(args[1]);
        if (!date) return usage_error();
        return show_era(*date);
    }

    bool english = false;
    std::vector<std::string_view> rest;
    for (std::string_view a : args) {
        if (a == "--english" && !english) {
            english = true;
        } else {
            rest.push_back(a);
        }
    }
    if (rest.empty()) {
        Date today = SystemClock{}.today();
        return show_panels(today.year, today.month, english);
    }
    if (rest.size() != 2) return usage_error();
    auto year = parse_number(rest[0], kFirstYear, kLastYear);
    auto month = parse_number(rest[1], 1, 12);
    if (!year || !month) return usage_error();
    return show_panels(*year, *month, english);
}

}  // namespace
}  // namespace hinatama

int main(int argc, char** argv) {
    // A closed pipe is a write error like any other, reported and given its
    // status, not a silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    int status = hinatama::run(args);
    (void)hinatama::output_failed();  // keeps the cause of a write that failed during the run
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        int error = hinatama::write_error != 0 ? hinatama::write_error : errno;
        std::fprintf(stderr, "hinatama-cal: cannot write the output: %s\n",
                     error != 0 ? std::strerror(error) : "write error");
        return hinatama::kWriteFailed;
    }
    return status;
}
