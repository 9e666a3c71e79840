// The cells' fonts: one per distinct face, size, weight and style shown,
// shared by every cell that shows it, ready before the first paint.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "support/model.h"
#include "support/widgets.h"
#include "window/calendar_window.h"
#include "window/font_start.h"

#include <QFontDatabase>
#include <QStringList>

namespace hinatama {
namespace {

using testing::ModelCalendar;

using Key = std::tuple<std::string, double, bool, bool>;

Key key_of(const Cell& c) { return {c.font_name, c.font_size, c.bold, c.italic}; }

template <class Visit>
void each_cell(Program& p, Visit&& visit) {
    for (std::vector<Cell>* cells : {&p.form.B_label, &p.form.N_label, &p.form.A_label, &p.form.N_week})
        for (Cell& c : *cells) visit(c);
}

bool shows_text(const Cell& c) { return c.visible && !c.caption.empty(); }

// Every cell that shows text points at a font of its own face, size, weight
// and style; the others point at none; the form holds each distinct font
// once and no font that no cell shows.
void expect_shared(Program& p, const std::string& what) {
    std::set<Key> shown;
    std::set<int> used;
    each_cell(p, [&](const Cell& c) {
        if (!shows_text(c)) {
            EXPECT_EQ(c.font, -1) << what << ": hidden cell " << c.caption;
            return;
        }
        shown.insert(key_of(c));
        ASSERT_GE(c.font, 0) << what << ": " << c.caption;
        ASSERT_LT(static_cast<size_t>(c.font), p.form.fonts.size()) << what;
        used.insert(c.font);
        const auto& [key, font] = p.form.fonts[static_cast<size_t>(c.font)];
        EXPECT_EQ(Key(key.face, key.size, key.bold, key.italic), key_of(c)) << what << ": " << c.caption;
        EXPECT_EQ(font.family().toStdString(), c.font_name) << what;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.font_size) << what;
        EXPECT_EQ(font.bold(), c.bold) << what;
        EXPECT_EQ(font.italic(), c.italic) << what;
    });
    EXPECT_EQ(used.size(), shown.size()) << what << ": cells of one font share it";
    EXPECT_EQ(p.form.fonts.size(), shown.size()) << what << ": no font beyond those shown";
}

TEST(Fonts, OnePerDistinctFontShownSharedByItsCells) {
    ModelCalendar m;  // fontsize 12, month 1.2, week 0.8, sides 0.7, both side panels
    m.build();
    expect_shared(m.p, "as built");
    // Titles 14 and 10, days 12 and 8, headers round_even(9.6) = 10 like the
    // side titles: four fonts for some 130 cells.
    EXPECT_EQ(m.p.form.fonts.size(), 4u);

    struct Case {
        const char* what;
        int bold, italic, size;
        int before_view, after_view;
    };
    const Case cases[] = {
        {"bold", -1, 0, 12, -1, -1},
        {"italic", 0, -1, 12, -1, -1},
        {"bold italic, size 9", -1, -1, 9, -1, -1},
        {"no side panels", 0, 0, 12, 0, 0},
        {"before panel only", 0, 0, 11, -1, 0},
    };
    for (const Case& c : cases) {
        ModelCalendar n;
        n.p.fontbold = Flag{c.bold};
        n.p.fontitalic = Flag{c.italic};
        n.p.fontsize = c.size;
        n.p.before_view = Flag{c.before_view};
        n.p.after_view = Flag{c.after_view};
        n.build();
        expect_shared(n.p, c.what);
    }
}

TEST(Fonts, NavigationMakesNoNewFonts) {
    ModelCalendar m;
    m.build();
    std::vector<QFont> before;
    for (const auto& entry : m.p.form.fonts) before.push_back(entry.second);
    for (const auto& [year, month] : {std::pair{1998, 4}, {1999, 2}, {2000, 12}, {1, 1}, {9999, 12}}) {
        m.show_month(year, month);
        expect_shared(m.p, std::to_string(year) + "-" + std::to_string(month));
        ASSERT_EQ(m.p.form.fonts.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(m.p.form.fonts[i].second, before[i]);
    }
}

TEST(Fonts, ANewSizeGetsItsFontAndOldOnesDoNotPileUp) {
    ModelCalendar m;
    m.build();
    // Sizes changed without a new form (as a settings change between two
    // loads of the form would): the cells follow, the table stays bounded.
    for (int size = 6; size <= 60; ++size) {
        m.p.fontsize = size;
        layout_calendar(m.p);
        refresh_calendar(m.p);
        each_cell(m.p, [&](const Cell& c) {
            if (!shows_text(c)) return;
            ASSERT_GE(c.font, 0);
            ASSERT_LT(static_cast<size_t>(c.font), m.p.form.fonts.size());
            const FontKey& key = m.p.form.fonts[static_cast<size_t>(c.font)].first;
            EXPECT_EQ(Key(key.face, key.size, key.bold, key.italic), key_of(c)) << "size " << size;
        });
        EXPECT_LE(m.p.form.fonts.size(), 32u) << "size " << size;
    }
    // A new form starts a new table.
    load_calendar_form(m.p);
    EXPECT_TRUE(m.p.form.fonts.empty());
}

TEST(Fonts, ACellWhoseFontChangedUnsharedStillGetsItsOwn) {
    ModelCalendar m;
    m.build();
    Cell& day = m.panel(2)[m.cell_of_day(2, 13)];
    const int shared = day.font;
    set_font(day, "IPAGothic", 30, Colour{255}, Flag{-1}, Flag{0});  // not shared yet
    const int index = font_index(m.p.form, day);
    EXPECT_NE(index, shared);
    const FontKey& key = m.p.form.fonts[static_cast<size_t>(index)].first;
    EXPECT_EQ(Key(key.face, key.size, key.bold, key.italic), key_of(day));
    // Asked again, the same font: it is made once.
    EXPECT_EQ(font_index(m.p.form, day), index);
}

TEST(Fonts, AScreenOfOtherDotsPerInchGetsItsFontsAtItsScale) {
    ModelCalendar m;
    m.p.form.font_scale = 2.0;
    m.build();
    Cell& day = m.panel(2)[m.cell_of_day(2, 13)];
    ASSERT_GE(day.font, 0);
    const auto& [key, font] = m.p.form.fonts[static_cast<size_t>(day.font)];
    // Shared by the cell's own size; drawn at the screen's.
    EXPECT_DOUBLE_EQ(key.size, day.font_size);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), day.font_size * 2.0);
}

