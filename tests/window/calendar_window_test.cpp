// The calendar window on the offscreen platform: the mouse reaches the
// procedure of the cell under it, the backdrop and the cells are painted,
// the window keeps out of the user's way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/model.h"
#include "support/widgets.h"
#include "window/calendar_window.h"

namespace hinatama {
namespace {

using testing::click;
using testing::ModelCalendar;
using testing::move_to;
using testing::send_mouse;

class CalendarWindowTest : public ::testing::Test {
protected:
    CalendarWindowTest() {
        testing::ensure_application();
        window = std::make_unique<CalendarWindow>(m.p);
        m.p.form.window = window.get();
        m.build();  // 13 March 1998, as start-up builds it
        window->apply_geometry();
    }
    ~CalendarWindowTest() override {
        // Nothing of the window may outlive the program state it reads.
        window.reset();
    }

    Cell& cell(int panel, int index) { return panel == 4 ? m.p.form.N_week[index] : m.panel(panel)[index]; }
    // The pixel at the middle of a cell, as the pointer would stand on it.
    QPoint middle(int panel, int index) { return window->cell_rect(cell(panel, index)).center().toPoint(); }
    QPoint middle_of_day(int panel, int day) { return middle(panel, m.cell_of_day(panel, day)); }
    std::pair<int, int> shown() const { return {m.p.shown_year, m.p.shown_month}; }
    void back_to_today() {
        refresh_calendar(m.p);
        m.forget();
    }

    ModelCalendar m;
    std::unique_ptr<CalendarWindow> window;
};

TEST_F(CalendarWindowTest, TitleButtonsOpenTheirMenuAtThePointer) {
    struct Case {
        Qt::MouseButton button;
        std::optional<int> menu;  // menu_form position, none: no menu
    };
    const Case cases[] = {
        {Qt::LeftButton, 1},   // navigation
        {Qt::RightButton, 0},  // options
        {Qt::MiddleButton, std::nullopt},
    };
    const QPoint at = middle(2, 0);
    for (const Case& c : cases) {
        m.forget();
        send_mouse(*window, QEvent::MouseButtonPress, at, c.button);
        if (!c.menu) {
            EXPECT_TRUE(m.fake.menus.opened.empty()) << c.button;
            continue;
        }
        ASSERT_EQ(m.fake.menus.opened.size(), 1u) << c.button;
        EXPECT_EQ(m.fake.menus.opened[0].position, *c.menu);
        // The window stands at the stored pixel position: the anchor is
        // the pointer's place on the screen.
        EXPECT_EQ(m.fake.menus.opened[0].at, QPoint(m.p.left + at.x(), m.p.top + at.y()));
    }
}

TEST_F(CalendarWindowTest, MenusAndThePopupOpenFromWhereTheWindowReallyIs) {
    // Put elsewhere than its stored place, as a window manager that
    // centres windows or a Wayland compositor does.
    const QPoint elsewhere(m.p.left + 437, m.p.top + 211);
    window->move(elsewhere);
    ASSERT_EQ(window->placed_px()->topLeft(), elsewhere);
    const QPoint at = middle(2, 0);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        m.forget();
        send_mouse(*window, QEvent::MouseButtonPress, at, button);
        ASSERT_EQ(m.fake.menus.opened.size(), 1u) << button;
        EXPECT_EQ(m.fake.menus.opened[0].at, elsewhere + at) << button;
    }

    const int k = m.cell_of_day(2, 21);  // 春分の日 1998
    const Cell& holiday = cell(2, k);
    move_to(*window, middle(2, k));
    ASSERT_TRUE(m.fake.popup.visible);
    const TwipScale tw = m.fake.screen.twip_scale();
    EXPECT_DOUBLE_EQ(tw.to_px_x(m.fake.popup.left), elsewhere.x() + tw.to_px_x(holiday.left + holiday.width));
    EXPECT_DOUBLE_EQ(tw.to_px_y(m.fake.popup.middle), elsewhere.y() + tw.to_px_y(holiday.top));
}

TEST_F(CalendarWindowTest, DayCellsOfTheNowPanelOpenNoMenu) {
    for (int day : {13 /* today */, 2, 21 /* a holiday */}) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            click(*window, middle_of_day(2, day), button);
            EXPECT_TRUE(m.fake.menus.opened.empty()) << day << " " << button;
        }
    }
    EXPECT_EQ(shown(), std::make_pair(1998, 3));
}

