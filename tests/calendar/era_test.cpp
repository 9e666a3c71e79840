/*
 * Checks the era table and the conversions built on it, in both directions: a Western date to its
 * era and era year, and a typed date text back to a Western date. The table's own arithmetic is
 * tested first, since the expected dates rest on it. The two directions are then tied together by
 * reading each converted date back. Checking an era year against its era's length is a separate
 * step from reading a date: the reader accepts years that the check refuses.
 */
#include "calendar/era.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace hinatama {
namespace {

// The offset is what turns an era year into a Western one: 平成 begins in 1989, so its offset is
// 1988 and 平成10 is 1998. The names must stay in chronological order here, because each entry is
// compared with the one after it.
TEST(Era, TableIsInOrderAndConsistent) {
    const char* names[] = {"明治", "大正", "昭和", "平成", "令和"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const Era* e = find_era(names[i]);
        ASSERT_NE(e, nullptr) << names[i];
        // Era year 1 is the first Western year.
        EXPECT_EQ(e->first_year, 1 + e->offset) << e->name;
        if (i + 1 < std::size(names)) {
            // A closed era's last year is the Western year the next one begins.
            const Era* next = find_era(names[i + 1]);
            ASSERT_NE(next, nullptr) << names[i + 1];
            // For 明治 this is 1868 + 45 - 1 = 1912, which is also 大正 1. Neighbouring eras share
            // that Western year.
            EXPECT_EQ(e->first_year + e->last_year - 1, next->first_year) << e->name;
        } else {
            // Zero marks the era still running, so it must not be taken as a length.
            EXPECT_EQ(e->last_year, 0);
        }
    }
}

// The cases come in pairs on either side of a change of era, because the year alone cannot decide:
// 7 January 1989 is 昭和 64 and 8 January is 平成 1.
TEST(Era, OfDateAtTheBoundaries) {
    struct Case { int year, month, day; const char* name; const char* initial; int era_year; };
    const Case cases[] = {
        {1868, 1, 1, "明治", "M", 1},
        {1912, 7, 29, "明治", "M", 45},
        {1912, 7, 30, "大正", "T", 1},
        {1926, 12, 24, "大正", "T", 15},
        {1926, 12, 25, "昭和", "S", 1},
        {1989, 1, 1, "昭和", "S", 64},
        {1989, 1, 7, "昭和", "S", 64},
        {1989, 1, 8, "平成", "H", 1},
        {1989, 2, 1, "平成", "H", 1},
        {1998, 3, 13, "平成", "H", 10},
        {2019, 4, 30, "平成", "H", 31},
        {2019, 5, 1, "令和", "R", 1},
        {2026, 12, 20, "令和", "R", 8},
        {9999, 12, 31, "令和", "R", 7981},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        auto e = era_of_date(c.year, c.month, c.day);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->era->name, c.name);
        EXPECT_EQ(e->era->initial, c.initial);
        EXPECT_EQ(e->year, c.era_year);
        // The era year under its era's name or initial reads back as the date.
        const std::string rest = std::to_string(c.era_year) + "/" + std::to_string(c.month) + "/" +
                                 std::to_string(c.day);
        // The parentheses around Ymd keep the macro from splitting its arguments at the commas
        // inside the braces.
        EXPECT_EQ(read_era_date(std::string(c.name) + rest), (Ymd{c.year, c.month, c.day}));
        EXPECT_EQ(read_era_date(std::string(c.initial) + rest), (Ymd{c.year, c.month, c.day}));
    }
}

TEST(Era, NoEraBefore1868) {
    EXPECT_FALSE(era_of_date(1867, 12, 31).has_value());
    EXPECT_FALSE(era_of_date(1, 1, 1).has_value());
}

// Reading applies no upper limit: 平成99 gives 1988 + 99 = 2087, though check_era_year refuses 平成
// from 32 on.
TEST(Era, ErasAreFoundByTheirNamesAndInitialsOnly) {
    // An era year past the era's end still counts on from its first year.
    EXPECT_EQ(read_era_date("平成99/1/1"), (Ymd{2087, 1, 1}));
    EXPECT_EQ(find_era("R"), find_era("令和"));
    // Two null results would also compare equal, so the match above proves nothing without this.
    ASSERT_NE(find_era("R"), nullptr);
    EXPECT_EQ(find_era(""), nullptr);
    for (const char* text : {"西暦", "h", "Heisei", "平", "平成 "}) {
        EXPECT_FALSE(read_era_date(std::string(text) + "10/1/1").has_value()) << text;
        EXPECT_EQ(find_era(text), nullptr) << text;
    }
}

