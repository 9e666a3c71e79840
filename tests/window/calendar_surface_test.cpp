// The calendar window where the desktop gives it a surface of its own (a
// compositor's bottom layer): never mapped, its frames drawn into pictures
// at the surface's scale, at the window's place, the pointer taken only on
// its text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

#include "support/fakes.h"
#include "support/model.h"
#include "support/widgets.h"
#include "window/calendar_window.h"

namespace hinatama {
namespace {

using testing::ModelCalendar;

class CalendarSurfaceTest : public ::testing::Test {
protected:
    explicit CalendarSurfaceTest(double scale = 1) {
        testing::ensure_application();
        surfaces.scale = scale;
        m.p.services.surfaces = &surfaces;
    }
    void make() {
        window = std::make_unique<CalendarWindow>(m.p);
        m.p.form.window = window.get();
        m.build();
        window->apply_geometry();
    }
    ~CalendarSurfaceTest() override { window.reset(); }
    static void settle() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    testing::FakeDesktopSurface& surface() { return *surfaces.surface; }

    testing::FakeDesktopSurfaces surfaces;
    ModelCalendar m;
    std::unique_ptr<CalendarWindow> window;
};

TEST_F(CalendarSurfaceTest, FramesGoToTheSurfaceAtTheWindowsPlaceSeeThrough) {
    make();
    ASSERT_NE(surfaces.surface, nullptr);
    EXPECT_EQ(m.p.form.backdrop, BackdropMode::see_through);
    window->show_window();
    settle();
    ASSERT_EQ(surface().presents.size(), 1u);
    const auto& shown = surface().presents.back();
    EXPECT_FALSE(window->isVisible()) << "the window itself is never mapped";
    EXPECT_EQ(shown.at, window->geometry().topLeft());
    EXPECT_EQ(shown.frame.size(), window->size());
    // The bare corner lets the desktop through; the title is drawn.
    EXPECT_EQ(qAlpha(shown.frame.pixel(0, 0)), 0);
    const QRect title = window->cell_rect(m.p.form.N_label[0]).toAlignedRect();
    int drawn = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x) drawn += qAlpha(shown.frame.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 0);
    // The pointer is taken on the text cells only: the title's middle is
    // in the input, the bare corner is not.
    bool title_in = false, corner_in = false;
    for (const QRect& r : shown.input) {
        EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(r)) << "input outside the window";
        title_in = title_in || r.contains(title.center());
        corner_in = corner_in || r.contains(QPoint(0, 0));
    }
    EXPECT_TRUE(title_in);
    EXPECT_FALSE(corner_in);
}

TEST_F(CalendarSurfaceTest, ChangesTogetherMakeOneFrameAndHidingWithdraws) {
    make();
    window->show_window();
    window->repaint_window();
    window->repaint_window();
    window->apply_geometry();
    settle();
    EXPECT_EQ(surface().presents.size(), 1u);
    window->hide_window();
    EXPECT_EQ(surface().withdraws, 1);
    // Nothing is drawn for a window that is not to be seen.
    window->repaint_window();
    settle();
    EXPECT_EQ(surface().presents.size(), 1u);
    window->show_window();
    settle();
    EXPECT_EQ(surface().presents.size(), 2u);
    // The compositor asking again (its output changed) gives a new frame.
    surfaces.redraw();
    settle();
    EXPECT_EQ(surface().presents.size(), 3u);
}

TEST_F(CalendarSurfaceTest, ThePlaceIsTheSurfacesOnceTheCompositorPlacedIt) {
    make();
    window->show_window();
    settle();
    EXPECT_EQ(window->placed_px(), std::nullopt);
    surface().place = QRect(1224, 100, window->width(), window->height());
    EXPECT_EQ(window->placed_px(), surface().place);
}

class CalendarSurfaceScaledTest : public CalendarSurfaceTest {
protected:
    CalendarSurfaceScaledTest() : CalendarSurfaceTest(2) {}
};

TEST_F(CalendarSurfaceScaledTest, TheFrameHasTheOutputsPixels) {
    make();
    window->show_window();
    settle();
    ASSERT_EQ(surface().presents.size(), 1u);
    const QImage& frame = surface().presents.back().frame;
    EXPECT_EQ(frame.size(), window->size() * 2);
    EXPECT_EQ(frame.devicePixelRatio(), 2.0);
    EXPECT_EQ(frame.deviceIndependentSize().toSize(), window->size());
}

}  // namespace
}  // namespace hinatama
