// Filling the panels, today's mark, and the mouse on the panels.
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

#include "calendar/month.h"
#include "support/model.h"

namespace hinatama {
namespace {

using testing::ModelCalendar;

// Colours as plain numbers with red in the lowest byte, the values the model's settings are
// expected to give to weekdays, Sundays, Saturdays and today.
constexpr uint32_t white = 16777215, red = 255, blue = 16711680, green = 65280;

// Both ends are included. The size is cast to unsigned, so to must not be less than from - 1,
// which gives an empty list.
std::vector<int> range(int from, int to) {
    std::vector<int> v(static_cast<size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Weekday of the 1st, 1 = Sunday, from the standard library as an
// independent witness.
int first_weekday_of(int year, int month) {
    namespace c = std::chrono;
    // c_encoding counts from 0 for Sunday; adding 1 gives the number of the cell that holds the
    // 1st. 1 March 1998, a Sunday, gives 1.
    const c::weekday w{c::sys_days{c::year{year} / c::month{static_cast<unsigned>(month)} / 1}};
    return static_cast<int>(w.c_encoding()) + 1;
}

int days_of(int y, int m) {
    namespace c = std::chrono;
    // The length is the distance between the first days of two successive months. Adding a month
    // to a year_month carries December into the next year, so no month needs a case of its own.
    const c::year_month ym{c::year{y}, c::month{static_cast<unsigned>(m)}};
    return static_cast<int>((c::sys_days{(ym + c::months{1}) / 1} - c::sys_days{ym / 1}).count());
}

TEST(Panels, ThirteenthOfMarch1998) {
    struct Expect {
        int panel;
        const char* japan;
        const char* english;
        // Cell numbers, not days: 1 April 1998 is a Wednesday, so its 30 days fill cells 4 to 33,
        // and the holiday on the 29th is cell 29 + 4 - 1 = 32.
        int first, last;
        std::vector<int> holidays;  // cells in the Sunday colour besides the Sunday column
    };
    const Expect panels[] = {
        {1, "H10-2", "February-98", 1, 28, {11}},
        {2, "H10-3", "March-98", 1, 31, {21}},
        {3, "H10-4", "April-98", 4, 33, {32}},
    };
    // The country changes the titles only; days, colours and marks must come out the same for
    // both.
    for (const char* country : {"Japan", "English"}) {
        ModelCalendar m;
        m.p.country = country;
        m.build();
        EXPECT_EQ(m.p.shown_year, 1998);
        EXPECT_EQ(m.p.shown_month, 3);
        EXPECT_EQ(m.p.shown_day, 13);
        for (const Expect& e : panels) {
            SCOPED_TRACE(std::string(country) + " panel " + std::to_string(e.panel));
            auto& cells = m.panel(e.panel);
            EXPECT_EQ(cells[0].caption, std::string(country) == "Japan" ? e.japan : e.english);
            EXPECT_TRUE(cells[0].visible);
            EXPECT_EQ(cells[0].color, white);
            EXPECT_EQ(m.visible_days(e.panel), range(e.first, e.last));
            for (int i = e.first; i <= e.last; ++i) EXPECT_EQ(cells[i].caption, std::to_string(i - e.first + 1));
            // The hidden cells are checked too, since they carry their column's colour.
            for (int i = 1; i <= 42; ++i) {
                const int column = (i - 1) % 7;
                // The expected colour is built in the order of precedence: the column first, then
                // a holiday, then today. Cell 21 in March is a Saturday and a holiday, and must be
                // red, not blue.
                uint32_t want = column == 0 ? red : column == 6 ? blue : white;
                for (int h : e.holidays)
                    if (h == i) want = red;
                if (e.panel == 2 && i == 13) want = green;
                EXPECT_EQ(cells[i].color, want) << "cell " << i;
            }
        }
    }
}

TEST(Panels, FontsOfTitlesAndDays) {
    ModelCalendar m;  // fontsize 12, month_font 1.2, side factors 0.7
    m.p.fontbold = Flag{-1};
    m.build();
    struct Expect {
        int panel;
        double title, day;
    };
    // The now title is 12 x 1.2 = 14.4, so 14. A side panel's days are 12 x 0.7 = 8.4, so 8, and
    // its title 12 x 0.7 x 1.2 = 10.08, so 10.
    for (Expect e : {Expect{1, 10, 8}, Expect{2, 14, 12}, Expect{3, 10, 8}}) {
        auto& cells = m.panel(e.panel);
        EXPECT_EQ(cells[0].font_size, e.title) << e.panel;
        EXPECT_EQ(cells[0].font_name, "IPAGothic");
        EXPECT_TRUE(cells[0].bold);
        for (int i = 1; i <= 42; ++i) {
            EXPECT_EQ(cells[i].font_size, e.day) << e.panel << "/" << i;
            EXPECT_TRUE(cells[i].bold);
        }
    }
}

TEST(Panels, HiddenCellsStillTakeFontAndColumnColour) {
    ModelCalendar m;
    m.build();
    m.show_month(1998, 3);  // before panel: February 1998, four full rows
    auto& before = m.panel(1);
    // February 1998 begins on a Sunday and has 28 days, so it ends with cell 28 and the last two
    // rows stay hidden.
    for (int i = 29; i <= 42; ++i) {
        EXPECT_FALSE(before[i].visible);
        EXPECT_EQ(before[i].font_size, 8);
        const int column = (i - 1) % 7;
        EXPECT_EQ(before[i].color, column == 0 ? red : column == 6 ? blue : white) << i;
    }
}

TEST(Panels, MonthsAtTheYearsEdges) {
    struct Case {
        int year, month, panel;
        const char* title;
    };
    // The first two cases cross a year's end in each direction. The three Februaries cover the
    // leap year rules: 29 days in 2000 and 2004, 28 in 1900. August 1998 begins on a Saturday in
    // cell 7 and ends in cell 37, so it needs the sixth row.
    const Case cases[] = {
        {1999, 1, 1, "H10-12"}, {1998, 12, 3, "H11-1"}, {2000, 3, 1, "H12-2"},
        {1900, 3, 1, "M33-2"},  {2004, 3, 1, "H16-2"},  {1998, 9, 1, "H10-8"},
    };
    for (const Case& c : cases) {
        ModelCalendar m;
        m.build();
        m.show_month(c.year, c.month);
        // The panel's own month is worked out from the shown one, and its cells are then compared
        // with the standard library's first weekday and length.
        const YearMonth shown = panel_month(c.year, c.month, c.panel);
        const int first = first_weekday_of(shown.year, shown.month);
        const int days = days_of(shown.year, shown.month);
        EXPECT_EQ(m.panel(c.panel)[0].caption, c.title);
        EXPECT_EQ(m.visible_days(c.panel), range(first, first + days - 1)) << c.year << "/" << c.month;
    }
}

TEST(Panels, SwitchedOffSidePanelStaysAsDesigned) {
    ModelCalendar m;
    m.p.before_view = Flag{0};
    m.build();
    auto& before = m.panel(1);
    // The day cells exist but are still hidden as loaded, because nothing was filled into this
    // panel.
    EXPECT_TRUE(m.visible_days(1).empty());
    EXPECT_EQ(before[0].caption, "Before");
    EXPECT_EQ(before[0].font_size, 9);  // the design font, untouched
    EXPECT_EQ(before[0].font_name, "");
    // Holidays of a switched-off panel are not marked: February's 11th
    // keeps whatever colour it had.
    before[11].color = 4242;
    // mark_holidays takes the shown month, here March, and finds the panel's own month from the
    // panel number. The odd colour set above makes any write to the cell visible.
    mark_holidays(m.p, 1998, 3, 1);
    EXPECT_EQ(before[11].color, 4242u);
}

TEST(Panels, UnknownCountryKeepsTitles) {
    ModelCalendar m;
    m.p.country = "";
    m.build();
    EXPECT_EQ(m.panel(1)[0].caption, "Before");
    EXPECT_EQ(m.panel(2)[0].caption, "Now");
    EXPECT_EQ(m.panel(3)[0].caption, "After");
    // A country without a title form of its own affects nothing but the title; the 31 days of
    // March are filled in as usual.
    EXPECT_EQ(m.visible_days(2), range(1, 31));
}

TEST(Panels, NoPanelBeyondTheCalendarsYears) {
    ModelCalendar m;
    m.build();
    // build has already filled this panel for March 1998, so the empty caption and hidden days
    // show that old contents are cleared and not just left standing.
    m.show_month(1, 1);
    EXPECT_TRUE(m.visible_days(1).empty());
    EXPECT_EQ(m.panel(1)[0].caption, "");
    EXPECT_FALSE(m.visible_days(2).empty());
    m.show_month(9999, 12);
    EXPECT_TRUE(m.visible_days(3).empty());
    EXPECT_EQ(m.panel(3)[0].caption, "");
    // The before panel was emptied at year 1 and must come back to life with November 9999.
    EXPECT_FALSE(m.visible_days(1).empty());
}

TEST(Panels, OtherPanelNumbersDoNothing) {
    ModelCalendar m;
    m.build();
    // auto without a reference makes a copy of the whole form, which later calls cannot change.
    const auto before = m.p.form;
    for (int panel : {0, 4, -1}) {
        // July 1999 is not on any panel, so a stray write would alter captions and colours.
        fill_panel(m.p, 1999, 7, panel);
        mark_today(m.p, 1998, 3, 1, panel);
        mark_holidays(m.p, 1999, 7, panel);
    }
    // March begins in cell 1, so day 43 would be cell 43, one past the last index, 42.
    mark_today(m.p, 1998, 3, 43, 2);  // beyond the grid
    for (int n = 1; n <= 3; ++n)
        for (int i = 0; i <= 42; ++i) {
            const Cell& was = n == 1 ? before.B_label[i] : n == 2 ? before.N_label[i] : before.A_label[i];
            EXPECT_EQ(m.panel(n)[i].caption, was.caption);
            EXPECT_EQ(m.panel(n)[i].color, was.color);
            EXPECT_EQ(m.panel(n)[i].visible, was.visible);
        }
}

TEST(Panels, MarkTodayChangesOnlyTheColour) {
    ModelCalendar m;
    m.build();
    const Cell was = m.panel(3)[10];  // 7 April 1998
    // Unlike mark_holidays, this takes the month the panel itself holds. April begins in cell 4,
    // so the 7th is cell 4 + 7 - 1 = 10.
    mark_today(m.p, 1998, 4, 7, 3);
    EXPECT_EQ(m.panel(3)[10].color, green);
    EXPECT_EQ(m.panel(3)[10].caption, was.caption);
    EXPECT_EQ(m.panel(3)[10].font_size, was.font_size);
    EXPECT_EQ(m.panel(3)[10].visible, was.visible);
}

TEST(Panels, DoubleClickReturnsToTodayWithoutHiding) {
    ModelCalendar m;
    m.build();
    m.show_month(2001, 8);
    m.fake.clock.set({1998, 3, 14});
    // The clock has moved on a day since build, so the day shown must be read from it anew and not
    // taken from the start.
    side_panel_double_click(m.p);
    EXPECT_EQ(m.p.shown_year, 1998);
    EXPECT_EQ(m.p.shown_month, 3);
    EXPECT_EQ(m.p.shown_day, 14);
    // The list holds one entry, so the mark on the 13th must be gone as well as the 14th marked.
    EXPECT_EQ(m.today_marks(), (std::vector<std::pair<int, std::string>>{{2, "14"}}));
    EXPECT_EQ(m.fake.window.hides, 0);
    EXPECT_EQ(m.fake.window.repaints, 1);
    EXPECT_EQ(m.fake.capture.calls, 0);
}

// --- the mouse ---------------------------------------------------------------

TEST(Mouse, TitleOpensTheMenusAtThePointer) {
    struct Case {
        double per_pixel;
        int button, position;
        double x, y;
        QPoint want;
    };
    // before_view 0 puts the now title at 50,50; p.left 100, p.top 50.
    const Case cases[] = {
        {15, 2, 0, 100, 40, {110, 56}},   // (1500+50+100)/15, (750+50+40)/15
        {15, 1, 1, 100, 40, {110, 56}},
        {15, 1, 1, 9.5, 99.5, {104, 60}},  // whole twips first: 1559.5 -> 1560, 899.5 -> 900
        {1440.0 / 110, 2, 0, 100, 0, {112, 54}},  // window at 1309,655; 13 twips a pixel
    };
    for (const Case& c : cases) {
        ModelCalendar m;
        // The scale has to be set before build, which turns the stored pixel place into the form's
        // twips.
        m.fake.screen.tw = {c.per_pixel, c.per_pixel};
        m.p.before_view = Flag{0};
        m.build();
        // Index 0 is the title. Button 2 opens the menu at position 0 and button 1 the one at
        // position 1.
        now_label_mouse_down(m.p, 0, c.button, c.x, c.y);
        // ASSERT stops the test here, as the next lines read the first entry.
        ASSERT_EQ(m.fake.menus.opened.size(), 1u) << c.x;
        EXPECT_EQ(m.fake.menus.opened[0].position, c.position);
        EXPECT_EQ(m.fake.menus.opened[0].at, c.want) << c.per_pixel << " " << c.x;
    }
}

TEST(Mouse, MenusOpenFromWhereTheWindowReallyIs) {
    struct Case {
        double per_pixel;
        QPoint placed;  // where the window manager put the window
        double x, y;
        QPoint want;
    };
    // The now title at 50,50 twips in the window; the stored place 100,50
    // pixels plays no part.
    const Case cases[] = {
        {15, {700, 20}, 100, 40, {710, 26}},  // 700 + 150/15, 20 + 90/15
        {15, {0, 0}, 100, 40, {10, 6}},
        {15, {-30, 500}, 9.5, 99.5, {-26, 510}},  // whole twips first: 59.5 -> 60, 149.5 -> 150
        {1440.0 / 110, {700, 20}, 100, 40, {711, 26}},  // 13 twips a pixel: 150/13, 90/13
    };
    // Going back to pixels drops the fraction: at 13 twips a pixel, 150/13 is 11.5 and 90/13 is
    // 6.9, which gives 711 and 26, not 712 and 27.
    for (const Case& c : cases) {
        ModelCalendar m;
        m.fake.screen.tw = {c.per_pixel, c.per_pixel};
        m.p.before_view = Flag{0};
        m.build();
        // Set after build, so the real place and the stored one differ; the size plays no part in
        // the expected points.
        m.fake.window.placed = QRect(c.placed, QSize(300, 200));
        for (int button : {1, 2}) {
            // Cleared for each button, so the count of one belongs to this press alone.
            m.fake.menus.opened.clear();
            now_label_mouse_down(m.p, 0, button, c.x, c.y);
            ASSERT_EQ(m.fake.menus.opened.size(), 1u);
            EXPECT_EQ(m.fake.menus.opened[0].at, c.want) << c.per_pixel << " " << c.x << " button " << button;
        }
    }
}

TEST(Mouse, DayCellsOpenNoMenu) {
    ModelCalendar m;
    m.build();
    // The cells stand for the different kinds: a Sunday, today, the last day of March and a hidden
    // cell.
    for (int button : {1, 2, 4})
        for (int cell : {1, 13, 31, 42}) now_label_mouse_down(m.p, cell, button, 10, 10);
    now_label_mouse_down(m.p, 0, 4, 10, 10);  // the middle button on the title
    EXPECT_TRUE(m.fake.menus.opened.empty());
}

// Captions, colours and visibility of a panel, for comparing panels.
struct Face {
    // Font and place are left out on purpose: a move passes the month on to a panel of another
    // size, which keeps its own.
    std::string caption;
    uint32_t color;
    bool visible;
    friend bool operator==(const Face&, const Face&) = default;
};
// Returns copies, so a face taken before a click still holds the old contents after it.
std::vector<Face> face(const std::vector<Cell>& cells) {
    std::vector<Face> out;
    for (const Cell& c : cells) out.push_back({c.caption, c.color, c.visible});
    return out;
}

TEST(Mouse, AfterPanelMovesForward) {
    ModelCalendar m;
    m.build();
    // December makes the step forward carry into the next year.
    m.show_month(1998, 12);
    const auto now = face(m.panel(2));
    const auto after = face(m.panel(3));
    const auto before_font = m.panel(1)[5].font_size;
    after_label_mouse_up(m.p, 17, 2);
    EXPECT_EQ(m.p.shown_year, 1999);
    EXPECT_EQ(m.p.shown_month, 1);
    // The now panel has to be copied to the before panel first. If the after panel overwrote it
    // earlier, both would show January.
    EXPECT_EQ(face(m.panel(1)), now);
    EXPECT_EQ(face(m.panel(2)), after);
    EXPECT_EQ(m.panel(1)[5].font_size, before_font);  // fonts stay with their panel
    // Just the after panel needs a new month; the other two take over what was already on screen.
    EXPECT_EQ(m.panel(3)[0].caption, "H11-2");
    EXPECT_EQ(m.visible_days(3), range(2, 29));  // February 1999 begins on a Monday
    EXPECT_EQ(m.fake.window.hides, 0);
    EXPECT_EQ(m.fake.window.repaints, 1);
}

TEST(Mouse, BeforePanelMovesBack) {
    ModelCalendar m;
    m.build();
    m.show_month(1999, 1);
    const auto now = face(m.panel(2));
    const auto before = face(m.panel(1));
    before_label_mouse_up(m.p, 0, 2);
    EXPECT_EQ(m.p.shown_year, 1998);
    EXPECT_EQ(m.p.shown_month, 12);
    // The mirror of the forward move: now goes to the after panel before the before panel's
    // contents take its place.
    EXPECT_EQ(face(m.panel(3)), now);
    EXPECT_EQ(face(m.panel(2)), before);
    EXPECT_EQ(m.panel(1)[0].caption, "H10-11");
    EXPECT_EQ(m.visible_days(1), range(1, 30));  // November 1998 begins on a Sunday
    // 3 and 23 November, filled and marked anew.
    EXPECT_EQ(m.panel(1)[3].color, red);
    EXPECT_EQ(m.panel(1)[23].color, red);
    EXPECT_EQ(m.fake.window.repaints, 1);
}

TEST(Mouse, TodayFollowsThePanels) {
    using Marks = std::vector<std::pair<int, std::string>>;
    ModelCalendar m;
    m.build();
    ASSERT_EQ(m.today_marks(), (Marks{{2, "13"}}));
    // Two steps forward take March from the now panel to the before panel and then out of view, so
    // the list goes from panel 1 to empty.
    after_label_mouse_up(m.p, 3, 2);
    EXPECT_EQ(m.today_marks(), (Marks{{1, "13"}}));
    after_label_mouse_up(m.p, 3, 2);
    EXPECT_EQ(m.today_marks(), Marks{});
    before_label_mouse_up(m.p, 3, 2);  // March comes in new: marked on shown_day
    EXPECT_EQ(m.today_marks(), (Marks{{1, "13"}}));
    before_label_mouse_up(m.p, 3, 2);
    EXPECT_EQ(m.today_marks(), (Marks{{2, "13"}}));
    // February is now shown and March has moved on to the after panel, taking its mark along.
    before_label_mouse_up(m.p, 3, 2);
    EXPECT_EQ(m.today_marks(), (Marks{{3, "13"}}));

    // After a jump shown_day is the day entered there.
    m.show_month(1998, 5);
    // May is shown, so the step back fills the before panel with March anew. The mark lands on the
    // 20th although the clock still says the 13th: a newly filled panel goes by shown_day.
    m.p.shown_day = 20;
    before_label_mouse_up(m.p, 1, 2);
    EXPECT_EQ(m.today_marks(), (Marks{{1, "20"}}));
}

TEST(Mouse, MovesCopyWhateverTheSidePanelSettings) {
    ModelCalendar m;
    m.p.after_view = Flag{0};
    m.build();
    const auto now = face(m.panel(2));
    before_label_mouse_up(m.p, 5, 2);
    // The fill passes over the switched-off after panel, but a move still copies March into it.
    EXPECT_EQ(face(m.panel(3)), now);
    EXPECT_EQ(m.p.shown_month, 2);
}

TEST(Mouse, OtherButtonsAndTheCalendarsEdgesDoNothing) {
    struct Case {
        int year, month;
        bool after;  // which panel is clicked
        int button;
    };
    const Case cases[] = {
        {1998, 3, true, 1}, {1998, 3, false, 1}, {1998, 3, true, 4},
        {9999, 12, true, 2}, {1, 1, false, 2},
    };
    // Two reasons to do nothing: a button other than 2, or no month beyond December 9999 or
    // January of year 1.
    for (const Case& c : cases) {
        ModelCalendar m;
        m.build();
        m.show_month(c.year, c.month);
        const auto before = face(m.panel(1));
        const auto now = face(m.panel(2));
        if (c.after)
            after_label_mouse_up(m.p, 4, c.button);
        else
            before_label_mouse_up(m.p, 4, c.button);
        EXPECT_EQ(m.p.shown_year, c.year);
        EXPECT_EQ(m.p.shown_month, c.month);
        EXPECT_EQ(face(m.panel(1)), before);
        EXPECT_EQ(face(m.panel(2)), now);
        // This also shows that show_month asks for no repaint, so the single repaint counted after
        // a move comes from the click.
        EXPECT_EQ(m.fake.window.repaints, 0);
    }
}

TEST(Mouse, MovesReachTheCalendarsEdges) {
    ModelCalendar m;
    m.build();
    m.show_month(9999, 11);
    // The last month itself can be reached; only a step past it is refused.
    after_label_mouse_up(m.p, 0, 2);
    EXPECT_EQ(m.p.shown_year, 9999);
    EXPECT_EQ(m.p.shown_month, 12);
    m.show_month(1, 2);
    before_label_mouse_up(m.p, 0, 2);
    EXPECT_EQ(m.p.shown_year, 1);
    EXPECT_EQ(m.p.shown_month, 1);
    // The month before January of year 1 does not exist, so the before panel ends up without days
    // instead of keeping those it had.
    EXPECT_TRUE(m.visible_days(1).empty());
}

}  // namespace
}  // namespace hinatama