// A label that is not an era's full name passes with whatever year it has, so 西暦 0 and M 99 give
// no message.
TEST(Era, CheckEraYear) {
    struct Case { const char* era; int year; const char* message; };  // nullptr: accepted
    const Case cases[] = {
        {"明治", 0, "明治 0年は存在しません。"},
        {"大正", 0, "大正 0年は存在しません。"},
        {"昭和", 0, "昭和 0年は存在しません。"},
        {"平成", 0, "平成 0年は存在しません。"},
        {"令和", 0, "令和 0年は存在しません。"},
        {"明治", 45, nullptr},
        {"明治", 46, "明治は45年までです。"},
        {"大正", 15, nullptr},
        {"大正", 16, "大正は15年までです。"},
        {"昭和", 64, nullptr},
        {"昭和", 65, "昭和は64年までです。"},
        {"平成", 31, nullptr},
        {"平成", 32, "平成は31年までです。"},
        {"令和", 1, nullptr},
        {"令和", 9999, nullptr},
        {"西暦", 0, nullptr},
        {"西暦", 1998, nullptr},
        {"", 0, nullptr},
        {"H", 0, nullptr},  // initials are not era label texts
        {"M", 99, nullptr},
    };
    for (const Case& c : cases) {
        auto m = check_era_year(c.era, c.year);
        if (c.message) {
            ASSERT_TRUE(m.has_value()) << c.era << c.year;
            EXPECT_EQ(*m, c.message) << c.era << c.year;
        } else {
            EXPECT_FALSE(m.has_value()) << c.era << c.year << ": " << m.value_or("");
        }
    }
}

// One- and two-digit Western years split at 30: 29 becomes 2029 and 30 becomes 1930, while 100 is
// taken as written.
TEST(Era, ReadEraDate) {
    struct Case { const char* text; Ymd out; };
    const Case cases[] = {
        {"平成10/3/13", {1998, 3, 13}},
        {"H10/12/31", {1998, 12, 31}},
        {"1998/3/13", {1998, 3, 13}},
        {"1998/03/13", {1998, 3, 13}},
        {"平成05/3/1", {1993, 3, 1}},
        {"S64/12/31", {1989, 12, 31}},    // by the year alone, past the era's end
        {"M45/12/31", {1912, 12, 31}},
        {"昭和64/3/1", {1989, 3, 1}},
        {"令和8/12/20", {2026, 12, 20}},
        {"R8/12/20", {2026, 12, 20}},
        {"R01/05/01", {2019, 5, 1}},
        {"大正1/7/30", {1912, 7, 30}},
        {"T15/12/24", {1926, 12, 24}},
        {"明治1/1/1", {1868, 1, 1}},
        {"1998/04/031", {1998, 4, 30}},   // a day its month lacks: the last day
        {"1998/2/29", {1998, 2, 28}},
        {"2000/2/30", {2000, 2, 29}},
        {"H11/2/29", {1999, 2, 28}},
        {"0/1/2", {2000, 1, 2}},          // short Western years
        {"29/1/1", {2029, 1, 1}},
        {"30/1/1", {1930, 1, 1}},
        {"99/12/31", {1999, 12, 31}},
        {"05/6/7", {2005, 6, 7}},
        {"100/1/1", {100, 1, 1}},
        {"0999/1/1", {999, 1, 1}},
        {"9999/12/31", {9999, 12, 31}},
    };
    for (const Case& c : cases) {
        auto d = read_era_date(c.text);
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.out) << c.text << " -> " << d->year << "-" << d->month << "-" << d->day;
    }
}

// Only a day too large for its month is pulled back; month 0, month 13 and day 0 are refused
// outright.
TEST(Era, ReadEraDateRefusesOtherTexts) {
    const char* cases[] = {
        "",        "1998",       "1998/3",   "1998/3/13/1", "1998-3-13", "1998/13/1",
        "1998/0/1", "1998/3/0",  "平成/3/1", "H/3/1",       "h10/3/1",   "X10/3/1",
        "西暦1998/3/1", "1998/ 3/1", "+1998/3/1", "1998/3/1a", "/3/1", "1998//1",
        "H10.5/3/1", "1234567890123/1/1",
    };
    for (const char* c : cases) {
        auto d = read_era_date(c);
        EXPECT_FALSE(d.has_value()) << '"' << c << "\" -> " << d.value_or(Ymd{}).year;
    }
}

}  // namespace
}  // namespace hinatama
