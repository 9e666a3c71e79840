/*
 * Drives ViewJamp through its click handlers, without showing it, and reads back its four texts
 * and the day buttons it hides. A dialog takes its opening texts from the program's country and
 * the fake clock, so both must be set before it is constructed. Digit, month and day presses then
 * change only the dialog; go_click(0) either refuses the year through the fake message box or
 * moves the calendar in Program to the chosen date, and go_click(1) leaves without a change. The
 * year checks share one table of refusals between the month button and "実行".
 */
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calendar/month.h"
#include "dialogs/dialog_support.h"
#include "dialogs/dialogs.h"
#include "dialogs/view_jamp.h"

namespace hinatama::testing {
namespace {

// jg indices, by calendar.
enum Calendar { western = 0, meiji, taisho, showa, heisei, reiwa };

// Adds to the wired program the helpers that read a dialog's state as a whole and bring its year
// field to a known value.
struct JampTest : DialogFixture {
    std::array<std::string, 4> texts(const ViewJamp& d) {
        return {d.text(0), d.text(1), d.text(2), d.text(3)};
    }
    // Chooses the calendar and types the year digits after clearing the field
    // (a full field starts over, so type until the field holds them alone).
    void enter_year(ViewJamp& d, int calendar, const std::string& digits) {
        // The calendar comes first because it decides how many digits the field holds.
        d.jg_click(calendar);
        const std::size_t width = calendar == western ? 4 : 2;
        // Fill the field up, so the first digit below starts it over.
        while (d.text(1).size() < width) d.jy_click(0);
        // For 平成 "10" the opening field is already full, so the 1 starts it over and the 0
        // completes it. For 西暦, a "10" left by the era is first filled up to "1000". A failed
        // assertion here ends only this helper, not the test that called it.
        for (char c : digits) d.jy_click(c - '0');
        ASSERT_EQ(d.text(1), digits);
    }
    // isVisible would be false for every button, since the dialog itself is not shown; isHidden
    // tells whether the button was hidden on its own account.
    bool shown(const QPushButton* b) { return !b->isHidden(); }
};

// The pairs of neighbouring dates sit on either side of a change of era: 7 January 1989 is still
// 昭和 64 and the next day is 平成 1. The country is compared with its case, so "japan" falls through
// to the design's texts.
TEST_F(JampTest, OpensOnThePresentDateByCountry) {
    struct Case {
        const char* country;
        Date today;
        std::array<const char*, 4> expected;
    } cases[] = {
        {"Japan", {1998, 3, 13}, {"平成", "10", "3", "13"}},
        {"English", {1998, 3, 13}, {"西暦", "1998", "3", "13"}},
        {"Japan", {2026, 12, 20}, {"令和", "8", "12", "20"}},
        {"Japan", {1989, 1, 7}, {"昭和", "64", "1", "7"}},
        {"Japan", {1989, 1, 8}, {"平成", "1", "1", "8"}},
        {"Japan", {1912, 7, 29}, {"明治", "45", "7", "29"}},
        {"Japan", {1912, 7, 30}, {"大正", "1", "7", "30"}},
        // Neither "Japan" nor "English": the design's texts.
        {"", {1998, 3, 13}, {"昭和", "1997", "4", "6"}},
        {"japan", {1998, 3, 13}, {"昭和", "1997", "4", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.today.year));
        p.country = c.country;
        // Set before the dialog is built, which reads the date while opening.
        fake.clock.set(c.today);
        ViewJamp d(p);
        const auto got = texts(d);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.expected[i]) << "jp(" << i << ")";
        for (int i = 0; i < 31; ++i) EXPECT_TRUE(shown(d.jd[i])) << "day button " << i + 1;
    }
}

// Follows the field digit by digit. For 平成, 1, 2, 3 gives "1", "12", then "3", because the third
// digit finds two already there. The range is not checked while typing, so 令和 "99" stands until a
// button that uses the year is pressed.
TEST_F(JampTest, YearDigitsAppendUntilFullThenStartOver) {
    struct Case {
        int calendar;
        std::vector<int> digits;
        const char* expected;
    } cases[] = {
        // The present year 平成 10 fills the era field: the first digit starts over.
        {heisei, {1}, "1"},
        {heisei, {1, 2}, "12"},
        {heisei, {1, 2, 3}, "3"},
        {heisei, {0, 5}, "05"},  // a leading 0 stays as typed
        {reiwa, {9, 9}, "99"},
        // 西暦 from "10" (left by the era): two more digits fill it.
        {western, {1, 9}, "1019"},
        {western, {1, 9, 9}, "9"},
    };
    p.country = "Japan";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ViewJamp d(p);
        d.jg_click(c.calendar);
        for (int digit : c.digits) d.jy_click(digit);
        EXPECT_EQ(d.text(1), c.expected);
    }
}