TEST_F(CalendarWindowTest, RightReleaseOnASidePanelMovesOneMonth) {
    struct Case {
        int panel;
        int day;  // 0: the panel's title
        Qt::MouseButton button;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {3, 10, Qt::RightButton, {1998, 4}},
        {3, 0, Qt::RightButton, {1998, 4}},
        {1, 20, Qt::RightButton, {1998, 2}},
        {1, 0, Qt::RightButton, {1998, 2}},
        {3, 10, Qt::LeftButton, {1998, 3}},
        {1, 20, Qt::MiddleButton, {1998, 3}},
        {2, 10, Qt::RightButton, {1998, 3}},  // the now panel does not move
    };
    for (const Case& c : cases) {
        back_to_today();
        const QPoint at = c.day ? middle_of_day(c.panel, c.day) : middle(c.panel, 0);
        send_mouse(*window, QEvent::MouseButtonRelease, at, c.button);
        EXPECT_EQ(shown(), c.expected) << "panel " << c.panel << " day " << c.day << " button " << c.button;
    }
}

TEST_F(CalendarWindowTest, HiddenCellsGetNoEvents) {
    // April 1998 begins on a Wednesday: the after panel's cells 1 to 3 are
    // hidden, and the bare window lies under them.
    ASSERT_FALSE(cell(3, 1).visible);
    const QPoint at = middle(3, 1);
    EXPECT_EQ(window->cell_at(at), (CalendarWindow::Hit{0, 0}));
    send_mouse(*window, QEvent::MouseButtonRelease, at, Qt::RightButton);
    EXPECT_EQ(shown(), std::make_pair(1998, 3));

    // A hidden title does not open its menu either.
    cell(2, 0).visible = false;
    send_mouse(*window, QEvent::MouseButtonPress, middle(2, 0), Qt::LeftButton);
    EXPECT_TRUE(m.fake.menus.opened.empty());
}

