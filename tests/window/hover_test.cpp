// Holidays in the Sunday colour and the popup that names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "calendar/holidays.h"
#include "settings/keys.h"
#include "support/model.h"
#include "window/procedures.h"

namespace hinatama {
namespace {

using testing::ModelCalendar;

constexpr uint32_t white = 16777215, red = 255, blue = 16711680, green = 65280;

TEST(Holidays, GoldenWeek2026) {
    // 3 May 2026 is a Sunday; 4 and 5 May are holidays, 6 May their substitute.
    ModelCalendar m;
    m.build();
    m.show_month(2026, 5);
    const auto& now = m.panel(2);
    for (int day : {3, 4, 5, 6}) EXPECT_EQ(now[m.cell_of_day(2, day)].color, red) << day;
    EXPECT_EQ(now[m.cell_of_day(2, 7)].color, white);
    EXPECT_EQ(now[m.cell_of_day(2, 2)].color, blue);  // a plain Saturday
}

TEST(Holidays, SundayHolidayPassesNothingOn) {
    struct Case {
        int year, month;
        int holiday, next;  // the day after is no holiday
        const char* fontcolor;
    };
    const Case cases[] = {
        {1967, 1, 1, 2, "16777215"},   // before substitute holidays existed
        {1967, 1, 15, 16, "16777215"},
        {2023, 11, 3, 4, "255"},       // Friday holiday, Saturday after, weekdays already red
    };
    for (const Case& c : cases) {
        ModelCalendar m;
        m.p.fontcolor = colour_from_text(c.fontcolor);
        m.build();
        m.show_month(c.year, c.month);
        const int k = m.cell_of_day(2, c.holiday);
        const int next = m.cell_of_day(2, c.next);
        const int column = (next - 1) % 7;
        const uint32_t column_colour = column == 0 ? red : column == 6 ? blue : colour_from_text(c.fontcolor).value;
        EXPECT_EQ(m.panel(2)[k].color, red) << c.year << "/" << c.month << "/" << c.holiday;
        EXPECT_EQ(m.panel(2)[next].color, column_colour) << c.year << "/" << c.month << "/" << c.next;
    }
}

TEST(Holidays, EachPanelMarksItsOwnMonthAndYear) {
    struct Case {
        int year, month, panel;
        std::vector<int> days;
    };
    const Case cases[] = {
        {1999, 1, 1, {23}},        // December 1998: the Emperor's birthday
        {1998, 12, 3, {1, 15}},    // January 1999, before the Monday rule
        {2020, 1, 1, {}},          // December 2019: no holiday at all
        {2001, 1, 2, {1, 8}},      // the second Monday
    };
    for (const Case& c : cases) {
        ModelCalendar m;
        m.build();
        m.show_month(c.year, c.month);
        // None of these holidays falls on a Sunday: red off the Sunday column
        // is a holiday's mark.
        std::vector<int> marked;
        for (int i = 1; i <= 42; ++i)
            if ((i - 1) % 7 != 0 && m.panel(c.panel)[i].visible && m.panel(c.panel)[i].color == red)
                marked.push_back(std::stoi(m.panel(c.panel)[i].caption));
        EXPECT_EQ(marked, c.days) << c.year << "/" << c.month << " panel " << c.panel;
    }
}

// The holidays worked out ahead at a start are those of the years the
// three panels show; a run through many years keeps only a few, and marks
// every month as a fresh calendar does.
TEST(Holidays, YearsWorkedOutAheadAreThoseThePanelsShowAndFewAreKept) {
    auto same = [](const std::vector<Holiday>& a, const std::vector<Holiday>& b) {
        auto key = [](const Holiday& h) { return std::tie(h.year, h.month, h.day, h.name, h.of_day); };
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [&](const Holiday& x, const Holiday& y) { return key(x) == key(y); });
    };
    struct Case {
        int year, month;
        std::vector<int> years;
    };
    const Case cases[] = {
        {2026, 12, {2026, 2027}},  // January of the next year after it
        {2027, 1, {2026, 2027}},   // December of the year before
        {2026, 6, {2026}},
        {1, 1, {1}},               // the calendar's ends
        {9999, 12, {9999}},
    };
    for (const Case& c : cases) {
        const auto ahead = holidays_around(c.year, c.month);
        std::vector<int> years;
        for (const auto& [year, holidays] : ahead) {
            years.push_back(year);
            EXPECT_TRUE(same(holidays, holidays_of_year(year))) << year;
        }
        EXPECT_EQ(years, c.years) << c.year << "/" << c.month;
    }

