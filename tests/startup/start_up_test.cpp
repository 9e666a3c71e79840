// The start-up sequence over the fakes and the offscreen platform: the
// settings read, a window built, captured, painted and shown, the identity
// written, the menus and the popup loaded; and the re-run the dialogs'
// save commands make.
#include <gtest/gtest.h>

#include <QPointer>

#include <cmath>
#include <string>

#include "menus/commands.h"
#include "menus/menu_form.h"
#include "profile/profile.h"
#include "startup/start_up.h"
#include "support/fakes.h"
#include "support/widgets.h"
#include "window/calendar_window.h"
#include "window/procedures.h"
#include "window/show_up.h"

namespace hinatama {
namespace {

class StartUpTest : public ::testing::Test {
protected:
    StartUpTest() {
        testing::ensure_application();
        p.services = fake.services();
        p.program_dir = scratch.path();
        ini = scratch.path() + "/ひなたま.ini";
        const std::pair<const char*, const char*> settings[] = {
            {"country", "Japan"},      {"left", "120"},           {"top", "37.5"},
            {"now_width", "300"},      {"now_height", "240"},     {"fontname", "IPAGothic"},
            {"fontsize", "10"},        {"fontitalic", "0"},       {"fontbold", "0"},
            {"fontcolor", "16777215"}, {"suncolor", "255"},       {"satcolor", "16711680"},
            {"weekcolor", "65535"},    {"todaycolor", "65280"},   {"before_font", "0.5"},
            {"after_font", "0.5"},     {"week_font", "1"},        {"month_font", "1"},
            {"interval", "15"},        {"holiday_view", "-1"},    {"before_view", "-1"},
            {"after_view", "-1"},
        };
        for (const auto& [key, value] : settings) ini_put("calendar", key, value, ini);
        ini_put("data", "dir", scratch.path() + "/", ini);
    }
    ~StartUpTest() override {
        // The Qt objects go while the fakes they use still exist.
        unload_calendar(p, owners);
        testing::run_deferred_deletes();
        owners.menu_form.reset();
        owners.show_up.reset();
    }

    CalendarWindow* window() { return dynamic_cast<CalendarWindow*>(p.form.window); }

    testing::Scratch scratch;
    testing::FakePlatform fake;
    std::string ini;
    Program p;
    QtOwners owners{p};
};

TEST_F(StartUpTest, BuildsAndShowsTheCalendarForToday) {
    start_up(p, owners);
    EXPECT_EQ(p.ini_path, ini);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(owners.window.get(), p.form.window);
    EXPECT_TRUE(window()->isVisible());

    // At the stored place (37.5 rounds to 38), with the layout's size:
    // 100 + 7 W twips wide, at 15 twips to the pixel.
    const QRect g = window()->geometry();
    EXPECT_EQ(g.topLeft(), QPoint(120, 38));
    EXPECT_EQ(p.form.width, 100 + 7 * 300);
    EXPECT_EQ(g.width(), static_cast<int>(std::nearbyint(p.form.width / 15.0)));
    EXPECT_EQ(g.height(), static_cast<int>(std::nearbyint(p.form.height / 15.0)));

    // One capture, of the window's own rectangle, taken while it was
    // hidden, is its backdrop.
    ASSERT_EQ(fake.capture.calls, 1);
    EXPECT_EQ(fake.capture.requests[0], g);
    ASSERT_EQ(window()->backdrop().size(), g.size());
    EXPECT_EQ(window()->backdrop().pixel(3, 4) & 0xffffff,
              testing::FakeCapture::pixel_at(g.x() + 3, g.y() + 4) & 0xffffff);

    EXPECT_EQ(std::make_pair(int(p.shown_year), int(p.shown_month)), std::make_pair(1998, 3));
    EXPECT_EQ(p.shown_day, 13);
    EXPECT_EQ(p.capture_count, 0);
    EXPECT_EQ(p.hover_index, 0);
    // The identity follows the first frame: not before the event loop has
    // painted the window, then without being asked again.
    EXPECT_EQ(ini_get("load", "app", ini), "");
    EXPECT_TRUE(testing::run_events_until([&] { return ini_get("load", "app", ini) == "ﾋﾅﾀﾏ"; }));

    // The menu form with the stored interval's check, and the popup.
    auto* menus = dynamic_cast<MenuForm*>(p.menu_form);
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(p.menu.get_dkt, (std::array<bool, 7>{false, false, false, true, false, false, false}));
    EXPECT_TRUE(p.menu.menu_view);
    EXPECT_NE(p.show_up, nullptr);
    EXPECT_EQ(p.show_up, owners.show_up.get());
}

TEST_F(StartUpTest, AReRunBuildsAFreshWindowAndKeepsMenusAndPopup) {
    start_up(p, owners);
    QPointer<CalendarWindow> first(window());
    MenuOpener* menus = p.menu_form;
    HolidayPopup* popup = p.show_up;

    // The user moved on, the count ran, then a dialog saved a new place and
    // interval.
    get_day_click(p, 3);  // 来月
    p.capture_count = 4;
    p.hover_index = 9;
    ini_put("calendar", "left", "200", ini);
    ini_put("calendar", "interval", "5", ini);

    unload_calendar(p, owners);
    EXPECT_EQ(p.form.window, nullptr);
    EXPECT_FALSE(owners.window);
    ASSERT_TRUE(first);  // deleted later, never under a running handler
    EXPECT_FALSE(first->isVisible());

    start_up(p, owners);
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(window(), first.data());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->geometry().left(), 200);
    EXPECT_EQ(std::make_pair(int(p.shown_year), int(p.shown_month)), std::make_pair(1998, 3));
    EXPECT_EQ(p.capture_count, 0);
    EXPECT_EQ(p.hover_index, 0);
    EXPECT_EQ(p.menu_form, menus);
    EXPECT_EQ(p.show_up, popup);
    EXPECT_EQ(p.menu.get_dkt, (std::array<bool, 7>{false, false, true, false, false, false, false}));
    p.menu_form->open_menu(options_menu_position, QPoint(0, 0));
    ASSERT_NE(fake.popup_menu.last, nullptr);
    QMenu& options = *fake.popup_menu.last;
    int checked = 0;
    for (QAction* a : options.findChildren<QAction*>())
        if (a->isChecked() && a->text() != QStringLiteral("祝日")) {
            ++checked;
            EXPECT_EQ(a->text(), QStringLiteral("5分"));
        }
    EXPECT_EQ(checked, 1);

    testing::run_deferred_deletes();
    EXPECT_TRUE(first.isNull());
}

TEST_F(StartUpTest, ARunOverALoadedWindowReplacesIt) {
    start_up(p, owners);
    QPointer<CalendarWindow> first(window());
    start_up(p, owners);
    EXPECT_NE(window(), first.data());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    testing::run_deferred_deletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(StartUpTest, UnloadingAWindowItDoesNotOwnOnlyHidesIt) {
    testing::FakeWindow borrowed;
    borrowed.visible = true;
    p.form.window = &borrowed;
    unload_calendar(p, owners);
    EXPECT_EQ(p.form.window, nullptr);
    EXPECT_FALSE(borrowed.visible);
}

}  // namespace
}  // namespace hinatama
