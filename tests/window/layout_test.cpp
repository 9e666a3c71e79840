// The window's design, its place, its cells and the twip arithmetic.
#include <gtest/gtest.h>

#include "settings/keys.h"
#include "support/model.h"

namespace hinatama {
namespace {

using testing::ModelCalendar;

// An expected place in whole twips, in the order left, top, width, height, so that a braced list
// can stand for it in the checks below.
struct Box {
    int left, top, width, height;
};

// All four sides are checked with EXPECT, so one misplaced cell reports each side that is wrong;
// the label tells which cell of a loop failed.
void expect_box(const Cell& c, Box b, const std::string& what) {
    EXPECT_EQ(c.left, b.left) << what;
    EXPECT_EQ(c.top, b.top) << what;
    EXPECT_EQ(c.width, b.width) << what;
    EXPECT_EQ(c.height, b.height) << what;
}

// The layout alone, with the sizes and factors under test.
struct LayoutCase {
    // W and H are the size of a day cell in twips and S the day font size. The four factors scale
    // from these, and a view of -1 switches a side panel on, 0 off.
    const char* name;
    int W, H, S;
    float before, after, week, month;
    int before_view, after_view;
};

// The settings must be in place before the four steps run, because the layout reads them. The
// steps keep their order: the design gives the titles, load_cells copies each title into its day
// cells, and only then does the layout move and align them. Nothing is filled in, so captions are
// still those of the design.
void laid_out(ModelCalendar& m, const LayoutCase& c) {
    Program& p = m.p;
    p.now_width = c.W;
    p.now_height = c.H;
    p.fontsize = c.S;
    p.before_font = c.before;
    p.after_font = c.after;
    p.week_font = c.week;
    p.month_font = c.month;
    p.before_view = Flag{c.before_view};
    p.after_view = Flag{c.after_view};
    load_calendar_form(p);
    place_calendar(p);
    load_cells(p);
    layout_calendar(p);
}

TEST(Layout, WorkedExampleBothSidePanels) {
    ModelCalendar m;
    // With all factors 1 the column can be added up by hand. The before title stands at 50, its
    // rows run from 150 to 750, and a gap of 100 puts the now title at 850. Headers follow at 950,
    // rows from 1050 to 1650, then a gap of 100, the after title at 1750 and rows from 1850 to
    // 2450. A margin of 50 makes 2500.
    laid_out(m, {"both", 100, 100, 16, 1, 1, 1, 1, -1, -1});
    const CalendarForm& f = m.p.form;
    expect_box(f.B_label[0], {50, 50, 700, 100}, "before title");
    expect_box(f.N_label[0], {50, 850, 700, 100}, "now title");
    expect_box(f.A_label[0], {50, 1750, 700, 100}, "after title");
    for (int j = 1; j <= 7; ++j) expect_box(f.N_week[j], {50 + (j - 1) * 100, 950, 100, 100}, "header");
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            // Cells count from 1 along the rows, as index 0 is the title: row 2, column 3 is cell
            // 18, at left 350 and, in the before panel, top 350.
            const int i = r * 7 + c + 1;
            const std::string at = "cell " + std::to_string(i);
            expect_box(f.B_label[i], {50 + c * 100, 150 + r * 100, 100, 100}, "before " + at);
            expect_box(f.N_label[i], {50 + c * 100, 1050 + r * 100, 100, 100}, "now " + at);
            expect_box(f.A_label[i], {50 + c * 100, 1850 + r * 100, 100, 100}, "after " + at);
        }
    }
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 2500);
    for (const auto* title : {&f.B_label[0], &f.N_label[0], &f.A_label[0]}) EXPECT_EQ(title->align, Align::left);
    EXPECT_EQ(f.N_label[1].align, Align::center);  // the cells were copied before the titles changed
}

TEST(Layout, WorkedExampleNoSidePanelsKeepsTheirDesign) {
    ModelCalendar m;
    // Without the before panel the now title moves up to 50. Its rows run from 250 to 850, and the
    // margin of 50 gives the height of 900.
    laid_out(m, {"none", 100, 100, 16, 1, 1, 1, 1, 0, 0});
    const CalendarForm& f = m.p.form;
    expect_box(f.N_label[0], {50, 50, 700, 100}, "now title");
    expect_box(f.N_week[1], {50, 150, 100, 100}, "header");
    expect_box(f.N_label[1], {50, 250, 100, 100}, "first row");
    expect_box(f.N_label[36], {50, 750, 100, 100}, "last row");
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 900);
    // A switched-off panel keeps the design place, caption and centring.
    expect_box(f.B_label[0], {7020, 660, 612, 252}, "before title");
    expect_box(f.A_label[0], {7020, 1140, 612, 252}, "after title");
    // Day cells are copies of their title, so a cell that is never laid out still lies exactly on
    // it.
    expect_box(f.B_label[17], {7020, 660, 612, 252}, "before cell");
    EXPECT_EQ(f.B_label[0].caption, "Before");
    EXPECT_EQ(f.A_label[0].caption, "After");
    EXPECT_EQ(f.B_label[0].align, Align::center);
    EXPECT_EQ(f.A_label[0].align, Align::center);
}