    ModelCalendar walked;
    walked.p.holiday_years = holidays_around(2020, 5);
    walked.build();
    for (int year = 2020; year <= 2030; ++year) walked.show_month(year, 5);
    EXPECT_LE(walked.p.holiday_years.size(), holiday_years_kept);
    ModelCalendar fresh;
    fresh.build();
    fresh.show_month(2030, 5);
    for (int panel = 1; panel <= 3; ++panel)
        for (int i = 1; i <= 42; ++i) EXPECT_EQ(walked.panel(panel)[i].color, fresh.panel(panel)[i].color) << panel << " " << i;
}

TEST(Holidays, TodayWinsOverAHoliday) {
    ModelCalendar m({2026, 5, 6});
    m.build();
    EXPECT_EQ(m.panel(2)[m.cell_of_day(2, 6)].color, green);
    EXPECT_EQ(m.panel(2)[m.cell_of_day(2, 5)].color, red);
}

TEST(Holidays, EachDayKeepsItsKindWhateverTheColours) {
    // Five colours alike: the cells still know which day is which, and the
    // popup names only a holiday, also once its panel has moved.
    ModelCalendar m({2026, 5, 6});
    m.p.fontcolor = m.p.suncolor = m.p.satcolor = m.p.weekcolor = m.p.todaycolor = Colour{red};
    m.build();
    const struct {
        int day;
        CellKind kind;
    } days[] = {
        {1, CellKind::weekday}, {2, CellKind::saturday}, {3, CellKind::holiday}, {4, CellKind::holiday},
        {6, CellKind::today},   {7, CellKind::weekday},  {10, CellKind::sunday},
    };
    for (const auto& d : days) {
        const Cell& c = m.panel(2)[m.cell_of_day(2, d.day)];
        EXPECT_EQ(c.kind, d.kind) << d.day;
        EXPECT_EQ(c.color, red) << d.day;
    }
    EXPECT_EQ(m.panel(2)[0].kind, CellKind::title);
    EXPECT_EQ(m.p.form.N_week[1].kind, CellKind::sunday);
    EXPECT_EQ(m.p.form.N_week[2].kind, CellKind::weekday_header);

    hover_cell(m.p, 2, m.cell_of_day(2, 7));
    EXPECT_FALSE(m.fake.popup.visible);
    before_label_mouse_up(m.p, 1, 2);  // April shown, May moves into the after panel
    hover_cell(m.p, 3, m.cell_of_day(3, 5));
    EXPECT_TRUE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.popup.text, "こどもの日");
}

TEST(Holidays, TodayInASidePanelIsNamedOnlyInTheSundayColour) {
    // The popup follows the colour a cell is drawn in: today's cell, a
    // holiday, is named in the now panel; in a side panel only where the
    // user's today colour is the Sunday colour.
    const struct {
        bool today_as_sunday, to_april;
        int panel;
        bool named;
    } cases[] = {
        {false, false, 2, true},
        {false, true, 3, false},
        {true, true, 3, true},
    };
    for (const auto& c : cases) {
        ModelCalendar m({2026, 5, 6});  // today the substitute holiday
        if (c.today_as_sunday) m.p.todaycolor = m.p.suncolor;
        m.build();
        if (c.to_april) before_label_mouse_up(m.p, 1, 2);
        hover_cell(m.p, c.panel, m.cell_of_day(c.panel, 6));
        const std::string what = "panel " + std::to_string(c.panel) + ", today red " + std::to_string(c.today_as_sunday);
        EXPECT_EQ(m.fake.popup.visible, c.named) << what;
        if (c.named) {
            EXPECT_FALSE(m.fake.popup.text.empty()) << what;
        }
    }
}

// --- the hover popup -----------------------------------------------------------

struct Hover : ::testing::Test {
    ModelCalendar m{Date{2026, 5, 6}};  // May 2026 shown, today the substitute holiday
    void SetUp() override { m.build(); }
    int cell(int panel, int day) { return m.cell_of_day(panel, day); }
};

TEST_F(Hover, HolidayShowsItsNameBesideTheCell) {
    const int k = cell(2, 3);
    hover_cell(m.p, 2, k);
    const Cell& c = m.panel(2)[k];
    EXPECT_TRUE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.popup.text, "憲法記念日");
    EXPECT_DOUBLE_EQ(m.fake.popup.left, m.p.form.left + c.left + c.width);
    EXPECT_DOUBLE_EQ(m.fake.popup.middle, m.p.form.top + c.top);
    // The cell's width goes too, for the popup that must go to its left.
    EXPECT_DOUBLE_EQ(m.fake.popup.cell_width, c.width);
    EXPECT_EQ(m.p.hover_index, k);
}

TEST_F(Hover, PopupStandsBesideTheCellWhereTheWindowReallyIs) {
    // Put elsewhere than the stored place (a window manager that centres
    // it, a compositor's own place).
    m.fake.window.placed = QRect(640, 410, 300, 200);
    const int k = cell(2, 3);
    hover_cell(m.p, 2, k);
    const Cell& c = m.panel(2)[k];
    const TwipScale tw = m.fake.screen.twip_scale();
    ASSERT_TRUE(m.fake.popup.visible);
    EXPECT_DOUBLE_EQ(m.fake.popup.left, tw.from_px_x(640) + c.left + c.width);
    EXPECT_DOUBLE_EQ(m.fake.popup.middle, tw.from_px_y(410) + c.top);
    EXPECT_NE(m.fake.popup.left, m.p.form.left + c.left + c.width);
}