TEST_F(CalendarWindowTest, TheTopmostVisibleCellGetsTheEvent) {
    // Lay the now title over a day of the after panel: the day cells were
    // loaded after the title and lie on top of it.
    Cell& day = cell(3, m.cell_of_day(3, 10));
    Cell& title = cell(2, 0);
    set_box(title, day.width, day.height, day.left, day.top);
    const QPoint at = window->cell_rect(day).center().toPoint();
    EXPECT_EQ(window->cell_at(at), (CalendarWindow::Hit{3, m.cell_of_day(3, 10)}));
    send_mouse(*window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_TRUE(m.fake.menus.opened.empty());

    // Once the day is hidden, the title beneath gets the pointer.
    day.visible = false;
    EXPECT_EQ(window->cell_at(at), (CalendarWindow::Hit{2, 0}));
    send_mouse(*window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    ASSERT_EQ(m.fake.menus.opened.size(), 1u);
    EXPECT_EQ(m.fake.menus.opened[0].position, 1);
}

TEST_F(CalendarWindowTest, LeftDoubleClickOnASidePanelReturnsToToday) {
    struct Case {
        int panel;
        Qt::MouseButton button;
        bool back_to_today;
    };
    const Case cases[] = {
        {1, Qt::LeftButton, true},
        {3, Qt::LeftButton, true},
        {2, Qt::LeftButton, false},   // the now panel's double click is a press there
        {3, Qt::RightButton, false},  // a right button's second press is a press
    };
    for (const Case& c : cases) {
        back_to_today();
        send_mouse(*window, QEvent::MouseButtonRelease, middle_of_day(3, 15), Qt::RightButton);
        send_mouse(*window, QEvent::MouseButtonRelease, middle_of_day(3, 15), Qt::RightButton);
        ASSERT_EQ(shown(), std::make_pair(1998, 5));
        send_mouse(*window, QEvent::MouseButtonDblClick, middle_of_day(c.panel, 14), c.button);
        EXPECT_EQ(shown(), c.back_to_today ? std::make_pair(1998, 3) : std::make_pair(1998, 5))
            << "panel " << c.panel << " button " << c.button;
    }
}

// A quick second click on the title (a menu opened, closed by Escape, the
// same spot clicked again within the double-click time) reaches the window
// as a double click: it opens the title's menu as a click does. On a day
// of the now panel it is nothing, as a click there is.
TEST_F(CalendarWindowTest, DoubleClickOnTheTitleOpensItsMenuAsAClickDoes) {
    struct Case {
        int index;
        Qt::MouseButton button;
        std::optional<int> menu;
    };
    const Case cases[] = {
        {0, Qt::LeftButton, 1},   // navigation
        {0, Qt::RightButton, 0},  // options
        {0, Qt::MiddleButton, std::nullopt},
        {m.cell_of_day(2, 14), Qt::LeftButton, std::nullopt},
    };
    for (const Case& c : cases) {
        m.forget();
        const QPoint at = middle(2, c.index);
        send_mouse(*window, QEvent::MouseButtonPress, at, c.button);
        send_mouse(*window, QEvent::MouseButtonRelease, at, c.button);
        send_mouse(*window, QEvent::MouseButtonDblClick, at, c.button);
        send_mouse(*window, QEvent::MouseButtonRelease, at, c.button);
        if (!c.menu) {
            EXPECT_TRUE(m.fake.menus.opened.empty()) << c.index << " " << c.button;
            continue;
        }
        ASSERT_EQ(m.fake.menus.opened.size(), 2u) << c.button;
        for (const auto& opened : m.fake.menus.opened) {
            EXPECT_EQ(opened.position, *c.menu);
            EXPECT_EQ(opened.at, QPoint(m.p.left + at.x(), m.p.top + at.y()));
        }
        EXPECT_EQ(shown(), std::make_pair(1998, 3)) << "the double click moved the month";
    }
}

TEST_F(CalendarWindowTest, PointerOnAHolidayShowsItsNameBesideTheCell) {
    const int k = m.cell_of_day(2, 21);  // 春分の日 1998
    const Cell& holiday = cell(2, k);
    move_to(*window, middle(2, k));
    ASSERT_TRUE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.popup.text, "春分の日");
    EXPECT_DOUBLE_EQ(m.fake.popup.left, m.p.form.left + holiday.left + holiday.width);
    EXPECT_DOUBLE_EQ(m.fake.popup.middle, m.p.form.top + holiday.top);
    EXPECT_EQ(m.p.hover_index, k);

    // A weekday header and the bare window hide it and forget the cell.
    struct Away {
        const char* what;
        QPoint at;
    };
    const Away aways[] = {{"header", middle(4, 3)}, {"bare window", QPoint(1, 1)}};
    for (const Away& a : aways) {
        move_to(*window, middle(2, k));
        ASSERT_TRUE(m.fake.popup.visible) << a.what;
        move_to(*window, a.at);
        EXPECT_FALSE(m.fake.popup.visible) << a.what;
        EXPECT_EQ(m.p.hover_index, 0) << a.what;
    }

    // An ordinary day hides it too.
    move_to(*window, middle(2, k));
    move_to(*window, middle_of_day(2, 18));
    EXPECT_FALSE(m.fake.popup.visible);
}

TEST_F(CalendarWindowTest, BackOnAHolidayFromOutsideTheWindowShowsItsNameAgain) {
    // 21 March 1998, in the Saturday column at the window's edge: the
    // pointer leaves the window straight from the cell and comes back to
    // the same place, where the toolkit gives no move, only the entry.
    const int k = m.cell_of_day(2, 21);
    const QPointF at = middle(2, k);
    const auto enter_at = [&](QPointF where) {
        QEnterEvent enter(where, window->mapToGlobal(where), window->mapToGlobal(where));
        QApplication::sendEvent(window.get(), &enter);
    };
    QEvent leave(QEvent::Leave);
    move_to(*window, at);
    ASSERT_TRUE(m.fake.popup.visible);
    QApplication::sendEvent(window.get(), &leave);
    EXPECT_FALSE(m.fake.popup.visible);
    EXPECT_EQ(m.p.hover_index, 0);
    enter_at(at);
    EXPECT_TRUE(m.fake.popup.visible);
    EXPECT_EQ(m.fake.popup.text, "春分の日");
    EXPECT_EQ(m.p.hover_index, k);

    // Back over the bare window: nothing until a cell is reached.
    QApplication::sendEvent(window.get(), &leave);
    enter_at(QPointF(1, 1));
    EXPECT_FALSE(m.fake.popup.visible);
    EXPECT_EQ(m.p.hover_index, 0);
    move_to(*window, at);
    EXPECT_TRUE(m.fake.popup.visible);
}

// --- painting ---------------------------------------------------------------

// Pixels of a rectangle of the picture that have exactly the colour.
int count_of(const QImage& picture, const QRect& where, QRgb colour) {
    int n = 0;
    const QRect r = where.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
    return n;
}

// Pixels of text in the colour drawn over the ground: blends of the two
// that are at least half the text's colour (thin glyph stems are never
// quite covered).
int count_of_text(const QImage& picture, const QRect& where, QColor text, QColor ground) {
    const int t[] = {text.red(), text.green(), text.blue()};
    const int g[] = {ground.red(), ground.green(), ground.blue()};
    int widest = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(t[c] - g[c]) > std::abs(t[widest] - g[widest])) widest = c;
    int n = 0;
    const QRect r = where.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor px(picture.pixel(x, y));
            const int v[] = {px.red(), px.green(), px.blue()};
            const double a = double(v[widest] - g[widest]) / (t[widest] - g[widest]);
            if (a < 0.5 || a > 1.05) continue;
            bool blend = true;
            for (int c = 0; c < 3; ++c)
                if (std::abs(v[c] - (g[c] + a * (t[c] - g[c]))) > 24) blend = false;
            if (blend) ++n;
        }
    }
    return n;
}

