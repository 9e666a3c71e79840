// A year on the desktop in a few seconds: the minute timer driven through
// every minute of a leap year with a clock that moves one minute a tick.
// Captures come at their ticks, every midnight moves today (month ends,
// 29 February and the new year included), and nothing of the state grows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "support/model.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HINATAMA_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HINATAMA_HEAP_FROM_SANITIZER 1
#endif

#ifdef HINATAMA_HEAP_FROM_SANITIZER
// The sanitizer runtime's own count (gcc ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#else
#include <malloc.h>
#endif

namespace hinatama {
namespace {

using testing::ModelCalendar;
using Marks = std::vector<std::pair<int, std::string>>;
using namespace std::chrono;

// Bytes the program has allocated and not yet freed.
size_t heap_in_use() {
#ifdef HINATAMA_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

Date date_of(sys_days day) {
    const year_month_day ymd{day};
    return Date{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int days_in_month(const Date& d) {
    const year_month_day_last last{year{d.year} / month{static_cast<unsigned>(d.month)} / std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

struct SoakCase {
    int interval;
    sys_days first_day;  // where the run starts, at first_minute of it
    int first_minute;
    int days;            // how many days of minute ticks
};

void PrintTo(const SoakCase& c, std::ostream* out) {
    const Date d = date_of(c.first_day);
    *out << "interval " << c.interval << " from " << d.year << "-" << d.month << "-" << d.day << " minute "
         << c.first_minute << " for " << c.days << " days";
}

std::string case_name(const ::testing::TestParamInfo<SoakCase>& info) {
    const Date d = date_of(info.param.first_day);
    return "interval_" + std::to_string(info.param.interval) + "_from_" + std::to_string(d.year) + "_" +
           std::to_string(d.month) + "_" + std::to_string(d.day) + "_minute_" +
           std::to_string(info.param.first_minute) + "_for_" + std::to_string(info.param.days) + "_days";
}

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, MinuteTicks) {
    const SoakCase c = GetParam();
    const sys_days first = c.first_day;
    constexpr int minutes_a_day = 24 * 60;
    const int ticks = c.days * minutes_a_day;
    const sys_days leap_day{year{2024} / 2 / 29};
    const bool holds_leap_day = first < leap_day && leap_day <= first + days{c.days};

    ModelCalendar cal(date_of(first));
    cal.p.now_width = cal.p.now_height = 30;  // a small window keeps the captures cheap
    cal.p.interval = c.interval;
    cal.fake.capture.record = false;
    cal.build();
    const testing::FakeWindow& window = cal.fake.window;
    const size_t sizes[] = {cal.p.form.B_label.size(), cal.p.form.N_label.size(), cal.p.form.A_label.size(),
                            cal.p.form.N_week.size()};
    auto sizes_kept = [&] {
        return cal.p.form.B_label.size() == sizes[0] && cal.p.form.N_label.size() == sizes[1] &&
               cal.p.form.A_label.size() == sizes[2] && cal.p.form.N_week.size() == sizes[3];
    };

    Date previous = cal.fake.clock.today();
    int midnights = 0;
    bool showed_leap_day = false;
    size_t heap_after_first_day = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        const int minute = c.first_minute + tick;
        const Date today = date_of(first + days{minute / minutes_a_day});
        cal.fake.clock.set(today);
        const int calls = cal.fake.capture.calls;
        const int hides = window.hides;
        const int repaints = window.repaints;

        timer_tick(cal.p);

        const bool capture_due = c.interval > 0 && tick % c.interval == 0;
        const bool new_day = !(today == previous);
        ASSERT_EQ(cal.fake.capture.calls - calls, capture_due ? 1 : 0) << "tick " << tick;
        ASSERT_EQ(window.hides - hides, capture_due ? 1 : 0) << "tick " << tick;
        ASSERT_TRUE(window.visible) << "tick " << tick;
        // A new day without a capture repaints in place, once.
        ASSERT_EQ(window.repaints - repaints, new_day && !capture_due ? 1 : 0) << "tick " << tick;
        ASSERT_EQ(cal.p.capture_count, c.interval > 0 ? tick % c.interval : 0) << "tick " << tick;
        ASSERT_EQ(cal.p.shown_year, today.year) << "tick " << tick;
        ASSERT_EQ(cal.p.shown_month, today.month) << "tick " << tick;
        ASSERT_EQ(cal.p.shown_day, today.day) << "tick " << tick;
        ASSERT_EQ(cal.today_marks(), (Marks{{2, std::to_string(today.day)}})) << "tick " << tick;

        if (new_day) {
            ++midnights;
            if (cal.p.shown_month == 2 && cal.today_marks() == Marks{{2, "29"}}) showed_leap_day = true;
            // The month's last day is its last cell: 29 in a leap February.
            const std::vector<int> shown = cal.visible_days(2);
            ASSERT_EQ(static_cast<int>(shown.size()), days_in_month(today)) << "tick " << tick;
            ASSERT_EQ(cal.panel(2)[static_cast<size_t>(shown.back())].caption,
                      std::to_string(days_in_month(today)));
            ASSERT_TRUE(sizes_kept()) << "tick " << tick;
            if (midnights == 1) heap_after_first_day = heap_in_use();
        }
        previous = today;
    }
    // Every day boundary the minutes crossed, the new year's included.
    EXPECT_EQ(midnights, (c.first_minute + ticks) / minutes_a_day - c.first_minute / minutes_a_day);
    EXPECT_EQ(showed_leap_day, holds_leap_day);
    EXPECT_EQ(cal.fake.capture.calls, c.interval > 0 ? ticks / c.interval : 0);
    EXPECT_TRUE(cal.fake.capture.requests.empty());
    EXPECT_TRUE(sizes_kept());
    // Nothing piles up from day to day: a year later the heap holds what
    // it held after the first day, within the slack of the allocator's own
    // bookkeeping.
    const size_t heap_at_end = heap_in_use();
    constexpr size_t slack = 64 * 1024;
    EXPECT_LE(heap_at_end, heap_after_first_day + slack)
        << "heap after the first day " << heap_after_first_day << ", at the end " << heap_at_end;
}

// A whole leap year at the usual interval and without captures; a capture
// every minute over the leap day and over the new year, where the Debug
// build's many refreshes would make a whole year slow.
const sys_days new_year_2024{year{2024} / 1 / 1};
INSTANTIATE_TEST_SUITE_P(
    Intervals, Soak,
    ::testing::Values(SoakCase{30, new_year_2024, 7, 366},     // midnights between captures
                      SoakCase{30, new_year_2024, 0, 366},     // every midnight on a capture tick
                      SoakCase{0, new_year_2024, 0, 366},      // never a capture: midnight alone
                      SoakCase{2000, new_year_2024, 0, 366},   // captures rarer than days
                      SoakCase{1, sys_days{year{2024} / 2 / 27}, 0, 4},     // 28, 29 February, 1 March
                      SoakCase{1, sys_days{year{2024} / 12 / 30}, 13, 3}),  // into 2025
    case_name);

}  // namespace
}  // namespace hinatama