// The field opens on 1998 and is already full, so the first 1 starts it over and the four digits
// build the same year again.
TEST_F(JampTest, WesternYearOfFourDigitsRestartsOnTheFifth) {
    p.country = "English";
    ViewJamp d(p);
    for (int digit : {1, 9, 9, 8}) d.jy_click(digit);
    EXPECT_EQ(d.text(1), "1998");
    d.jy_click(7);
    EXPECT_EQ(d.text(1), "7");
}

TEST_F(JampTest, SwitchingCalendarKeepsTheYearUntilTheNextDigit) {
    p.country = "English";
    ViewJamp d(p);
    d.jg_click(heisei);
    EXPECT_EQ(d.text(0), "平成");
    // Four digits in a field meant for two count as full, so the next digit replaces them all
    // instead of being appended.
    EXPECT_EQ(d.text(1), "1998");
    d.jy_click(5);
    EXPECT_EQ(d.text(1), "5");
    d.jg_click(reiwa);
    EXPECT_EQ(d.text(0), "令和");
    EXPECT_EQ(d.text(1), "5");
}

// Pressing a month has two effects: it hides the day buttons that month lacks and lowers a chosen
// day that no longer fits. February depends on the year behind the era: 平成 4 is 1988 + 4 = 1992, a
// leap year, while 昭和 64 is 1925 + 64 = 1989, a common one.
TEST_F(JampTest, MonthFitsTheDayButtonsAndTheDay) {
    struct Case {
        const char* what;
        int calendar;
        const char* year;
        int day;    // pressed before the month
        int month;  // 1..12
        int expected_day;
        int last_shown;  // the highest day button left visible
    } cases[] = {
        {"31 then April", heisei, "10", 31, 4, 30, 30},
        {"31 then June", heisei, "10", 31, 6, 30, 30},
        {"31 then January", heisei, "10", 31, 1, 31, 31},
        {"15 then April keeps 15", heisei, "10", 15, 4, 15, 30},
        {"平成 4 (1992) leap", heisei, "4", 31, 2, 29, 29},
        {"平成 5 (1993) common", heisei, "5", 31, 2, 28, 28},
        {"昭和 64 tests 31 Dec 1989", showa, "64", 30, 2, 28, 28},
        {"明治 45 tests 1912", meiji, "45", 30, 2, 29, 29},
        {"大正 15 tests 1926", taisho, "15", 29, 2, 28, 28},
        {"平成 31 tests 2019", heisei, "31", 29, 2, 28, 28},
        {"令和 2 tests 2020", reiwa, "2", 31, 2, 29, 29},
        {"西暦 2000, a leap century", western, "2000", 31, 2, 29, 29},
        {"西暦 1900, a common century", western, "1900", 31, 2, 28, 28},
        {"西暦 0 reads as 2000", western, "0", 31, 2, 29, 29},
        {"西暦 99 reads as 1999", western, "99", 31, 2, 28, 28},
    };
    p.country = "Japan";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewJamp d(p);
        enter_year(d, c.calendar, c.year);
        // The day must be pressed before the month, or there would be no day for the month to
        // lower.
        d.jd_click(c.day - 1);
        d.jm_click(c.month - 1);
        EXPECT_EQ(d.text(2), std::to_string(c.month));
        EXPECT_EQ(d.text(3), std::to_string(c.expected_day));
        // Only these three buttons can differ, since no month has fewer than 28 days.
        for (int day = 29; day <= 31; ++day)
            EXPECT_EQ(shown(d.jd[day - 1]), day <= c.last_shown) << "button " << day;
    }
}