QImage solid(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

TEST_F(CalendarWindowTest, PaintsTheBackdropAndEveryVisibleCellInItsColour) {
    const QColor ground(10, 20, 30);
    window->set_backdrop(solid(window->size(), ground));
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), window->size());
    EXPECT_EQ(QColor(shot.pixel(1, 1)), ground);

    // Colour values are red + 256 green + 65536 blue: 255 is red.
    struct Case {
        const char* what;
        int panel, day;
        QColor colour;
    };
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255), yellow(255, 255, 0);
    const Case cases[] = {
        {"today, 13 March", 2, 13, green},
        {"Sunday 1 March", 2, 1, red},
        {"Saturday 7 March", 2, 7, blue},
        {"weekday 10 March", 2, 10, white},
        {"holiday 21 March", 2, 21, red},
        {"after panel, Saturday 4 April", 3, 4, blue},
        {"before panel, holiday 11 February", 1, 11, red},
    };
    for (const Case& c : cases) {
        const QRect r = window->cell_rect(cell(c.panel, m.cell_of_day(c.panel, c.day))).toAlignedRect();
        EXPECT_GT(count_of_text(shot, r, c.colour, ground), 0) << c.what;
        // And in no other of these colours.
        for (const QColor& other : {red, green, blue, white}) {
            if (other != c.colour) {
                EXPECT_EQ(count_of_text(shot, r, other, ground), 0) << c.what;
            }
        }
    }
    // The weekday headers: SUN in the Sunday colour, MON in the week colour.
    EXPECT_GT(count_of_text(shot, window->cell_rect(cell(4, 1)).toAlignedRect(), red, ground), 0);
    EXPECT_GT(count_of_text(shot, window->cell_rect(cell(4, 2)).toAlignedRect(), yellow, ground), 0);

    // A hidden cell shows the backdrop alone.
    const QRect hidden = window->cell_rect(cell(3, 1)).toAlignedRect().adjusted(1, 1, -1, -1);
    EXPECT_EQ(count_of(shot, hidden, ground.rgb()), hidden.width() * hidden.height());
}