class FontsOnWindow : public ::testing::Test {
protected:
    FontsOnWindow() {
        testing::ensure_application();
        window = std::make_unique<CalendarWindow>(m.p);
        m.p.form.window = window.get();
        m.build();
        window->apply_geometry();
    }
    ~FontsOnWindow() override { window.reset(); }

    ModelCalendar m;
    std::unique_ptr<CalendarWindow> window;
};

TEST_F(FontsOnWindow, PaintingUsesTheSharedFontsAndMakesNoOthers) {
    load_fonts(m.p);
    const size_t fonts = m.p.form.fonts.size();
    std::vector<int> indexes;
    each_cell(m.p, [&](const Cell& c) { indexes.push_back(c.font); });

    const QImage first = window->grab().toImage();
    EXPECT_EQ(m.p.form.fonts.size(), fonts);
    std::vector<int> after;
    each_cell(m.p, [&](const Cell& c) { after.push_back(c.font); });
    EXPECT_EQ(after, indexes);

    // The same picture once more, and with every font made anew: sharing
    // changes nothing that is drawn.
    EXPECT_EQ(window->grab().toImage(), first);
    m.p.form.fonts.clear();
    each_cell(m.p, [&](Cell& c) { c.font = -1; });
    EXPECT_EQ(window->grab().toImage(), first);
    EXPECT_EQ(m.p.form.fonts.size(), fonts);
}

// The font search begun at the top of the program: a program that ends
// before its application exists (or never says so) is not held up, and
// once waited for, the fonts are there.
TEST(FontStartTest, EndsWithoutAnApplicationAndFindsTheFontsWithOne) {
    {
        FontStart without;
        without.wait();
        without.wait();  // a second wait is harmless
    }
    { FontStart never_waited; }  // its end waits by itself

    testing::ensure_application();
    FontStart fonts;
    fonts.application_made();
    fonts.application_made();
    fonts.wait();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// The work handed to the font thread (loading Qt's X11 platform library)
// runs there, once, before fontconfig, also when the program gives up at
// once.
TEST(FontStartTest, RunsTheFirstWorkOnItsThreadOnceEvenWhenGivenUp) {
    for (const bool given_up : {true, false}) {
        int runs = 0;
        std::thread::id ran_on;
        {
            FontStart fonts([&] {
                ++runs;
                ran_on = std::this_thread::get_id();
            });
            if (!given_up) {
                testing::ensure_application();
                fonts.application_made();
            }
            fonts.wait();
        }
        EXPECT_EQ(runs, 1) << given_up;
        EXPECT_NE(ran_on, std::this_thread::get_id()) << given_up;
    }
}

}  // namespace
}  // namespace hinatama