TEST(Layout, ScaledPanels) {
    // Factors exact in binary so every product is easy to follow by hand.
    ModelCalendar m;
    // The before cells are 50 high and its title 50 x 2 = 100, so its rows end at 450 and the now
    // title follows at 500. The headers are 50 high, which starts the now rows at 750 and ends
    // them at 1350. The after title stands at 1650, is 150 x 2 = 300 high, and its rows run from
    // 1950 to 2850; 50 more makes 2900.
    laid_out(m, {"scaled", 100, 100, 16, 0.5f, 1.5f, 0.5f, 2.0f, -1, -1});
    const CalendarForm& f = m.p.form;
    expect_box(f.B_label[0], {50, 50, 350, 100}, "before title");
    expect_box(f.B_label[1], {50, 150, 50, 50}, "before first");
    expect_box(f.B_label[42], {350, 400, 50, 50}, "before last");
    expect_box(f.N_label[0], {50, 500, 700, 200}, "now title");
    expect_box(f.N_week[7], {650, 700, 100, 50}, "header SAT");
    expect_box(f.N_label[1], {50, 750, 100, 100}, "now first");
    expect_box(f.N_label[42], {650, 1250, 100, 100}, "now last");
    expect_box(f.A_label[0], {50, 1650, 1050, 300}, "after title");
    expect_box(f.A_label[1], {50, 1950, 150, 150}, "after first");
    expect_box(f.A_label[42], {950, 2700, 150, 150}, "after last");
    EXPECT_EQ(f.height, 2900);
    // The width is 50 + 7 x 100 + 50, from the now panel's cells, while the after panel reaches
    // 950 + 150 = 1100.
    EXPECT_EQ(f.width, 800);  // the wider after panel is cut off
    EXPECT_EQ(f.N_week[1].font_size, 8);
}

TEST(Layout, HalvesRoundToEven) {
    struct Case {
        int W, H;
        float before;
        int cell_width, cell_height;
    };
    // Only 12.5 tells the two roundings apart, since half up would give 13; 37.5 and 17.5 go up
    // either way. The last case guards against cutting off instead: 0.7 as a float lies just below
    // 7/10, so 400 times it is a little under 280.
    const Case cases[] = {
        {25, 25, 0.5f, 12, 12},   // 12.5 -> 12
        {75, 35, 0.5f, 38, 18},   // 37.5 -> 38, 17.5 -> 18
        {400, 300, 0.7f, 280, 210},
    };
    for (const Case& c : cases) {
        ModelCalendar m;
        laid_out(m, {"half", c.W, c.H, 12, c.before, 1, 1, 1, -1, -1});
        EXPECT_EQ(m.p.form.B_label[5].width, c.cell_width) << c.W;
        EXPECT_EQ(m.p.form.B_label[5].height, c.cell_height) << c.H;
        // Columns step by the rounded width, so that neighbours meet without a gap: 50 + 12 = 62
        // in the first case.
        EXPECT_EQ(m.p.form.B_label[2].left, 50 + c.cell_width) << c.W;
    }
}

TEST(Layout, WideCellsStayInRange) {
    ModelCalendar m;
    laid_out(m, {"wide", 1000, 100, 16, 1, 1, 1, 1, 0, 0});
    EXPECT_EQ(m.p.form.width, 7100);
    EXPECT_EQ(m.p.form.N_label[0].width, 7000);
}

TEST(Layout, WeekdayHeaders) {
    ModelCalendar m;
    m.p.fontitalic = Flag{-1};
    m.p.fontbold = Flag{0};
    // Only the week factor differs from 1 here: it makes the header height 300 x 0.8 = 240 but
    // leaves the width alone.
    laid_out(m, {"headers", 400, 300, 12, 1, 1, 0.8f, 1, -1, -1});
    const CalendarForm& f = m.p.form;
    const char* captions[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int j = 1; j <= 7; ++j) {
        const Cell& h = f.N_week[j];
        EXPECT_EQ(h.caption, captions[j - 1]);
        EXPECT_TRUE(h.visible);
        EXPECT_EQ(h.font_name, "IPAGothic");
        EXPECT_EQ(h.font_size, 10);  // 12 x 0.8 = 9.6
        EXPECT_TRUE(h.italic);
        EXPECT_FALSE(h.bold);
        EXPECT_EQ(h.height, 240);
        // Red sits in the lowest byte of a colour, so 255 is red, 16711680 blue and 65535, red
        // with green, yellow.
        const uint32_t want = j == 1 ? 255u : j == 7 ? 16711680u : 65535u;
        EXPECT_EQ(h.color, want) << j;
    }
    // Element 0 is the pattern the seven headers are copied from and must not show up in the
    // window.
    EXPECT_FALSE(f.N_week[0].visible);
}

