// A window kept within reach of the screens there are, and the new
// backdrop a new wallpaper or a change of screens brings.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/numbers.h"
#include "support/model.h"
#include "support/widgets.h"
#include "window/calendar_window.h"

namespace hinatama {
namespace {

using testing::FakeCapture;
using testing::ModelCalendar;
using testing::WatchedCapture;
using testing::build_watched;

// The window's rectangle in screen pixels, as the Qt window places it.
QRect window_px(const Program& p, const TwipScale& tw) {
    return QRect(round_even(p.form.left / tw.per_pixel_x), round_even(p.form.top / tw.per_pixel_y),
                 round_even(p.form.width / tw.per_pixel_x), round_even(p.form.height / tw.per_pixel_y));
}


// --- placing ------------------------------------------------------------------

struct PlaceCase {
    const char* what;
    std::vector<QRect> screens;
    double per_pixel;
    int left, top;  // stored, pixels
    // Where the window must end up: the stored place when it meets a
    // screen, else inside the screen of this index, at the nearest place.
    int screen = -1;
    // Where a window whose title (the way to the menus) would be out of
    // sight must go instead: the title brought just inside the screen.
    std::optional<QPoint> title_brought_in = std::nullopt;
};

// The now panel's title in screen pixels.
QRect title_px(const Program& p, const TwipScale& tw) {
    const Cell& t = p.form.N_label[0];
    return QRect(round_even((p.form.left + t.left) / tw.per_pixel_x), round_even((p.form.top + t.top) / tw.per_pixel_y),
                 round_even(t.width / tw.per_pixel_x), round_even(t.height / tw.per_pixel_y));
}

// The stored place, or the nearest place inside the expected screen for a
// window of size w x h: the stored coordinate where it already fits, else
// the screen's edge nearest to it.
QPoint expected_place(const PlaceCase& c, QSize size) {
    if (c.screen < 0) return {c.left, c.top};
    const QRect s = c.screens[static_cast<size_t>(c.screen)];
    auto along = [](int stored, int length, int low, int room) {
        if (length >= room || stored < low) return low;
        if (stored + length > low + room) return low + room - length;
        return stored;
    };
    return {along(c.left, size.width(), s.x(), s.width()), along(c.top, size.height(), s.y(), s.height())};
}

TEST(Reachable, AWindowOffEveryScreenIsBroughtToTheNearestOne) {
    const QRect small(0, 0, 1024, 768);
    const QRect wide(1024, 0, 1280, 1024);
    const QRect left_of_primary(-1280, 0, 1280, 1024);
    const PlaceCase cases[] = {
        {"right of the only screen", {small}, 15, 3000, 50, 0},
        {"below the only screen", {small}, 15, 100, 2000, 0},
        {"above and left of it", {small}, 15, -5000, -5000, 0},
        {"past both screens, level with the wide one's lower part", {small, wide}, 15, 5000, 900, 1},
        {"under the smaller screen, clear of the taller one", {small, wide}, 15, 100, 900, 0},
        {"left of a screen left of the primary", {left_of_primary, small}, 15, -4000, 100, 0},
        // The title sits 118 px below the window's top and is 187 x 24 px.
        {"a screen smaller than the window", {QRect(0, 0, 100, 80)}, 15, 500, 500, 0, QPoint(-3, -62)},
        {"at 120 dots per inch", {small}, 12, 3000, 50, 0},
        {"a corner on the screen, the title off it", {small}, 15, 1000, 700, 0, QPoint(834, 626)},
        {"partly below the screen, the title on it: stays", {small}, 15, 100, 500, -1},
        {"partly left of the screen: stays", {small}, 15, -100, 10, -1},
        {"on the second screen: stays", {small, wide}, 15, 1500, 800, -1},
        {"the title's top rows alone on the second screen", {small, wide}, 15, 1500, 900, 1, QPoint(1500, 882)},
        {"no screen known: stays", {}, 15, 3000, 50, -1},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModelCalendar m;
        m.fake.screen.screens = c.screens;
        m.fake.screen.tw = {c.per_pixel, c.per_pixel};
        m.p.left = c.left;
        m.p.top = c.top;
        m.build();
        const QRect placed = window_px(m.p, m.fake.screen.tw);
        if (c.title_brought_in) {
            EXPECT_EQ(placed.topLeft(), *c.title_brought_in);
            const QRect screen = c.screens[static_cast<size_t>(c.screen)];
            const QRect title = title_px(m.p, m.fake.screen.tw);
            EXPECT_TRUE(screen.contains(title) || title.width() > screen.width()) << title.x() << "," << title.y();
        } else {
            EXPECT_EQ(placed.topLeft(), expected_place(c, placed.size()));
            if (c.screen >= 0) {
                EXPECT_TRUE(c.screens[static_cast<size_t>(c.screen)].contains(placed.topLeft()));
            }
        }
        // Only this run's place moves: the stored place stays for the
        // day the monitor comes back.
        EXPECT_EQ(m.p.left, c.left);
        EXPECT_EQ(m.p.top, c.top);
    }
}

// The largest window the appearance dialog allows (cells of 1000 twips,
// every factor 3.0) is five screens tall: wherever it is stored, its title
// comes onto the screen, and the stored place is kept for the file.
TEST(Reachable, TheTitleOfAWindowTallerThanTheScreenIsOnIt) {
    const QRect screen(0, 0, 1024, 768);
    const QPoint stored[] = {{0, 0}, {40, 40}, {100, -3000}, {100, 5000}, {-2000, 300}, {900, 700}};
    for (const QPoint at : stored) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        ModelCalendar m;
        m.fake.screen.screens = {screen};
        m.p.now_width = m.p.now_height = 1000;
        m.p.before_font = m.p.after_font = m.p.week_font = m.p.month_font = 3.0f;
        m.p.left = at.x();
        m.p.top = at.y();
        m.build();
        const QRect window = window_px(m.p, m.fake.screen.tw);
        ASSERT_GT(window.height(), 5 * screen.height());
        const QRect title = title_px(m.p, m.fake.screen.tw);
        EXPECT_TRUE(screen.contains(title)) << title.x() << "," << title.y() << " " << title.width() << "x"
                                            << title.height();
        EXPECT_EQ(m.p.left, at.x());
        EXPECT_EQ(m.p.top, at.y());
    }
}

TEST(Reachable, TheBackdropIsTakenAtThePlaceShown) {
    ModelCalendar m;
    m.p.left = 3000;
    m.build();
    paint_backdrop(m.p);
    const QRect placed = window_px(m.p, m.fake.screen.tw);
    ASSERT_EQ(m.fake.capture.requests.size(), 1u);
    EXPECT_EQ(m.fake.capture.requests[0], placed);
    EXPECT_EQ(m.fake.window.backdrop.pixel(0, 0), FakeCapture::pixel_at(placed.x(), placed.y()));
}

// --- a new wallpaper ------------------------------------------------------------

struct Changes : ::testing::Test {
    ModelCalendar m;
    WatchedCapture capture;
    void SetUp() override { build_watched(m, capture); }
};

TEST_F(Changes, ANewWallpaperIsCapturedAtOnceAndTheMonthKept) {
    m.show_month(2005, 9);
    m.p.capture_count = 17;
    recapture_backdrop(m.p);
    EXPECT_EQ(capture.window_visible, std::vector<bool>{false});
    EXPECT_EQ(m.fake.window.hides, 1);
    EXPECT_EQ(m.fake.window.shows, 1);
    EXPECT_TRUE(m.fake.window.visible);
    EXPECT_EQ(m.fake.window.backdrops, 1);
    EXPECT_EQ(m.p.capture_count, 0);  // the next timed capture is a whole interval away
    EXPECT_EQ(m.p.shown_year, 2005);
    EXPECT_EQ(m.p.shown_month, 9);
    EXPECT_EQ(m.fake.window.geometry, 0);
}

TEST_F(Changes, AScreenUnpluggedAndPluggedBack) {
    const QRect primary(0, 0, 1024, 768);
    const QRect second(1024, 0, 1280, 1024);
    m.fake.screen.screens = {primary, second};
    m.fake.screen.desktop = primary.united(second);
    m.p.left = 1500;
    m.p.top = 800;  // its title wholly on the second screen
    follow_screens(m.p);
    const QRect on_second = window_px(m.p, m.fake.screen.tw);
    EXPECT_EQ(on_second.topLeft(), QPoint(1500, 800));

    // Unplugged: the window comes onto the primary screen, the new
    // backdrop taken there while the window is off the screen.
    m.forget();
    capture.requests.clear();
    capture.window_visible.clear();
    m.fake.screen.screens = {primary};
    m.fake.screen.desktop = primary;
    m.show_month(2005, 9);
    follow_screens(m.p);
    const QRect moved = window_px(m.p, m.fake.screen.tw);
    EXPECT_TRUE(primary.contains(moved));
    EXPECT_EQ(moved.right(), primary.right());
    EXPECT_EQ(moved.bottom(), primary.bottom());
    EXPECT_EQ(m.fake.window.geometry, 1);
    ASSERT_EQ(capture.requests.size(), 1u);
    EXPECT_EQ(capture.requests[0], moved);
    EXPECT_EQ(capture.window_visible, std::vector<bool>{false});
    EXPECT_TRUE(m.fake.window.visible);
    EXPECT_EQ(m.p.shown_month, 9);
    EXPECT_EQ(m.p.left, 1500);
    EXPECT_EQ(m.p.top, 800);

    // Plugged back: the stored place again.
    m.fake.screen.screens = {primary, second};
    m.fake.screen.desktop = primary.united(second);
    follow_screens(m.p);
    EXPECT_EQ(window_px(m.p, m.fake.screen.tw).topLeft(), QPoint(1500, 800));
}

// --- the Qt window turns bursts of notes into one capture -------------------------

class WindowChanges : public ::testing::Test {
protected:
    WindowChanges() {
        testing::ensure_application();
        window = std::make_unique<CalendarWindow>(m.p);
        m.p.form.window = window.get();
        m.build();
        window->apply_geometry();
        window->show_window();
        m.forget();
    }
    ~WindowChanges() override { window.reset(); }