TEST_F(CalendarWindowTest, WithoutACaptureTheBackgroundIsPlain) {
    // The offscreen platform composites nothing: no see-through window.
    ASSERT_FALSE(window->translucent());
    const QRgb plain = window->palette().color(QPalette::Window).rgb();
    struct Case {
        const char* what;
        QImage picture;
    };
    const Case cases[] = {
        {"no picture", QImage()},
        {"a picture smaller than the window", solid(QSize(4, 4), QColor(200, 10, 10))},
    };
    for (const Case& c : cases) {
        window->set_backdrop(solid(window->size(), QColor(1, 2, 3)));  // an earlier capture
        window->set_backdrop(c.picture);
        const QImage shot = window->grab().toImage();
        // Away from the picture and from any text: the margin's bottom-left.
        EXPECT_EQ(shot.pixel(5, shot.height() - 2) & 0xffffff, plain & 0xffffff) << c.what;
    }
}

TEST_F(CalendarWindowTest, GeometryIsTheFormsTwipsInPixels) {
    struct Case {
        double twips_per_pixel;
        int left, top, width, height;  // twips
        QRect expected;                // pixels, halves to even
    };
    const Case cases[] = {
        {15, 1500, 600, 800, 2500, QRect(100, 40, 53, 167)},
        {15, 0, 0, 7100, 900, QRect(0, 0, 473, 60)},
        {12, 1500, 600, 800, 2500, QRect(125, 50, 67, 208)},  // 120 dpi
        {15, 1507, 37, 100, 60, QRect(100, 2, 7, 4)},         // 100.47, 2.47, 6.67
    };
    for (const Case& c : cases) {
        m.fake.screen.tw = TwipScale{c.twips_per_pixel, c.twips_per_pixel};
        m.p.form.left = c.left;
        m.p.form.top = c.top;
        m.p.form.width = c.width;
        m.p.form.height = c.height;
        window->apply_geometry();
        EXPECT_EQ(window->geometry(), c.expected) << c.twips_per_pixel << " " << c.left << "," << c.top;
        // The user cannot resize it.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
    }
}

TEST_F(CalendarWindowTest, KeepsOutOfTheUsersWay) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ﾋﾅﾀﾏ"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_EQ(window->windowType(), Qt::Tool);  // no task-bar entry
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window->focusPolicy(), Qt::NoFocus);
}

TEST_F(CalendarWindowTest, HideAndShowTakeThePopupOffFirst) {
    EXPECT_TRUE(window->isVisible());
    move_to(*window, middle_of_day(2, 21));
    ASSERT_TRUE(m.fake.popup.visible);
    window->hide_window();
    EXPECT_FALSE(window->isVisible());
    // A capture follows: the popup must not end up in the backdrop.
    EXPECT_FALSE(m.fake.popup.visible);
    window->show_window();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CalendarWindowTest, TheMinuteTimerCountsTowardsTheCapture) {
    QTimer& timer = window->minute_timer();
    EXPECT_EQ(timer.interval(), 60000);
    EXPECT_TRUE(timer.isActive());

    // Every tick counts; at interval 2 the second one captures.
    m.p.interval = 2;
    m.p.capture_count = 0;
    std::vector<int> counts;  // capture_count after each tick
    QEventLoop loop;
    // Connected after the window's own handler: runs after each tick.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        counts.push_back(m.p.capture_count);
        if (counts.size() == 2) {
            timer.stop();
            loop.quit();
        }
    });
    // A safety net only: the first show loads the fonts, slow under sanitizers.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    timer.setInterval(1);
    loop.exec();
    EXPECT_EQ(counts, (std::vector<int>{1, 0}));
    EXPECT_EQ(m.fake.capture.calls, 1);
}

