#include "calendar/icalendar.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace hinatama {
namespace {

// The physical lines of folded text, without their CRLF.
std::vector<std::string> physical_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));  // no CRLF: reported by the caller
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Whether the text is whole UTF-8 characters: every lead octet followed by
// as many continuation octets as it announces, none left over.
bool whole_characters(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3
                           : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// Unfolding as a reader does: drop each CRLF followed by one space.
std::string unfold(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\r\n ") == 0) {
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(ICalendar, FoldsAtSeventyFiveOctetsBetweenCharacters) {
    const std::string kana = "ひなたま";  // 3 octets a character
    struct Case {
        std::string what;
        std::string content;
    };
    std::vector<Case> cases = {
        {"short", "SUMMARY:元日"},
        {"exactly 75 ASCII", std::string(75, 'a')},
        {"76 ASCII", std::string(76, 'a')},
        {"long ASCII", std::string(400, 'x')},
        {"empty", ""},
    };
    // Three-octet characters after every possible offset, so that the fold
    // falls at each place inside a character in turn; and 2- and 4-octet ones.
    for (int offset = 0; offset < 4; ++offset) {
        std::string text = "SUMMARY:" + std::string(offset, 'a');
        for (int i = 0; i < 40; ++i) text += kana;
        cases.push_back({"kana after " + std::to_string(offset), text});
    }
    std::string mixed = "DESCRIPTION:";
    for (int i = 0; i < 30; ++i) mixed += "é\xF0\x9F\x8C\xB8x";  // é, a 4-octet flower, x
    cases.push_back({"mixed widths", mixed});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folded = ics_line(c.content);
        ASSERT_GE(folded.size(), 2u);
        EXPECT_EQ(folded.substr(folded.size() - 2), "\r\n");
        EXPECT_EQ(unfold(folded), c.content + "\r\n");
        auto lines = physical_lines(folded);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            EXPECT_LE(line.size(), 75u) << "line " << i;
            if (i > 0) {
                ASSERT_FALSE(line.empty());
                EXPECT_EQ(line[0], ' ') << "line " << i;
            }
            EXPECT_TRUE(whole_characters(line)) << "line " << i << " splits a character";
            // Fold as late as possible: every line but the last is filled to
            // within one character of the limit.
            if (i + 1 < lines.size()) {
                EXPECT_GE(line.size(), 72u) << "line " << i;
            }
        }
    }
    EXPECT_EQ(physical_lines(ics_line(std::string(75, 'a'))).size(), 1u);
    EXPECT_EQ(physical_lines(ics_line(std::string(76, 'a'))).size(), 2u);
    // 75 on the first line, then 74 after each leading space.
    EXPECT_EQ(physical_lines(ics_line(std::string(75 + 74, 'a'))).size(), 2u);
    EXPECT_EQ(physical_lines(ics_line(std::string(75 + 74 + 1, 'a'))).size(), 3u);
}

TEST(ICalendar, EscapesText) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"春分の日", "春分の日"},   {"a,b", "a\\,b"},     {"a;b", "a\\;b"},
        {"a\\b", "a\\\\b"},         {"a\nb", "a\\nb"},    {"a\r\nb", "a\\nb"},
        {"", ""},                   {"::", "::"},
    };
    for (const Case& c : cases) EXPECT_EQ(ics_text(c.in), c.out) << c.in;
}