TEST(Layout, DesignAndLoadedCells) {
    ModelCalendar m;
    load_calendar_form(m.p);
    const CalendarForm& f = m.p.form;
    EXPECT_EQ(f.left, 1896);
    EXPECT_EQ(f.top, 2640);
    EXPECT_EQ(f.width, 7704);
    EXPECT_EQ(f.height, 2868);
    expect_box(f.N_label[0], {7020, 900, 612, 252}, "Now");
    expect_box(f.N_week[0], {7080, 1380, 432, 192}, "Week");
    EXPECT_EQ(f.N_label[0].caption, "Now");
    EXPECT_EQ(f.N_label[0].color, 0u);
    EXPECT_EQ(f.N_week[0].font_name, "ＭＳ Ｐゴシック");
    EXPECT_DOUBLE_EQ(f.N_week[0].font_size, 7.8);

    // f is a reference to the form, so the checks below see the arrays as load_cells leaves them:
    // 1 + 7 headers and 1 + 42 cells for each panel.
    load_cells(m.p);
    ASSERT_EQ(f.N_week.size(), 8u);
    for (const auto* array : {&f.B_label, &f.N_label, &f.A_label}) {
        ASSERT_EQ(array->size(), 43u);
        EXPECT_TRUE((*array)[0].visible);
        for (size_t i = 1; i < array->size(); ++i) {
            const Cell& c = (*array)[i];
            // Loaded cells start hidden; they show only once a month is filled in and gives them a
            // day.
            EXPECT_FALSE(c.visible);
            EXPECT_EQ(c.caption, (*array)[0].caption);
            EXPECT_EQ(c.left, (*array)[0].left);
            EXPECT_EQ(c.align, Align::center);
        }
    }
    EXPECT_EQ(f.N_week[3].caption, "Week");
    EXPECT_EQ(f.N_week[3].font_name, "ＭＳ Ｐゴシック");

    // Loading again on the same form does not pile up cells.
    load_cells(m.p);
    EXPECT_EQ(f.N_label.size(), 43u);
}

TEST(Layout, PlaceFollowsTwipsPerPixel) {
    struct Case {
        double per_pixel;
        int left, top;
        int want_left, want_top;
    };
    // The place is pixels times twips per pixel, rounded: 100 x 1440/110 is 1309.09 and becomes
    // 1309, while 11 pixels come to exactly 144.
    const Case cases[] = {
        {15.0, 100, 50, 1500, 750},
        {12.0, 100, 50, 1200, 600},            // 120 dpi
        {1440.0 / 110, 100, 11, 1309, 144},    // 13.09...: nearest twip
        {15.0, 3000, -20, 45000, -300},        // beyond the 16-bit range in twips
    };
    for (const Case& c : cases) {
        ModelCalendar m;
        m.fake.screen.tw = {c.per_pixel, c.per_pixel};
        m.p.left = c.left;
        m.p.top = c.top;
        // The design is not loaded here, so this odd width can only survive if placing leaves it
        // alone.
        m.p.form.width = 1234;
        // A desktop that holds every place, so none is brought nearer.
        m.fake.screen.screens = {QRect(-100, -100, 4000, 1000)};
        place_calendar(m.p);
        EXPECT_EQ(m.p.form.left, c.want_left) << c.per_pixel;
        EXPECT_EQ(m.p.form.top, c.want_top) << c.per_pixel;
        EXPECT_EQ(m.p.form.width, 1234);  // the size is not touched
    }
}

TEST(Layout, ColourValueAndFont) {
    struct Case {
        const char* text;
        uint32_t want;
    };
    // A number at the start counts, after blanks and with any text behind it dropped. A fraction
    // is rounded, halves to even. No number, a negative one or one above 16777215 gives 0 and is
    // not brought to the nearest limit.
    const Case cases[] = {
        {"255", 255},          {"  65280", 65280},  {"16777215", 16777215}, {"128abc", 128},
        {"", 0},               {"red", 0},          {"-5", 0},              {"16777216", 0},
        {"12.5", 12},          {"12.6", 13},
    };
    for (const Case& c : cases) EXPECT_EQ(colour_from_text(c.text).value, c.want) << '"' << c.text << '"';

    Cell cell;
    set_font(cell, "IPAGothic", 14, Colour{65280}, Flag{1}, Flag{-1});
    EXPECT_EQ(cell.font_name, "IPAGothic");
    EXPECT_EQ(cell.font_size, 14);
    EXPECT_EQ(cell.color, 65280u);
    EXPECT_TRUE(cell.italic);  // any non-zero flag is on
    EXPECT_TRUE(cell.bold);
    // The same cell is used again, so a colour or style left over from the first call would show.
    set_font(cell, "IPAGothic", 14, colour_from_text("x"), Flag{0}, Flag{0});
    EXPECT_EQ(cell.color, 0u);
    EXPECT_FALSE(cell.italic);
    EXPECT_FALSE(cell.bold);
}

}  // namespace
}  // namespace hinatama