TEST_F(JampTest, ALongerMonthShowsTheDayButtonsAgain) {
    p.country = "Japan";
    ViewJamp d(p);
    // The dialog opened on 1998, a common year, so button 29 goes as well as 30 and 31.
    d.jm_click(1);  // February 1998
    EXPECT_FALSE(shown(d.jd[28]));
    d.jm_click(0);  // January
    for (int day = 29; day <= 31; ++day) EXPECT_TRUE(shown(d.jd[day - 1])) << day;
}

// The year is kept as typed text, not as a number, so that "0" and "00" remain separate inputs.
struct Refusal {
    const char* what;
    int calendar;
    const char* year;
    const char* message;
};

// The first four rows are one past the last year of their era; the rest are year zero. The message
// gives zero as a single digit even when "00" was typed.
const Refusal kRefusals[] = {
    {"昭和 65", showa, "65", "昭和は64年までです。"},
    {"明治 46", meiji, "46", "明治は45年までです。"},
    {"大正 16", taisho, "16", "大正は15年までです。"},
    {"平成 32", heisei, "32", "平成は31年までです。"},
    {"平成 00", heisei, "00", "平成 0年は存在しません。"},
    {"令和 0", reiwa, "0", "令和 0年は存在しません。"},
    {"明治 0", meiji, "0", "明治 0年は存在しません。"},
};

TEST_F(JampTest, MonthButtonRefusesTheYearAndChangesNothing) {
    p.country = "Japan";
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.what);
        // The fake keeps every message it is given, so the list is emptied for the count of one to
        // hold in each round.
        fake.message_box.shown.clear();
        ViewJamp d(p);
        enter_year(d, r.calendar, r.year);
        // With "31" chosen, an accepted April would show in three places: the month text, the day
        // lowered to 30 and the hidden button. All three are checked to be untouched.
        d.jd_click(30);
        const auto before = texts(d);
        d.jm_click(3);  // April would hide "31" and fit the day
        ASSERT_EQ(fake.message_box.shown.size(), 1u);
        EXPECT_EQ(fake.message_box.shown[0].text, r.message);
        EXPECT_EQ(fake.message_box.shown[0].title, "ﾒｯｾｰｼﾞ");
        EXPECT_EQ(fake.message_box.shown[0].style, MessageStyle::exclamation);
        EXPECT_EQ(texts(d), before);
        EXPECT_TRUE(shown(d.jd[30]));
    }
}

TEST_F(JampTest, RunRefusesAndLeavesTheCalendarAlone) {
    // The number of digits matters for 西暦: a lone "0" reads as 2000 in the month test above, while
    // three or four zeros are out of range.
    const Refusal out_of_range[] = {
        {"西暦 0000", western, "0000", "年は1から9999までです。"},
        {"西暦 000", western, "000", "年は1から9999までです。"},
    };
    std::vector<Refusal> all(std::begin(kRefusals), std::end(kRefusals));
    all.insert(all.end(), std::begin(out_of_range), std::end(out_of_range));
    p.country = "Japan";
    for (const Refusal& r : all) {
        SCOPED_TRACE(r.what);
        fake.message_box.shown.clear();
        // Taken before the dialog opens, so that a repaint or a new title caused anywhere up to
        // the refusal is noticed.
        const int repaints = fake.window.repaints;
        const std::string title = p.form.N_label[0].caption;
        ViewJamp d(p);
        enter_year(d, r.calendar, r.year);
        const auto before = texts(d);
        d.go_click(0);
        ASSERT_EQ(fake.message_box.shown.size(), 1u);
        EXPECT_EQ(fake.message_box.shown[0].text, r.message);
        EXPECT_EQ(fake.message_box.shown[0].title, "ﾒｯｾｰｼﾞ");
        EXPECT_EQ(fake.message_box.shown[0].style, MessageStyle::exclamation);
        EXPECT_EQ(texts(d), before);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(p.shown_year, 1998);
        EXPECT_EQ(p.shown_month, 3);
        EXPECT_EQ(p.shown_day, 13);
        EXPECT_EQ(p.form.N_label[0].caption, title);
        EXPECT_EQ(fake.window.repaints, repaints);
    }
}

TEST_F(JampTest, RunAtOnceWithTheDesignTextsIsRefused) {
    p.country = "";
    ViewJamp d(p);
    // No button is pressed first: 昭和 with 1997 is already past year 64.
    d.go_click(0);
    ASSERT_EQ(fake.message_box.shown.size(), 1u);
    EXPECT_EQ(fake.message_box.shown[0].text, "昭和は64年までです。");
}