    // Runs the event loop until no noted change waits any more (or, at
    // worst, a few seconds have passed).
    void settle() {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!window->change_pending()) loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        poll.start(10);
        loop.exec();
    }

    ModelCalendar m;
    std::unique_ptr<CalendarWindow> window;
};

TEST_F(WindowChanges, ABurstOfWallpaperNotesTakesOneBackdrop) {
    m.show_month(2005, 9);
    for (int i = 0; i < 3; ++i) window->note_wallpaper_changed();
    EXPECT_TRUE(window->change_pending());
    EXPECT_EQ(m.fake.capture.calls, 0);  // not in the middle of the burst
    settle();
    EXPECT_FALSE(window->change_pending());
    EXPECT_EQ(m.fake.capture.calls, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->backdrop().isNull());
    EXPECT_EQ(m.p.shown_month, 9);
}

TEST_F(WindowChanges, AScreenNoteInTheBurstAlsoPlacesTheWindowAgain) {
    m.p.left = 3000;  // now off the (fake) screen
    window->note_wallpaper_changed();
    window->note_screens_changed();
    settle();
    EXPECT_EQ(m.fake.capture.calls, 1);
    const QRect placed = window_px(m.p, m.fake.screen.tw);
    EXPECT_EQ(placed.right(), m.fake.screen.screens[0].right());
    EXPECT_EQ(window->pos(), placed.topLeft());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowChanges, ARetiredWindowTakesNoNotes) {
    window->note_wallpaper_changed();
    window->retire();
    EXPECT_FALSE(window->change_pending());
    window->note_screens_changed();
    EXPECT_FALSE(window->change_pending());
    EXPECT_EQ(m.fake.capture.calls, 0);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace hinatama
