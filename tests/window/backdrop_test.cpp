// The desktop picture behind the window and the minute timer.
#include <gtest/gtest.h>

#include "support/model.h"

namespace hinatama {
namespace {

using testing::FakeCapture;
using testing::ModelCalendar;
using testing::WatchedCapture;
using testing::build_watched;

using Marks = std::vector<std::pair<int, std::string>>;

struct Backdrop : ::testing::Test {
    ModelCalendar m;
    WatchedCapture capture;
    void SetUp() override { build_watched(m, capture); }
    void place(int left, int top, int width, int height) {
        m.p.form.left = left;
        m.p.form.top = top;
        m.p.form.width = width;
        m.p.form.height = height;
    }
};

TEST_F(Backdrop, GrabScreenTakesTheWholeDesktop) {
    for (QRect desktop : {QRect(0, 0, 1024, 768), QRect(-640, 0, 1280, 400)}) {
        m.fake.screen.desktop = desktop;
        const QImage all = grab_screen(m.p);
        ASSERT_FALSE(capture.requests.empty());
        EXPECT_EQ(capture.requests.back(), desktop);
        EXPECT_EQ(all.size(), desktop.size());
    }
}

TEST_F(Backdrop, CapturesOnlyTheWindowsRectangle) {
    struct Case {
        double per_pixel;
        int left, top, width, height;
        QRect want;
    };
    const Case cases[] = {
        {15, 1500, 750, 800, 2500, {100, 50, 53, 167}},
        {10, 125, 135, 1005, 1015, {12, 14, 100, 102}},  // halves to the even neighbour
        {15, -1500, 0, 750, 750, {-100, 0, 50, 50}},     // a monitor left of the primary
    };
    m.fake.screen.desktop = QRect(-1920, 0, 3840, 1200);
    for (const Case& c : cases) {
        m.fake.screen.tw = {c.per_pixel, c.per_pixel};
        place(c.left, c.top, c.width, c.height);
        paint_backdrop(m.p);
        ASSERT_FALSE(capture.requests.empty());
        EXPECT_EQ(capture.requests.back(), c.want);
        const QImage& b = m.fake.window.backdrop;
        ASSERT_EQ(b.size(), c.want.size());
        EXPECT_EQ(b.pixel(0, 0), FakeCapture::pixel_at(c.want.x(), c.want.y()));
        EXPECT_EQ(b.pixel(b.width() - 1, b.height() - 1),
                  FakeCapture::pixel_at(c.want.right(), c.want.bottom()));
    }
}

TEST_F(Backdrop, PartlyOffTheDesktopReadsOnlyTheVisiblePart) {
    place(1000 * 15, 50 * 15, 50 * 15, 20 * 15);  // 24 of 50 pixels on the 1024-wide desktop
    paint_backdrop(m.p);
    ASSERT_EQ(capture.requests.size(), 1u);
    EXPECT_EQ(capture.requests[0], QRect(1000, 50, 24, 20));
    const QImage& b = m.fake.window.backdrop;
    ASSERT_EQ(b.size(), QSize(50, 20));
    EXPECT_EQ(b.pixel(23, 19), FakeCapture::pixel_at(1023, 69));
    EXPECT_EQ(qRed(b.pixel(30, 5)) | qGreen(b.pixel(30, 5)) | qBlue(b.pixel(30, 5)), 0);
}

TEST_F(Backdrop, NoCaptureGivesAnEmptyPicture) {
    capture.fail = true;
    paint_backdrop(m.p);
    EXPECT_EQ(m.fake.window.backdrops, 1);
    EXPECT_TRUE(m.fake.window.backdrop.isNull());

    capture.fail = false;
    place(5000 * 15, 0, 800, 800);  // wholly off the desktop: nothing to read
    paint_backdrop(m.p);
    EXPECT_EQ(capture.calls, 1);
    EXPECT_EQ(m.fake.window.backdrops, 2);
    EXPECT_TRUE(m.fake.window.backdrop.isNull());
}

// --- the timer ---------------------------------------------------------------

struct TimerCase {
    int interval;
    int ticks;
    int captures;
    int count;
};

TEST_F(Backdrop, TimerCounting) {
    const TimerCase cases[] = {
        {0, 5, 0, 0},   {1, 3, 3, 0},   {7, 13, 1, 6},  {7, 14, 2, 0},
        {30, 29, 0, 29}, {-3, 40, 0, 0}, {120, 120, 1, 0},
    };
    for (const TimerCase& c : cases) {
        m.p.interval = c.interval;
        m.p.capture_count = 0;
        capture.calls = 0;
        for (int t = 0; t < c.ticks; ++t) timer_tick(m.p);
        EXPECT_EQ(capture.calls, c.captures) << "interval " << c.interval;
        EXPECT_EQ(m.p.capture_count, c.count) << "interval " << c.interval;
    }
}

TEST_F(Backdrop, NegativeIntervalNeverOverflows) {
    m.p.interval = -1;
    m.p.capture_count = 32767;
    timer_tick(m.p);
    EXPECT_EQ(m.p.capture_count, 32767);
    EXPECT_EQ(capture.calls, 0);
}

TEST_F(Backdrop, TimedCaptureHidesAndReturnsToToday) {
    m.p.interval = 2;
    m.show_month(2005, 9);
    timer_tick(m.p);
    EXPECT_EQ(capture.calls, 0);
    EXPECT_EQ(m.p.shown_year, 2005);
    timer_tick(m.p);
    EXPECT_EQ(capture.window_visible, std::vector<bool>{false});
    EXPECT_EQ(m.fake.window.hides, 1);
    EXPECT_EQ(m.fake.window.shows, 1);
    EXPECT_TRUE(m.fake.window.visible);
    EXPECT_EQ(m.fake.window.backdrops, 1);
    EXPECT_EQ(m.p.shown_year, 1998);
    EXPECT_EQ(m.p.shown_month, 3);
    EXPECT_EQ(m.today_marks(), (Marks{{2, "13"}}));
}

TEST_F(Backdrop, MidnightMovesTheMarkInPlace) {
    m.p.interval = 0;
    m.fake.clock.set({1998, 3, 14});
    timer_tick(m.p);
    EXPECT_EQ(m.today_marks(), (Marks{{2, "14"}}));
    EXPECT_EQ(m.p.shown_day, 14);
    EXPECT_EQ(m.fake.window.hides, 0);
    EXPECT_EQ(m.fake.window.repaints, 1);
    EXPECT_EQ(capture.calls, 0);
    // Once for each change of date.
    timer_tick(m.p);
    EXPECT_EQ(m.fake.window.repaints, 1);
}

TEST_F(Backdrop, MidnightAtTheEndOfTheMonthAndYear) {
    struct Case {
        Date before, after;
    };
    const Case cases[] = {
        {{1998, 3, 31}, {1998, 4, 1}},
        {{1998, 12, 31}, {1999, 1, 1}},
        {{2000, 2, 28}, {2000, 2, 29}},
        {{2000, 2, 29}, {2000, 3, 1}},
    };
    for (const Case& c : cases) {
        ModelCalendar cal(c.before);
        cal.p.interval = 30;
        cal.build();
        cal.fake.clock.set(c.after);
        timer_tick(cal.p);
        EXPECT_EQ(cal.p.shown_year, c.after.year);
        EXPECT_EQ(cal.p.shown_month, c.after.month);
        EXPECT_EQ(cal.today_marks(), (Marks{{2, std::to_string(c.after.day)}}));
        EXPECT_EQ(cal.p.capture_count, 1);  // counting goes on as before
        EXPECT_EQ(cal.fake.capture.calls, 0);
    }
}

TEST_F(Backdrop, MidnightLeavesAMonthTheUserMovedTo) {
    m.p.interval = 0;
    after_label_mouse_up(m.p, 1, 2);  // April shown
    const int repaints = m.fake.window.repaints;
    m.fake.clock.set({1998, 3, 14});
    timer_tick(m.p);
    EXPECT_EQ(m.p.shown_month, 4);
    EXPECT_EQ(m.today_marks(), (Marks{{1, "13"}}));
    EXPECT_EQ(m.fake.window.repaints, repaints);
    // Coming back later is the user's own move, not a cue for the timer.
    before_label_mouse_up(m.p, 1, 2);
    timer_tick(m.p);
    EXPECT_EQ(m.fake.window.repaints, repaints + 1);
}

TEST_F(Backdrop, MidnightWithACaptureRefreshesOnce) {
    m.p.interval = 1;
    m.fake.clock.set({1998, 3, 14});
    timer_tick(m.p);
    EXPECT_EQ(capture.calls, 1);
    EXPECT_EQ(m.fake.window.hides, 1);
    EXPECT_EQ(m.fake.window.repaints, 0);  // shown again rather than repainted
    EXPECT_EQ(m.today_marks(), (Marks{{2, "14"}}));
}

// --- what the desktop can do ------------------------------------------------

struct DesktopModes : Backdrop {
    testing::FakeDesktop desktop;
    void use(BackdropMode mode) {
        desktop.answer = mode;
        m.p.services.desktop = &desktop;
        choose_backdrop(m.p);
        m.forget();
        capture.calls = 0;
        capture.requests.clear();
        capture.window_visible.clear();
        desktop.requests.clear();
    }
    // The window's rectangle in pixels as the form places it.
    QRect form_rect() const { return calendar_rect_px(m.p); }
};

TEST_F(DesktopModes, TheModeFollowsTheDesktopAndSaysWhenItChanged) {
    m.p.services.desktop = nullptr;
    EXPECT_FALSE(choose_backdrop(m.p));
    EXPECT_EQ(m.p.form.backdrop, BackdropMode::grab);  // nothing known: the screen is read
    m.p.services.desktop = &desktop;
    const std::pair<BackdropMode, bool> steps[] = {
        {BackdropMode::grab, false},        {BackdropMode::see_through, true},
        {BackdropMode::see_through, false}, {BackdropMode::wallpaper, true},
        {BackdropMode::grab, true},
    };
    for (const auto& [mode, changed] : steps) {
        desktop.answer = mode;
        EXPECT_EQ(choose_backdrop(m.p), changed) << static_cast<int>(mode);
        EXPECT_EQ(m.p.form.backdrop, mode);
    }
}

// A compositor that drops the window's alpha shows its bare margin pure
// black: the desktop is told, and gives a grab from then on. A margin that
// shows the desktop, a mode that is not see-through or a failed read tell
// nothing.
TEST_F(DesktopModes, ASeeThroughWindowShownBlackIsRefused) {
    struct Case {
        const char* what;
        BackdropMode mode;
        bool black;
        bool fail;
        bool refused;
    };
    const Case cases[] = {
        {"see-through, shown black", BackdropMode::see_through, true, false, true},
        {"see-through, the desktop shows", BackdropMode::see_through, false, false, false},
        {"see-through, nothing read", BackdropMode::see_through, true, true, false},
        {"a wallpaper picture of its own", BackdropMode::wallpaper, true, false, false},
        {"a grab of its own", BackdropMode::grab, true, false, false},
    };
    for (const Case& c : cases) {
        use(c.mode);
        desktop.refusals = 0;
        capture.black = c.black;
        capture.fail = c.fail;
        EXPECT_EQ(check_see_through(m.p), c.refused) << c.what;
        EXPECT_EQ(desktop.refusals, c.refused ? 1 : 0) << c.what;
        if (c.mode == BackdropMode::see_through && !c.fail) {
            // Only the margin left of the cells is looked at.
            ASSERT_EQ(capture.requests.size(), 1u) << c.what;
            const QRect window = form_rect();
            EXPECT_EQ(capture.requests[0], QRect(window.x(), window.y(), 3, window.height())) << c.what;
        }
        if (c.refused) {
            EXPECT_TRUE(choose_backdrop(m.p));
            EXPECT_EQ(m.p.form.backdrop, BackdropMode::grab) << "the screen as the compositor shows it";
        }
    }
    capture.black = false;
    capture.fail = false;
}

// Every trigger of a new backdrop, in the modes where the window stays on
// the screen: no hide, no screen grab; the panels still do what each
// trigger asks of them.
TEST_F(DesktopModes, WhereTheWindowStaysOnTheScreenNoTriggerHidesIt) {
    for (BackdropMode mode : {BackdropMode::see_through, BackdropMode::wallpaper}) {
        use(mode);
        const bool reads = mode == BackdropMode::wallpaper;
        m.show_month(2005, 9);
        m.p.interval = 1;
        timer_tick(m.p);  // a timed capture: back to today
        EXPECT_EQ(m.p.shown_year, 1998);
        EXPECT_EQ(m.today_marks(), (Marks{{2, "13"}}));
        m.show_month(2005, 9);
        recapture_backdrop(m.p);  // an interval chosen: the month is kept
        EXPECT_EQ(m.p.shown_year, 2005);
        EXPECT_EQ(m.fake.window.hides, 0) << static_cast<int>(mode);
        EXPECT_TRUE(m.fake.window.visible);
        EXPECT_EQ(capture.calls, 0) << "no screen grab";
        EXPECT_EQ(desktop.requests.size(), reads ? 2u : 0u);
        EXPECT_EQ(m.fake.window.backdrops, 2);
        EXPECT_EQ(m.fake.window.backdrop.isNull(), !reads) << "see-through holds no picture";
    }
}

TEST_F(DesktopModes, ThePopupStillGoesBeforeARepaint) {
    use(BackdropMode::wallpaper);
    m.fake.popup.visible = true;
    hide_calendar(m.p);
    EXPECT_FALSE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.window.hides, 0);
}

TEST_F(DesktopModes, TheWallpaperIsReadAtTheWindowsRealPlace) {
    use(BackdropMode::wallpaper);
    place(1500, 750, 800, 2500);
    struct Case {
        std::optional<QRect> placed;
        QRect want;
    };
    const Case cases[] = {
        {std::nullopt, QRect(100, 50, 53, 167)},             // where it asked to be
        {QRect(130, 90, 53, 167), QRect(130, 90, 53, 167)},  // a window manager moved it
    };
    for (const Case& c : cases) {
        m.fake.window.placed = c.placed;
        paint_backdrop(m.p);
        ASSERT_FALSE(desktop.requests.empty());
        EXPECT_EQ(desktop.requests.back(), c.want);
        const QImage& b = m.fake.window.backdrop;
        ASSERT_EQ(b.size(), c.want.size());
        EXPECT_EQ(b.pixel(0, 0), testing::FakeDesktop::pixel_at(c.want.x(), c.want.y()));
        EXPECT_EQ(b.pixel(b.width() - 1, b.height() - 1),
                  testing::FakeDesktop::pixel_at(c.want.right(), c.want.bottom()));
    }
    // The stored place is the user's: nothing here rewrites it.
    EXPECT_EQ(m.p.left, 100);
    EXPECT_EQ(m.p.top, 50);
    EXPECT_EQ(m.p.form.left, 1500);
}

TEST_F(DesktopModes, AScreenGrabAlsoTakesTheRealPlace) {
    use(BackdropMode::grab);
    place(1500, 750, 800, 2500);
    m.fake.window.placed = QRect(300, 20, 53, 167);
    recapture_backdrop(m.p);
    ASSERT_EQ(capture.requests.size(), 1u);
    EXPECT_EQ(capture.requests[0], QRect(300, 20, 53, 167));
    EXPECT_EQ(capture.window_visible, std::vector<bool>{false});
    EXPECT_EQ(m.fake.window.hides, 1);
}

// A new backdrop while the pointer rests on a holiday (the desktop drew
// under the calendar, a new wallpaper): where the window stays on the
// screen the name stays; where it leaves it, the next move over the same
// cell names it again.
TEST_F(DesktopModes, AHolidaysNameOutlivesANewBackdrop) {
    for (const BackdropMode mode : {BackdropMode::wallpaper, BackdropMode::see_through, BackdropMode::grab}) {
        use(mode);
        m.show_month(1998, 3);
        const int k = m.cell_of_day(2, 21);  // 春分の日
        hover_off(m.p);
        hover_cell(m.p, 2, k);
        ASSERT_TRUE(m.fake.popup.visible);
        recapture_backdrop(m.p);
        const bool stays = mode != BackdropMode::grab;
        EXPECT_EQ(m.fake.popup.visible, stays) << static_cast<int>(mode);
        hover_cell(m.p, 2, k);
        EXPECT_TRUE(m.fake.popup.visible) << static_cast<int>(mode);
        EXPECT_EQ(m.fake.popup.text, "春分の日");
    }
}

// A wallpaper mode whose picture the desktop no longer shows (the root
// painted over, the pixmap gone or of the wrong kind): each trigger of a
// new backdrop reads the screen instead, the window off it, and stays
// with the screen.
TEST_F(DesktopModes, AWallpaperThatNoLongerShowsGivesWayToTheScreen) {
    struct Trigger {
        const char* what;
        void (*run)(Program&);
    };
    const Trigger triggers[] = {
        {"壁紙取込", capture_and_refresh},
        {"a new wallpaper", recapture_backdrop},
        {"the screens changed", follow_screens},
    };
    for (const Trigger& t : triggers) {
        use(BackdropMode::wallpaper);
        desktop.has_wallpaper = false;
        t.run(m.p);
        EXPECT_EQ(desktop.requests.size(), 1u) << t.what;
        ASSERT_EQ(capture.requests.size(), 1u) << t.what;
        EXPECT_EQ(capture.window_visible, std::vector<bool>{false}) << t.what;
        EXPECT_TRUE(m.fake.window.visible) << t.what;
        EXPECT_EQ(m.p.form.backdrop, BackdropMode::grab) << t.what;
        const QImage& b = m.fake.window.backdrop;
        ASSERT_FALSE(b.isNull()) << t.what;
        EXPECT_EQ(b.pixel(0, 0), FakeCapture::pixel_at(capture.requests[0].x(), capture.requests[0].y())) << t.what;
        // The next one goes straight to the screen.
        desktop.requests.clear();
        capture.window_visible.clear();
        recapture_backdrop(m.p);
        EXPECT_TRUE(desktop.requests.empty()) << t.what;
        EXPECT_EQ(capture.window_visible, std::vector<bool>{false}) << t.what;
        desktop.has_wallpaper = true;
    }
}

TEST_F(DesktopModes, DevicePixelsAreKeptOneToOne) {
    // A screen at twice the pixels, the window partly off the desktop's
    // right edge: the picture keeps every device pixel, black beyond.
    use(BackdropMode::wallpaper);
    desktop.ratio = 2.0;
    place(1000 * 15, 50 * 15, 50 * 15, 20 * 15);
    paint_backdrop(m.p);
    ASSERT_EQ(desktop.requests.size(), 1u);
    EXPECT_EQ(desktop.requests[0], QRect(1000, 50, 24, 20));
    const QImage& b = m.fake.window.backdrop;
    EXPECT_EQ(b.size(), QSize(100, 40));
    EXPECT_EQ(b.devicePixelRatio(), 2.0);
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(47, 39)})
        EXPECT_EQ(b.pixel(at), testing::FakeDesktop::pixel_at(2000 + at.x(), 100 + at.y())) << at.x();
    EXPECT_EQ(b.pixel(48, 0) & 0xffffff, 0u);
}