TEST_F(Hover, Decisions) {
    struct Case {
        int panel, day;
        const char* name;  // "" = the popup is hidden
    };
    const Case cases[] = {
        {2, 4, "みどりの日"},
        {2, 5, "こどもの日"},
        {2, 6, "振替休日"},   // today's cell in the now panel
        {2, 10, ""},           // a Sunday that is no holiday
        {2, 7, ""},            // a weekday
        {1, 29, "昭和の日"},   // April, the before panel
        {3, 8, ""},            // June has no holiday
    };
    for (const Case& c : cases) {
        // Start from a shown popup so that hiding is seen.
        hover_cell(m.p, 2, cell(2, 3));
        ASSERT_TRUE(m.fake.popup.visible);
        const int k = cell(c.panel, c.day);
        ASSERT_NE(k, 0);
        hover_cell(m.p, c.panel, k);
        EXPECT_EQ(m.p.hover_index, k) << c.day;
        EXPECT_EQ(m.fake.popup.visible, *c.name != '\0') << c.panel << "/" << c.day;
        if (*c.name) {
            EXPECT_EQ(m.fake.popup.text, c.name);
        }
        hover_off(m.p);
    }
}

TEST_F(Hover, TodayColourInASidePanelShowsNothing) {
    after_label_mouse_up(m.p, 1, 2);  // May with today's mark moves into the before panel
    const int k = cell(1, 6);
    ASSERT_EQ(m.panel(1)[k].color, green);
    hover_cell(m.p, 1, k);
    EXPECT_FALSE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.popup.shows, 0);
    EXPECT_EQ(m.p.hover_index, k);
}

TEST_F(Hover, TheSidePanelsLookUpTheirOwnYear) {
    // January 2019 shown: the before panel holds December 2018, whose 23rd
    // was still the Emperor's birthday (a Sunday, so the 24th substituted).
    m.show_month(2019, 1);
    hover_cell(m.p, 1, cell(1, 23));
    EXPECT_EQ(m.fake.popup.text, "天皇誕生日");
    hover_cell(m.p, 1, cell(1, 24));
    EXPECT_EQ(m.fake.popup.text, "振替休日");
    EXPECT_TRUE(m.fake.popup.visible);
}

TEST_F(Hover, DecidedOncePerCell) {
    const int k = cell(2, 3);
    hover_cell(m.p, 2, k);
    m.fake.popup.hide_popup();  // covered and closed by something else
    hover_cell(m.p, 2, k);
    EXPECT_FALSE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.popup.shows, 1);
    // The same index in another panel counts as the same cell.
    m.fake.popup.visible = true;
    hover_cell(m.p, 3, k);
    EXPECT_TRUE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.popup.shows, 1);
    // A header or the bare window in between makes it count again.
    hover_off(m.p);
    EXPECT_EQ(m.p.hover_index, 0);
    EXPECT_FALSE(m.fake.popup.visible);
    hover_cell(m.p, 2, k);
    EXPECT_EQ(m.fake.popup.shows, 2);
}

TEST_F(Hover, PopupSwitchedOff) {
    for (int view : {0, 1}) {
        m.p.holiday_view = Flag{view};
        hover_off(m.p);
        const int k = cell(2, 3);
        hover_cell(m.p, 2, k);
        EXPECT_FALSE(m.fake.popup.visible) << view;
        EXPECT_EQ(m.fake.popup.shows, 0) << view;
        EXPECT_EQ(m.p.hover_index, k);
        EXPECT_EQ(m.panel(2)[k].color, red);  // still coloured
    }
}

TEST_F(Hover, MonthTitleHasNoName) {
    for (const char* fontcolor : {"255", "65280", "16777215"}) {
        m.p.fontcolor = colour_from_text(fontcolor);  // a title in the Sunday or today colour reaches the lookup
        m.show_month(2026, 5);
        hover_cell(m.p, 2, cell(2, 3));
        ASSERT_TRUE(m.fake.popup.visible);
        hover_cell(m.p, 2, 0);
        EXPECT_FALSE(m.fake.popup.visible) << fontcolor;
        EXPECT_EQ(m.p.hover_index, 0);
    }
}

TEST_F(Hover, CellsOutsideThePanelAreIgnored) {
    hover_cell(m.p, 2, cell(2, 3));
    const std::pair<int, int> outside[] = {{2, 43}, {2, -1}, {0, 5}, {4, 5}};
    for (auto [panel, index] : outside) hover_cell(m.p, panel, index);
    EXPECT_TRUE(m.fake.popup.visible);
    EXPECT_EQ(m.p.hover_index, cell(2, 3));
}

}  // namespace
}  // namespace hinatama