TEST_F(JampTest, RunShowsTheChosenMonthWithTheDayInTheTodayColour) {
    p.country = "Japan";
    // The calendar is first moved to December 2026. Without this it would already stand on March
    // 1998, and a jump that did nothing would pass. The counters are read after the refresh, so
    // its own repaints are left out.
    fake.clock.set({2026, 12, 20});
    refresh_calendar(p);
    const int hides = fake.window.hides;
    const int repaints = fake.window.repaints;
    ViewJamp d(p);
    enter_year(d, heisei, "10");
    d.jm_click(2);
    d.jd_click(12);
    d.go_click(0);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(fake.message_box.shown.empty());
    EXPECT_EQ(p.shown_year, 1998);
    EXPECT_EQ(p.shown_month, 3);
    EXPECT_EQ(p.shown_day, 13);
    // Cell 0 holds the month's title. The months on both sides are checked too, because the jump
    // has to move all three together.
    EXPECT_EQ(p.form.B_label[0].caption, "H10-2");
    EXPECT_EQ(p.form.N_label[0].caption, "H10-3");
    EXPECT_EQ(p.form.A_label[0].caption, "H10-4");
    const Cell& thirteenth = p.form.N_label[day_cell(1998, 3, 13)];
    EXPECT_EQ(thirteenth.caption, "13");
    EXPECT_EQ(thirteenth.color, p.todaycolor.value);
    // A neighbouring day guards against a whole month painted in the today colour.
    const Cell& twelfth = p.form.N_label[day_cell(1998, 3, 12)];
    EXPECT_NE(twelfth.color, p.todaycolor.value);
    // Repainted without hiding the window.
    EXPECT_EQ(fake.window.hides, hides);
    EXPECT_GT(fake.window.repaints, repaints);
}

// The day is fitted again when "実行" is pressed, because it can go stale after the last month
// press. 29 February chosen in 平成 4 (1992) stays in the field when the year becomes 平成 5 (1993),
// and is shown as the 28th.
TEST_F(JampTest, RunFitsADayTheMonthLacks) {
    struct Case {
        const char* what;
        Date today;
        int calendar;
        const char* year;        // nullptr: keep the present year
        int month;               // 0: no month pressed
        int day;
        const char* later_year;  // typed after the day, or nullptr
        Date expected;
    } cases[] = {
        // At opening all 31 buttons can be pressed, whatever the month.
        {"31 April at opening", {1998, 4, 10}, heisei, nullptr, 0, 31, nullptr, {1998, 4, 30}},
        // 29 February stays chosen when the year becomes a common one.
        {"29 Feb, then 平成 5", {1998, 3, 13}, heisei, "4", 2, 29, "5", {1993, 2, 28}},
        {"西暦 98", {1998, 3, 13}, western, "98", 3, 13, nullptr, {1998, 3, 13}},
        {"西暦 9999", {1998, 3, 13}, western, "9999", 12, 31, nullptr, {9999, 12, 31}},
        {"西暦 0001", {1998, 3, 13}, western, "0001", 1, 1, nullptr, {1, 1, 1}},
        {"令和 8", {1998, 3, 13}, reiwa, "8", 12, 20, nullptr, {2026, 12, 20}},
    };
    p.country = "Japan";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.clock.set(c.today);
        ViewJamp d(p);
        if (c.year) enter_year(d, c.calendar, c.year);
        // The order matters: a month press may lower the day, so the day follows it, and the later
        // year comes last to make the chosen day impossible.
        if (c.month) d.jm_click(c.month - 1);
        d.jd_click(c.day - 1);
        if (c.later_year) enter_year(d, c.calendar, c.later_year);
        d.go_click(0);
        // The list is not emptied between cases, so a refusal in an earlier one fails here as
        // well.
        EXPECT_TRUE(fake.message_box.shown.empty());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(p.shown_year, c.expected.year);
        EXPECT_EQ(p.shown_month, c.expected.month);
        EXPECT_EQ(p.shown_day, c.expected.day);
        EXPECT_EQ(p.form.N_label[day_cell(c.expected.year, c.expected.month, c.expected.day)].color,
                  p.todaycolor.value);
    }
}