TEST_F(DesktopModes, TheDialogsTakeTheWallpaperWhereItCanBeRead) {
    struct Case {
        BackdropMode mode;
        bool has_wallpaper;
        bool from_wallpaper;
    };
    const Case cases[] = {
        {BackdropMode::wallpaper, true, true},
        {BackdropMode::see_through, true, true},
        {BackdropMode::see_through, false, false},  // none to read: the screen
        {BackdropMode::grab, true, false},
    };
    for (const Case& c : cases) {
        use(c.mode);
        desktop.has_wallpaper = c.has_wallpaper;
        const QImage all = grab_screen(m.p);
        ASSERT_EQ(all.size(), QSize(1024, 768));
        const QRgb want = c.from_wallpaper ? testing::FakeDesktop::pixel_at(5, 7) : FakeCapture::pixel_at(5, 7);
        EXPECT_EQ(all.pixel(5, 7), want) << static_cast<int>(c.mode);
        EXPECT_EQ(capture.calls, c.from_wallpaper ? 0 : 1);
    }
}

}  // namespace
}  // namespace hinatama

namespace hinatama {
namespace {

// A desktop that notes whether the calendar window was asked to show at
// each read of the wallpaper.
struct WatchedDesktop : testing::FakeDesktop {
    const testing::FakeWindow* window = nullptr;
    std::vector<bool> window_visible;
    QImage wallpaper(const QRect& rect) override {
        window_visible.push_back(window && window->visible);
        return FakeDesktop::wallpaper(rect);
    }
};

// Building the window: a grab is taken with the window still hidden; the
// wallpaper (and a see-through backdrop) needs no such wait, so the window
// is asked to show first and the picture is read while it maps. Either way
// the picture is in place once the build returns, before any paint.
TEST(BuildOrder, AGrabWaitsForTheWindowAndTheWallpaperDoesNot) {
    for (const BackdropMode mode : {BackdropMode::grab, BackdropMode::wallpaper, BackdropMode::see_through}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ModelCalendar m;
        WatchedCapture capture;
        capture.window = &m.fake.window;
        WatchedDesktop desktop;
        desktop.window = &m.fake.window;
        desktop.answer = mode;
        m.p.services.capture = &capture;
        m.p.services.desktop = &desktop;
        m.p.form.backdrop = mode;
        build_calendar_window(m.p);
        EXPECT_TRUE(m.fake.window.visible);
        EXPECT_EQ(m.fake.window.shows, 1);
        EXPECT_EQ(m.fake.window.backdrops, 1);
        EXPECT_EQ(capture.window_visible, mode == BackdropMode::grab ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(desktop.window_visible,
                  mode == BackdropMode::wallpaper ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(m.fake.window.backdrop.isNull(), mode == BackdropMode::see_through);
    }
}

}  // namespace
}  // namespace hinatama