TEST_F(CalendarWindowTest, ARetiredWindowIgnoresEverything) {
    window->retire();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->minute_timer().isActive());
    window->show_window();
    EXPECT_FALSE(window->isVisible());
    send_mouse(*window, QEvent::MouseButtonPress, middle(2, 0), Qt::LeftButton);
    send_mouse(*window, QEvent::MouseButtonRelease, middle_of_day(3, 10), Qt::RightButton);
    EXPECT_TRUE(m.fake.menus.opened.empty());
    EXPECT_EQ(shown(), std::make_pair(1998, 3));
}

// Counts the window's paints, to tell what ran before the first frame.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(CalendarWindowTest, WorkAfterTheFirstFrameRunsOnceWhenThatFrameIsPainted) {
    PaintCounter counter;
    window->installEventFilter(&counter);
    window->show_window();
    int runs = 0, paints_before = -1;
    window->after_first_frame([&] {
        ++runs;
        paints_before = counter.paints;
    });
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(testing::run_events_until([&] { return runs > 0; }));
    EXPECT_GE(paints_before, 1);
    // The fallback that would have run it comes and goes.
    testing::run_events_until([] { return false; }, 700);
    EXPECT_EQ(runs, 1);
    window->removeEventFilter(&counter);
}

// Start-up hands over two pieces of work (the identity's write, Qt's own
// translations): the second must not take the place of the first.
TEST_F(CalendarWindowTest, EveryWorkAfterTheFirstFrameRunsOnceInTheOrderGiven) {
    window->show_window();
    std::vector<int> ran;
    window->after_first_frame([&] { ran.push_back(1); });
    window->after_first_frame([&] { ran.push_back(2); });
    ASSERT_TRUE(testing::run_events_until([&] { return ran.size() >= 2; }));
    testing::run_events_until([] { return false; }, 700);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(CalendarWindowTest, WorkAfterTheFirstFrameStillRunsWhenNoFrameComes) {
    CalendarWindow unshown(m.p);  // never shown, never painted
    int runs = 0;
    unshown.after_first_frame([&] { ++runs; });
    testing::run_events_until([] { return false; }, 100);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(testing::run_events_until([&] { return runs > 0; }));
    testing::run_events_until([] { return false; }, 200);
    EXPECT_EQ(runs, 1);
}

// The fonts' database is filled once the window has been asked onto the
// screen: the work runs then, once, and at once when handed over later.
TEST_F(CalendarWindowTest, WorkForTheFirstShowRunsOnceWhenTheWindowIsFirstShown) {
    CalendarWindow fresh(m.p);
    int runs = 0;
    fresh.when_first_shown([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    fresh.show_window();
    EXPECT_EQ(runs, 1);
    fresh.hide_window();
    fresh.show_window();
    EXPECT_EQ(runs, 1);

    int late = 0;
    fresh.when_first_shown([&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(CalendarWindowTest, ARetiredWindowDropsItsWorkAfterTheFirstFrame) {
    window->show_window();
    int runs = 0;
    window->after_first_frame([&] { ++runs; });
    window->retire();
    testing::run_events_until([] { return false; }, 700);
    EXPECT_EQ(runs, 0);
}

// A menu whose item rebuilds the calendar, as a dialog's save does: the
// window is disposed of from inside its own click handler.
class DisposingMenus : public MenuOpener {
public:
    CalendarWindow* window = nullptr;
    QPointer<CalendarWindow> seen_after_dispose;
    void open_menu(int, QPoint) override {
        window->dispose();
        seen_after_dispose = window;
    }
};

TEST_F(CalendarWindowTest, DisposedFromItsOwnHandlerItGoesAfterTheHandler) {
    DisposingMenus menus;
    const QPoint title = middle(2, 0);
    CalendarWindow* own = window.release();  // deleteLater owns it now
    QPointer<CalendarWindow> watch(own);
    menus.window = own;
    m.p.menu_form = &menus;

    send_mouse(*own, QEvent::MouseButtonPress, title, Qt::LeftButton);
    EXPECT_TRUE(menus.seen_after_dispose);  // alive while its handler ran
    EXPECT_FALSE(own->isVisible());
    m.p.form.window = nullptr;
    testing::run_deferred_deletes();
    EXPECT_TRUE(watch.isNull());
}

// The window's kind on an X desktop, asked of the desktop (or the user's
// choice over it), and what each kind asks: an unmanaged window bypasses
// the manager and is kept at the bottom by the watch; a managed one gets
// its states from the manager after the map. A manager that comes wanting
// the other kind gets the window made anew.
TEST(CalendarWindowKind, TheDesktopsKindUnlessTheUserChose) {
    testing::ensure_application();
    struct Case {
        WindowKind desktop;
        std::optional<WindowKind> chosen;
        WindowKind kind;
    };
    const Case cases[] = {
        {WindowKind::unmanaged, std::nullopt, WindowKind::unmanaged},
        {WindowKind::managed, std::nullopt, WindowKind::managed},
        {WindowKind::managed, WindowKind::unmanaged, WindowKind::unmanaged},
        {WindowKind::unmanaged, WindowKind::managed, WindowKind::managed},
    };
    for (const Case& c : cases) {
        testing::ModelCalendar m;
        testing::FakeDesktop desktop;
        testing::FakeDesktopWindow x;
        x.answer = c.desktop;
        m.p.services.desktop = &desktop;
        m.p.services.desktop_window = &x;
        auto window = std::make_unique<CalendarWindow>(m.p, c.chosen);
        m.p.form.window = window.get();
        m.build();
        window->apply_geometry();
        EXPECT_EQ(window->windowFlags().testFlag(Qt::BypassWindowManagerHint), c.kind == WindowKind::unmanaged);
        window->show_window();
        ASSERT_EQ(x.hinted.size(), 1u) << "the hints once, before the map";
        const unsigned long id = window->winId();
        EXPECT_EQ(x.hinted[0], id);
        if (c.kind == WindowKind::unmanaged) {
            ASSERT_FALSE(x.kept.empty());
            EXPECT_EQ(x.kept.back(), id) << "kept at the bottom from its first show";
            EXPECT_EQ(x.framed, 0u);
        } else {
            EXPECT_TRUE(x.kept.empty()) << "the manager keeps a managed window below";
            EXPECT_EQ(x.framed, id) << "its frame followed";
        }
        window.reset();
    }
}

TEST(CalendarWindowKind, AManagerWantingTheOtherKindGetsTheWindowAnew) {
    testing::ensure_application();
    testing::ModelCalendar m;
    testing::FakeDesktop desktop;
    testing::FakeDesktopWindow x;
    m.p.services.desktop = &desktop;
    m.p.services.desktop_window = &x;
    auto window = std::make_unique<CalendarWindow>(m.p);
    m.p.form.window = window.get();
    m.build();
    window->apply_geometry();
    window->show_window();
    ASSERT_TRUE(window->windowFlags().testFlag(Qt::BypassWindowManagerHint));
    // A manager that wants the window managed replaces the one there was.
    x.answer = WindowKind::managed;
    x.manager = 2;
    ASSERT_TRUE(x.notes.window_manager);
    x.notes.window_manager();
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::BypassWindowManagerHint));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(x.kept.back(), 0u) << "no longer kept at the bottom by the program";
    EXPECT_EQ(x.hinted.size(), 2u) << "hinted again for its new map";
    window.reset();
}

TEST(CalendarWindowDispose, OutsideAnyHandlerItGoesAtTheNextDeferredDelete) {
    testing::ensure_application();
    ModelCalendar m;
    auto* window = new CalendarWindow(m.p);
    QPointer<CalendarWindow> watch(window);
    window->dispose();
    EXPECT_TRUE(watch);
    testing::run_deferred_deletes();
    EXPECT_TRUE(watch.isNull());
}

// The window built over a desktop that can do more than a screen grab.
struct DesktopWindowCase {
    BackdropMode mode;
    bool translucent;
};

std::string mode_name(BackdropMode mode) { return mode == BackdropMode::see_through ? "see_through" : "wallpaper"; }

void PrintTo(const DesktopWindowCase& c, std::ostream* os) { *os << mode_name(c.mode); }

class CalendarWindowOnADesktop : public ::testing::TestWithParam<DesktopWindowCase> {
protected:
    CalendarWindowOnADesktop() {
        testing::ensure_application();
        desktop.answer = GetParam().mode;
        m.p.services.desktop = &desktop;
        window = std::make_unique<CalendarWindow>(m.p);
        m.p.form.window = window.get();
        m.build();
        // Placed, then the backdrop for the place, as start-up does.
        window->apply_geometry();
        paint_backdrop(m.p);
    }
    ~CalendarWindowOnADesktop() override { window.reset(); }
    ModelCalendar m;
    testing::FakeDesktop desktop;
    std::unique_ptr<CalendarWindow> window;
};

TEST_P(CalendarWindowOnADesktop, StaysOnTheScreenAndFollowsAMove) {
    EXPECT_EQ(window->mode(), GetParam().mode);
    EXPECT_EQ(window->translucent(), GetParam().translucent);
    ASSERT_TRUE(window->isVisible());
    // Every command's hide and show: the window never leaves the screen.
    hide_calendar(m.p);
    EXPECT_TRUE(window->isVisible());
    show_calendar(m.p);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->backdrop().isNull(), GetParam().translucent);

    // Put elsewhere than it asked: a new picture from the new place, unless
    // the compositor shows the desktop through it anyway.
    const QPoint asked = window->pos();
    window->move(asked + QPoint(40, 30));
    EXPECT_EQ(window->change_pending(), !GetParam().translucent);
    EXPECT_EQ(calendar_rect_px(m.p).topLeft(), asked + QPoint(40, 30));
}

INSTANTIATE_TEST_SUITE_P(Modes, CalendarWindowOnADesktop,
                         ::testing::Values(DesktopWindowCase{BackdropMode::see_through, true},
                                           DesktopWindowCase{BackdropMode::wallpaper, false}),
                         // Named by the mode: the struct's padding bytes would
                         // otherwise make the names differ between builds.
                         [](const ::testing::TestParamInfo<DesktopWindowCase>& info) {
                             return mode_name(info.param.mode);
                         });

TEST(CalendarWindowOnAWallpaper, AWallpaperThatNoLongerShowsMakesItAGrabbingWindow) {
    testing::ensure_application();
    ModelCalendar m;
    testing::FakeDesktop desktop;
    m.p.services.desktop = &desktop;
    auto window = std::make_unique<CalendarWindow>(m.p);
    m.p.form.window = window.get();
    m.build();
    ASSERT_EQ(window->mode(), BackdropMode::wallpaper);
    // Painted over: the desktop has no picture to give, and says so.
    desktop.has_wallpaper = false;
    desktop.answer = BackdropMode::grab;
    recapture_backdrop(m.p);
    EXPECT_EQ(window->mode(), BackdropMode::grab);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->backdrop().isNull());
    EXPECT_EQ(m.fake.capture.calls, 1);
    // The desktop's next answer agrees: nothing more to change.
    EXPECT_FALSE(choose_backdrop(m.p));
    window.reset();
}

}  // namespace
}  // namespace hinatama