TEST_F(JampTest, CancelChangesNothing) {
    p.country = "Japan";
    // A copy, not a reference, or the comparison below would set the labels against themselves.
    const auto before = p.form.N_label;
    const int repaints = fake.window.repaints;
    ViewJamp d(p);
    enter_year(d, showa, "50");
    d.jm_click(0);
    d.go_click(1);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(p.shown_year, 1998);
    EXPECT_EQ(p.shown_month, 3);
    EXPECT_EQ(fake.window.repaints, repaints);
    // The sizes must agree before the loop indexes both lists by the same number.
    ASSERT_EQ(p.form.N_label.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(p.form.N_label[i].caption, before[i].caption);
        EXPECT_EQ(p.form.N_label[i].color, before[i].color);
    }
}

TEST_F(JampTest, EachOpeningStartsAfresh) {
    p.country = "Japan";
    std::vector<std::array<std::string, 4>> seen;
    // Stands in for the user while the dialog is up: it records the opening texts, alters year and
    // month, then cancels. Were the dialog kept between openings, the second record would show
    // year 4 and February, with button 31 hidden.
    fake.modal.on_run = [&](QDialog& dialog) {
        auto& d = dynamic_cast<ViewJamp&>(dialog);
        seen.push_back(texts(d));
        EXPECT_TRUE(shown(d.jd[30]));
        d.jy_click(4);
        d.jm_click(1);  // hides "31"
        d.go_click(1);
    };
    open_view_jamp(p);
    open_view_jamp(p);
    EXPECT_EQ(fake.modal.runs, 2);
    ASSERT_EQ(seen.size(), 2u);
    const std::array<std::string, 4> present{"平成", "10", "3", "13"};
    EXPECT_EQ(seen[0], present);
    EXPECT_EQ(seen[1], present);
}

TEST_F(JampTest, ButtonsSitInTheirFrames) {
    ViewJamp d(p);
    // The expected rectangles pass through the same conversion from twips to pixels, so rounding
    // is the same on both sides.
    const TwipPlacer at(fake.screen.tw);
    // 西暦 on its own, the eras down the second column in their order:
    // 令和 after 平成.
    EXPECT_EQ(d.jg[0]->geometry(), at.rect(120, 240, 492, 312));
    const char* eras[] = {"明治", "大正", "昭和", "平成", "令和"};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(d.jg[i]->text(), eras[i - 1]);
        EXPECT_EQ(d.jg[i]->parentWidget(), static_cast<QWidget*>(d.Frame1));
        // Rows are 300 twips apart and buttons 312 high, so neighbours overlap by 12. 令和, the
        // fifth, starts at 240 + 300 * 4 = 1440.
        EXPECT_EQ(d.jg[i]->geometry(), at.rect(600, 240 + 300 * (i - 1), 492, 312)) << eras[i - 1];
        // bottom() is the last pixel row inside the button, so this leaves at least one row of the
        // frame free beneath it.
        EXPECT_LE(d.jg[i]->geometry().bottom(), d.Frame1->height() - 2);
    }
    // Digits: 1..5 in the first column, 6..9 and 0 in the second.
    EXPECT_EQ(d.jy[1]->geometry(), at.rect(120, 240, 372, 312));
    EXPECT_EQ(d.jy[5]->geometry(), at.rect(120, 1440, 372, 312));
    EXPECT_EQ(d.jy[6]->geometry(), at.rect(480, 240, 372, 312));
    EXPECT_EQ(d.jy[0]->geometry(), at.rect(480, 1440, 372, 312));
    // "31" alone in the seventh column, top row.
    EXPECT_EQ(d.jd[30]->geometry(), at.rect(120 + 360 * 6, 240, 372, 312));
    // Third column, fourth row: x is 120 + 720 = 840 and y is 240 + 1080 = 1320.
    EXPECT_EQ(d.jm[11]->geometry(), at.rect(120 + 360 * 2, 240 + 360 * 3, 372, 372));
    EXPECT_TRUE(d.go[0]->isDefault());
    EXPECT_FALSE(d.go[1]->isDefault());
    EXPECT_EQ(d.go[0]->text(), "実行");
    EXPECT_EQ(d.go[1]->text(), "ｷｬﾝｾﾙ");
}

}  // namespace
}  // namespace hinatama::testing