TEST(ICalendar, OneAllDayEventPerHoliday) {
    std::string ev = ics_event({2027, 3, 21, "春分の日"}, 1798761600);
    EXPECT_EQ(ev,
              "BEGIN:VEVENT\r\n"
              "UID:20270321-holiday@hinatama\r\n"
              "DTSTAMP:20270101T000000Z\r\n"
              "DTSTART;VALUE=DATE:20270321\r\n"
              "DTEND;VALUE=DATE:20270322\r\n"
              "SUMMARY:春分の日\r\n"
              "CATEGORIES:祝日\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "END:VEVENT\r\n");
    // The added rest days are filed apart from the national holidays.
    EXPECT_NE(ics_event({2027, 3, 22, "振替休日"}, 0).find("CATEGORIES:休日\r\n"), std::string::npos);
    EXPECT_NE(ics_event({2026, 9, 22, "国民の休日"}, 0).find("CATEGORIES:休日\r\n"), std::string::npos);
    EXPECT_NE(ics_event({2019, 5, 1, "天皇の即位の日"}, 0).find("CATEGORIES:祝日\r\n"), std::string::npos);
}

// A day that is two holidays gives two events, each with a UID of its own;
// the first keeps the UID a single holiday of that date would have.
TEST(ICalendar, TwoHolidaysOnOneDayKeepApart) {
    const auto september = holidays_of_month(2876, 9);
    std::vector<std::string> uids;
    for (const Holiday& h : september) {
        if (h.day != 21) continue;
        const std::string ev = ics_event(h, 0);
        EXPECT_NE(ev.find("SUMMARY:" + h.name + "\r\n"), std::string::npos) << ev;
        const std::size_t at = ev.find("UID:");
        ASSERT_NE(at, std::string::npos);
        uids.push_back(ev.substr(at, ev.find("\r\n", at) - at));
    }
    ASSERT_EQ(uids.size(), 2u);
    EXPECT_EQ(uids[0], "UID:28760921-holiday@hinatama");
    EXPECT_EQ(uids[1], "UID:28760921-2-holiday@hinatama");
}

TEST(ICalendar, EndDatesAndStamps) {
    struct Case {
        Holiday day;
        std::int64_t stamp;
        const char* end;
        const char* dtstamp;
    };
    const Case cases[] = {
        {{2024, 2, 28, "x"}, 0, "DTEND;VALUE=DATE:20240229\r\n", "DTSTAMP:19700101T000000Z\r\n"},
        {{2023, 2, 28, "x"}, 951782400, "DTEND;VALUE=DATE:20230301\r\n", "DTSTAMP:20000229T000000Z\r\n"},
        {{2026, 12, 31, "x"}, 1798761599, "DTEND;VALUE=DATE:20270101\r\n", "DTSTAMP:20261231T235959Z\r\n"},
        {{1948, 9, 23, "x"}, kLastIcsStamp, "DTEND;VALUE=DATE:19480924\r\n", "DTSTAMP:99991231T235959Z\r\n"},
        {{987, 1, 1, "x"}, 1, "DTEND;VALUE=DATE:09870102\r\n", "DTSTAMP:19700101T000001Z\r\n"},
    };
    for (const Case& c : cases) {
        std::string ev = ics_event(c.day, c.stamp);
        EXPECT_NE(ev.find(c.end), std::string::npos) << ev;
        EXPECT_NE(ev.find(c.dtstamp), std::string::npos) << ev;
    }
}

TEST(ICalendar, BeginsAndEndsTheCalendar) {
    std::string begin = ics_begin("日本の祝日");
    EXPECT_EQ(begin.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//", 0), 0u) << begin;
    EXPECT_NE(begin.find("\r\nCALSCALE:GREGORIAN\r\n"), std::string::npos) << begin;
    // The calendar's name, as RFC 7986 gives it and as older clients read it.
    EXPECT_NE(begin.find("\r\nNAME:日本の祝日\r\n"), std::string::npos) << begin;
    EXPECT_NE(begin.find("\r\nX-WR-CALNAME:日本の祝日\r\n"), std::string::npos) << begin;
    // A name is TEXT: its commas and semicolons escaped.
    begin = ics_begin("Holidays, Japan; all");
    EXPECT_NE(begin.find("\r\nNAME:Holidays\\, Japan\\; all\r\n"), std::string::npos) << begin;
    EXPECT_EQ(ics_end(), "END:VCALENDAR\r\n");
}

}  // namespace
}  // namespace hinatama
