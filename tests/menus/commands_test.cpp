// What the menu items do to the calendar and to the settings file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include "dialogs/view_jamp.h"
#include "dialogs/view_place.h"
#include "dialogs/view_view.h"
#include "menus/commands.h"
#include "profile/profile.h"
#include "support/model.h"
#include "support/widgets.h"

namespace hinatama {
namespace {

using testing::ModelCalendar;
using Marks = std::vector<std::pair<int, std::string>>;

// Menu indexes of the navigation menu.
enum NavItem { today_item = 0, prev_month = 2, next_month = 3, prev_year = 5, next_year = 6 };

// A model calendar with its settings file in a temporary directory that goes when the test ends.
// SetUp prepares m; a test that needs another clock makes its own ModelCalendar and passes it to
// use(), which points it at the same file.
struct Commands : ::testing::Test {
    QTemporaryDir dir;
    ModelCalendar m;
    void SetUp() override { use(m); }
    // Seeds the two keys, then builds, so the file holds interval 30 before build() runs. The
    // ASSERT macros leave only use(): a failure from SetUp keeps the test body from running, but
    // in Navigation's loop the caller goes on.
    void use(ModelCalendar& cal) {
        ASSERT_TRUE(dir.isValid());
        cal.p.ini_path = dir.filePath("ひなたま.ini").toStdString();
        ASSERT_TRUE(ini_put("load", "app", "ﾋﾅﾀﾏ", cal.p.ini_path).ok);
        ASSERT_TRUE(ini_put("calendar", "interval", "30", cal.p.ini_path).ok);
        cal.build();
    }
    std::string stored(const char* section, const char* key) { return ini_get(section, key, m.p.ini_path); }
};

// The fake exit service records the status and returns, so the test can look at the file
// afterwards and choose the item a second time.
TEST_F(Commands, QuitHandsTheFileToTheCompanionAndEnds) {
    menu_option_click(m.p, 0);
    EXPECT_EQ(stored("load", "app"), "zettamo");
    EXPECT_EQ(m.fake.exit.statuses, std::vector<int>{0});
    EXPECT_EQ(stored("calendar", "interval"), "30");  // nothing else is written

    // Every time, whatever the key held before.
    ini_put("load", "app", "ﾋﾅﾀﾏ", m.p.ini_path);
    menu_option_click(m.p, 0);
    EXPECT_EQ(stored("load", "app"), "zettamo");
    EXPECT_EQ(m.fake.exit.statuses, (std::vector<int>{0, 0}));
}

// July 2003 and a count of 12 are both away from what the item should leave, so the return to the
// clock's March 1998 and the reset to 0 can be told from doing nothing.
TEST_F(Commands, CaptureNowReturnsToToday) {
    m.show_month(2003, 7);
    m.p.capture_count = 12;
    menu_option_click(m.p, 5);
    EXPECT_EQ(m.p.capture_count, 0);
    EXPECT_EQ(m.fake.capture.calls, 1);
    EXPECT_EQ(m.fake.window.hides, 1);
    EXPECT_EQ(m.fake.window.shows, 1);
    EXPECT_EQ(m.fake.window.backdrops, 1);
    EXPECT_EQ(m.p.shown_year, 1998);
    EXPECT_EQ(m.p.shown_month, 3);
    // A mark is (panel, day). Panel 2 is the shown month, 1 the month before it and 3 the month
    // after, so the 13th of March is in the middle.
    EXPECT_EQ(m.today_marks(), (Marks{{2, "13"}}));
}

// The indexes count separators and submenu titles too. In the first menu 1 and 4 are separators, 2
// and 3 open submenus and 6 is past the end; in the navigation menu 1, 4 and 7 are separators and
// 9 is past the end.
TEST_F(Commands, ItemsWithoutAnActionDoNothing) {
    m.show_month(2003, 7);
    for (int index : {1, 2, 3, 4, 6, -1}) menu_option_click(m.p, index);
    for (int index : {1, 4, 7, 9, -1}) get_day_click(m.p, index);
    for (int index : {2, 3, -1}) cld_option_click(m.p, index);
    for (int index : {7, -1}) get_dkt_click(m.p, index);
    for (int index : {2, -1}) menu_view_click(m.p, index);
    EXPECT_EQ(m.p.shown_year, 2003);
    EXPECT_EQ(m.p.interval, 30);
    EXPECT_EQ(stored("calendar", "interval"), "30");
    EXPECT_EQ(stored("load", "app"), "ﾋﾅﾀﾏ");
    EXPECT_TRUE(m.fake.exit.statuses.empty());
    EXPECT_EQ(m.fake.capture.calls, 0);
    EXPECT_EQ(m.fake.window.repaints + m.fake.window.hides, 0);
}

TEST_F(Commands, DialogItemsOpenTheirDialogs) {
    testing::ensure_application();
    m.p.data_dir = dir.path().toStdString() + "/";
    std::vector<std::string> opened;
    // Called with the dialog in place of showing it. Its type tells which dialog it is, and one
    // name per run lets a single comparison cover kind, number and order.
    m.fake.modal.on_run = [&](QDialog& d) {
        if (dynamic_cast<ViewPlace*>(&d)) opened.push_back("位置");
        else if (dynamic_cast<ViewView*>(&d)) opened.push_back("ｲﾒｰｼﾞ");
        else if (dynamic_cast<ViewJamp*>(&d)) opened.push_back("ｼﾞｬﾝﾌﾟ");
        else opened.push_back("?");
    };
    cld_option_click(m.p, 0);
    cld_option_click(m.p, 1);
    get_day_click(m.p, 8);
    EXPECT_EQ(opened, (std::vector<std::string>{"位置", "ｲﾒｰｼﾞ", "ｼﾞｬﾝﾌﾟ"}));
}

// Checks the item, its minutes and the stored text together: index 3 must store 15, set interval
// to 15 and leave get_dkt[3] as the only check of the seven.
TEST_F(Commands, CaptureIntervals) {
    const struct {
        int index;
        int minutes;
        const char* text;
    } cases[] = {{0, 0, "0"}, {1, 1, "1"}, {2, 5, "5"}, {3, 15, "15"}, {4, 30, "30"}, {5, 60, "60"}, {6, 120, "120"}};
    m.show_month(2010, 10);  // the shown month is kept
    for (const auto& c : cases) {
        m.p.capture_count = 9;
        m.forget();
        get_dkt_click(m.p, c.index);
        EXPECT_EQ(stored("calendar", "interval"), c.text);
        EXPECT_EQ(m.p.interval, c.minutes);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(m.p.menu.get_dkt[i], i == c.index) << c.index << "/" << i;
        EXPECT_EQ(m.p.capture_count, 0);
        EXPECT_EQ(m.fake.capture.calls, 1);
        EXPECT_EQ(m.fake.window.hides, 1);
        EXPECT_EQ(m.fake.window.shows, 1);
        EXPECT_EQ(m.p.shown_year, 2010);
        EXPECT_EQ(m.p.shown_month, 10);
    }
}

// Choosing index 0 captures once by itself, as the table above shows, so the counts are cleared
// before the ticks. With interval 0 a tick neither captures nor moves capture_count.
TEST_F(Commands, NoTimedCaptureAfterNone) {
    get_dkt_click(m.p, 0);
    m.forget();
    for (int t = 0; t < 200; ++t) timer_tick(m.p);
    EXPECT_EQ(m.fake.capture.calls, 0);
    EXPECT_EQ(m.p.capture_count, 0);
}

// The new value comes from the check mark alone. In the third row the mark is on while the setting
// is already 0: the item still stores 0, where flipping the setting would have given -1.
TEST_F(Commands, HolidayPopupFollowsTheCheckMark) {
    const struct {
        bool checked;
        int setting;  // the setting may disagree: the mark decides
        const char* stored;
        int now;
    } cases[] = {{true, -1, "0", 0}, {false, 0, "-1", -1}, {true, 0, "0", 0}, {false, -1, "-1", -1}};
    for (const auto& c : cases) {
        m.p.menu.menu_view = c.checked;
        m.p.holiday_view = Flag{c.setting};
        m.fake.popup.visible = true;
        const auto colours = m.panel(2);
        menu_view_click(m.p, 0);
        EXPECT_EQ(m.p.menu.menu_view, !c.checked);
        EXPECT_EQ(stored("calendar", "holiday_view"), c.stored);
        EXPECT_EQ(m.p.holiday_view.value, c.now);
        EXPECT_TRUE(m.fake.popup.visible);  // not hidden at once
        // Entry 0 is the panel's title and 1 to 42 its other labels; the item changes the setting
        // without recolouring the month.
        for (int i = 0; i <= 42; ++i) EXPECT_EQ(m.panel(2)[i].color, colours[i].color);
        EXPECT_EQ(m.fake.window.repaints, 0);
    }
}

// 暦注 flips its own check mark and key, and leaves 祝日's alone.
TEST_F(Commands, KoyomiItemFollowsItsCheckMark) {
    m.p.menu.menu_view = true;
    m.p.holiday_view = Flag{-1};
    m.fake.popup.visible = true;
    const std::pair<bool, const char*> expected[] = {{true, "-1"}, {false, "0"}, {true, "-1"}};
    // Nothing is reset between the passes: each click starts from what the last one left, so the
    // mark goes on, off and on again from its first unchecked state.
    for (const auto& [checked, stored_text] : expected) {
        menu_view_click(m.p, 1);
        EXPECT_EQ(m.p.menu.koyomi_view, checked);
        EXPECT_EQ(m.p.koyomi_view.value, checked ? -1 : 0);
        EXPECT_EQ(stored("calendar", "koyomi_view"), stored_text);
        EXPECT_TRUE(m.p.menu.menu_view);
        EXPECT_EQ(m.p.holiday_view.value, -1);
        EXPECT_TRUE(m.fake.popup.visible);  // not hidden at once
        EXPECT_EQ(m.fake.window.repaints, 0);
    }
}

// A write that fails (here a read-only file, which holds even for root)
// says which key and why, and the check marks keep showing what is stored.
TEST_F(Commands, AFailedWriteLeavesTheChecksAsStored) {
    // Stored while the file can still be written, so that file, setting and mark agree on -1
    // before the clicks are refused.
    ASSERT_TRUE(ini_put("calendar", "holiday_view", "-1", m.p.ini_path).ok);
    m.p.menu.menu_view = true;
    m.p.holiday_view = Flag{-1};
    set_menu_checks(m.p);
    const std::string path = m.p.ini_path;
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    ::testing::internal::CaptureStderr();
    get_dkt_click(m.p, 1);
    menu_view_click(m.p, 0);
    menu_view_click(m.p, 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    chmod(path.c_str(), 0644);

    EXPECT_EQ(said,
              "hinatama: cannot save [calendar] interval: the file is read-only\n"
              "hinatama: cannot save [calendar] holiday_view: the file is read-only\n"
              "hinatama: cannot save [calendar] koyomi_view: the file is read-only\n");
    EXPECT_FALSE(m.p.menu.koyomi_view);
    EXPECT_EQ(m.p.koyomi_view.value, 0);
    EXPECT_EQ(stored("calendar", "interval"), "30");
    EXPECT_EQ(m.p.interval, 30);
    // The refused click was on index 1; the check has to stay on index 4, the stored 30 minutes.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m.p.menu.get_dkt[i], i == 4) << i;
    EXPECT_EQ(stored("calendar", "holiday_view"), "-1");
    EXPECT_TRUE(m.p.menu.menu_view);
    EXPECT_EQ(m.p.holiday_view.value, -1);
    EXPECT_EQ(m.fake.capture.calls, 0);  // nothing changed, nothing to recapture
}

// An interval that no item offers leaves the group without a check: for 7 and -30 the expected
// index is -1, which no i equals, so the seven marks must be false.
TEST_F(Commands, MenuChecksFromTheSettings) {
    const struct {
        int interval;
        int checked;  // -1: none
    } cases[] = {{0, 0}, {1, 1}, {5, 2}, {15, 3}, {30, 4}, {60, 5}, {120, 6}, {7, -1}, {-30, -1}};
    for (const auto& c : cases) {
        m.p.menu.get_dkt.fill(true);  // marks of an earlier run
        m.p.interval = c.interval;
        set_menu_checks(m.p);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(m.p.menu.get_dkt[i], i == c.checked) << c.interval << "/" << i;
    }
    const std::pair<int, bool> views[] = {{-1, true}, {1, true}, {0, false}};
    for (auto [view, checked] : views) {
        m.p.holiday_view = Flag{view};
        set_menu_checks(m.p);
        EXPECT_EQ(m.p.menu.menu_view, checked) << view;
        m.p.holiday_view = Flag{0};
        m.p.koyomi_view = Flag{view};
        set_menu_checks(m.p);
        EXPECT_EQ(m.p.menu.koyomi_view, checked) << view;
        EXPECT_FALSE(m.p.menu.menu_view);
    }
}

// --- navigation --------------------------------------------------------------

struct NavCase {
    // One walk through the navigation menu: the clock, the month shown first, the items clicked in
    // order and what has to be on view at the end.
    const char* name;
    Date clock;
    int start_year, start_month;  // shown before the items
    int start_day;                // shown_day, 0 = the clock's
    std::vector<int> items;
    int year, month;              // shown afterwards
    Marks marks;                  // (panel, day) in the today colour
    // Captions of panels 1 and 3. H10 is 1998 here, so with December 1998 shown they read H10-11
    // and H11-1.
    const char* before_title;
    const char* after_title;
};

// The mark follows the clock's month from panel to panel: with 13 March 1998 as today, it is in
// panel 1 when April is shown, in panel 3 for February and gone for May, whose three panels start
// at April.
TEST_F(Commands, Navigation) {
    const Date d1998_03_13{1998, 3, 13};
    const NavCase cases[] = {
        {"prev month over the year", d1998_03_13, 1999, 1, 0, {prev_month}, 1998, 12, {}, "H10-11", "H11-1"},
        {"next month over the year", d1998_03_13, 1998, 12, 0, {next_month}, 1999, 1, {}, "H10-12", "H11-2"},
        {"year keeps the month", d1998_03_13, 1999, 3, 0, {prev_year}, 1998, 3, {{2, "13"}}, "H10-2", "H10-4"},
        {"next month from today", d1998_03_13, 1998, 3, 0, {next_month}, 1998, 4, {{1, "13"}}, "H10-3", "H10-5"},
        {"two steps leave today", d1998_03_13, 1998, 3, 0, {next_month, next_month}, 1998, 5, {}, "H10-4", "H10-6"},
        {"prev month from today", d1998_03_13, 1998, 3, 0, {prev_month}, 1998, 2, {{3, "13"}}, "H10-1", "H10-3"},
        {"and back", d1998_03_13, 1998, 3, 0, {prev_month, prev_month, next_month, next_month}, 1998, 3,
         {{2, "13"}}, "H10-2", "H10-4"},
        {"February to January", {1998, 2, 10}, 1998, 2, 0, {prev_month}, 1998, 1, {{3, "10"}}, "H9-12", "H10-2"},
        {"years around December", {1998, 12, 13}, 1999, 1, 0, {next_year, prev_year}, 1999, 1, {{1, "13"}},
         "H10-12", "H11-2"},
        {"years around January", {1998, 1, 13}, 1997, 12, 0, {next_year, prev_year}, 1997, 12, {{3, "13"}},
         "H9-11", "H10-1"},
        // After a jump to the 20th: the month items mark the clock's day,
        // the year items the day entered.
        {"jump, months", d1998_03_13, 1998, 3, 20, {prev_month, next_month}, 1998, 3, {{2, "13"}}, "H10-2",
         "H10-4"},
        {"jump, years", d1998_03_13, 1998, 3, 20, {prev_year, next_year}, 1998, 3, {{2, "20"}}, "H10-2", "H10-4"},
        {"today", d1998_03_13, 2011, 6, 0, {today_item}, 1998, 3, {{2, "13"}}, "H10-2", "H10-4"},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A calendar per row, since the clock is given when it is made; use() then writes the two
        // keys into the shared file again.
        ModelCalendar cal(c.clock);
        use(cal);
        cal.show_month(c.start_year, c.start_month);
        if (c.start_day) cal.p.shown_day = c.start_day;
        for (int item : c.items) get_day_click(cal.p, item);
        EXPECT_EQ(cal.p.shown_year, c.year);
        EXPECT_EQ(cal.p.shown_month, c.month);
        EXPECT_EQ(cal.today_marks(), c.marks);
        EXPECT_EQ(cal.panel(1)[0].caption, c.before_title);
        EXPECT_EQ(cal.panel(3)[0].caption, c.after_title);
        // Repainted in place, once per item.
        EXPECT_EQ(cal.fake.window.hides, 0);
        EXPECT_EQ(cal.fake.window.repaints, static_cast<int>(c.items.size()));
        EXPECT_EQ(cal.fake.capture.calls, 0);
    }
}

// The years run from 1 to 9999. An item that would leave them does nothing at all: from December
// 9999 the next month would be in 10000, so month, year and window stay as they were.
TEST_F(Commands, NavigationStopsAtTheCalendarsYears) {
    const struct {
        int year, month, item;
    } cases[] = {{9999, 12, next_month}, {1, 1, prev_month}, {9999, 5, next_year}, {1, 5, prev_year}};
    for (const auto& c : cases) {
        m.show_month(c.year, c.month);
        m.forget();
        get_day_click(m.p, c.item);
        EXPECT_EQ(m.p.shown_year, c.year);
        EXPECT_EQ(m.p.shown_month, c.month);
        EXPECT_EQ(m.fake.window.repaints, 0);
    }
    // Right up to the edges.
    m.show_month(9998, 12);
    // December 9999 and January of year 1 can still be reached, though one has no later month and
    // the other no earlier month within the range for its outer panel.
    get_day_click(m.p, next_year);
    EXPECT_EQ(m.p.shown_year, 9999);
    m.show_month(1, 2);
    get_day_click(m.p, prev_month);
    EXPECT_EQ(m.p.shown_month, 1);
    EXPECT_EQ(m.p.shown_year, 1);
}

}  // namespace
}  // namespace hinatama
