// The holiday popup: its name, look and place, also near the edges of the
// monitors.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>

#include <cmath>

#include "support/fakes.h"
#include "support/widgets.h"
#include "window/show_up.h"

namespace hinatama {
namespace {

// A popup 48 x 14 beside a cell 20 pixels wide whose right edge is at x.
constexpr QSize kPopup(48, 14);

TEST(PopupPlace, StaysBesideTheCellUnlessThatLeavesTheMonitor) {
    const std::vector<QRect> one{QRect(0, 0, 1920, 1080)};
    struct Case {
        const char* what;
        int cell_left, cell_right;
        double middle;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside: the first place", 100, 120, 200, {120, 193}},
        {"touching the right edge exactly", 1852, 1872, 200, {1872, 193}},
        {"one pixel past the right edge: to the cell's left", 1853, 1873, 200, {1805, 193}},
        {"the window at the right screen edge", 1896, 1916, 500, {1848, 493}},
        {"top edge: down just enough", 100, 120, 3, {120, 0}},
        {"above the monitor: down onto it", 100, 120, -40, {120, 0}},
        {"bottom edge: up just enough", 100, 120, 1078, {120, 1066}},
        {"bottom right corner: left and up", 1900, 1920, 1079, {1852, 1066}},
        {"left edge: the cell's right edge is on the screen", 0, 20, 300, {20, 293}},
        {"a cell off the left edge: back onto the monitor", -60, -40, 300, {0, 293}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popup_place(one, kPopup, c.cell_left, c.cell_right, c.middle), c.expected) << c.what;
    }
}

TEST(PopupPlace, KeepsToTheMonitorUnderTheCell) {
    // Two monitors side by side, the right one lower and shorter: the seam
    // between them is no edge, the right monitor's own edges are.
    const std::vector<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 456, 1280, 720)};
    // At the seam the popup keeps to the cell's monitor rather than
    // straddling two.
    EXPECT_EQ(popup_place(two, kPopup, 1880, 1900, 600), QPoint(1832, 593));
    // Right monitor, near its top: down onto it, not into the strip above.
    EXPECT_EQ(popup_place(two, kPopup, 2000, 2020, 460), QPoint(2020, 456));
    // Right monitor, right edge: to the cell's left.
    EXPECT_EQ(popup_place(two, kPopup, 3180, 3200, 800), QPoint(3132, 793));
    // Right monitor, bottom: up to its own bottom at 1175.
    EXPECT_EQ(popup_place(two, kPopup, 2000, 2020, 1170), QPoint(2020, 1162));
    // Over no monitor at all (the strip above the right one): the nearest.
    EXPECT_EQ(popup_place(two, kPopup, 2500, 2520, 100), QPoint(2520, 456));
    // No monitors known: the place beside the cell.
    EXPECT_EQ(popup_place({}, kPopup, 3180, 3200, 800), QPoint(3200, 793));
}

TEST(PopupPlace, TheRealPopupFollowsTheRule) {
    testing::ensure_application();
    testing::FakeScreen screen;
    screen.tw = TwipScale{15, 15};
    screen.desktop = QRect(0, 0, 1024, 768);
    screen.screens = {QRect(0, 0, 1024, 768)};
    ShowUp popup(&screen);
    // A cell 300 twips (20 px) wide whose right edge is the screen's.
    popup.show_name("春分の日", 1024 * 15.0, 200 * 15.0, 300);
    const QRect g = popup.geometry();
    EXPECT_EQ(g.right(), 1024 - 20 - 1);  // its right edge touches the cell's left edge
    EXPECT_LE(std::abs(g.top() + g.height() / 2.0 - 200), 1.0);
    // The same cell well inside: beside it, as ever.
    popup.show_name("春分の日", 500 * 15.0, 200 * 15.0, 300);
    EXPECT_EQ(popup.geometry().left(), 500);
    // At the bottom: wholly on the screen.
    popup.show_name("春分の日", 500 * 15.0, 767 * 15.0, 300);
    EXPECT_EQ(popup.geometry().bottom(), 767);
    popup.hide_popup();
}

// A popup on a fake screen, and its one label as the user reads it.
class ShowUpTest : public ::testing::Test {
protected:
    const bool application = (testing::ensure_application(), true);  // before any widget
    testing::FakeScreen screen;
    ShowUp popup{&screen};
    const QLabel& memo = *popup.findChild<const QLabel*>();
};

TEST_F(ShowUpTest, PopupStandsBesideThePlaceItIsGiven) {
    struct Case {
        double twips_per_pixel;
        double left, middle;  // twips
        int left_px;
        double middle_px;
    };
    const Case cases[] = {
        {15, 1500, 3000, 100, 200},
        {15, 1507, 3007, 100, 200.47},
        {12, 1500, 3000, 125, 250},  // 120 dpi
    };
    for (const Case& c : cases) {
        screen.tw = TwipScale{c.twips_per_pixel, c.twips_per_pixel};
        popup.show_name("春分の日", c.left, c.middle);
        EXPECT_TRUE(popup.isVisible());
        EXPECT_EQ(memo.text(), QStringLiteral("春分の日"));
        const QRect g = popup.geometry();
        EXPECT_EQ(g.left(), c.left_px) << c.twips_per_pixel;
        // Its middle is level with the given place, to the pixel.
        EXPECT_LE(std::abs(g.top() + g.height() / 2.0 - c.middle_px), 1.0) << c.twips_per_pixel;
        // Sized to its text.
        EXPECT_EQ(g.size(), memo.size());
        EXPECT_GE(g.width(), memo.fontMetrics().horizontalAdvance(QStringLiteral("春分の日")));
    }
    popup.hide_popup();
    EXPECT_FALSE(popup.isVisible());
}

// A day that is two holidays: both names, one under the other.
TEST_F(ShowUpTest, PopupShowsTwoNamesOneALine) {
    popup.show_name("敬老の日", 300, 300);
    const QSize one = popup.size();
    popup.show_name("敬老の日\n秋分の日", 300, 300);
    const QFontMetrics metrics = memo.fontMetrics();
    EXPECT_EQ(memo.text(), QStringLiteral("敬老の日\n秋分の日"));
    EXPECT_GE(popup.height(), one.height() + metrics.lineSpacing() - 1);
    EXPECT_EQ(popup.width(), one.width());  // the two names are as long
}

TEST_F(ShowUpTest, PopupIsLightYellowInAJapaneseFaceAndStaysOutOfTheWay) {
    popup.show_name("振替休日", 300, 300);
    const QImage shot = popup.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(255, 255, 128));
    EXPECT_EQ(ShowUp::background(), QColor(255, 255, 128));

    EXPECT_DOUBLE_EQ(memo.font().pointSizeF(), 9.0);
    const QString face = memo.font().family();
    if (!QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        EXPECT_TRUE(QFontDatabase::writingSystems(face).contains(QFontDatabase::Japanese)) << face.toStdString();
    }

    const Qt::WindowFlags flags = popup.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(popup.testAttribute(Qt::WA_ShowWithoutActivating));
}

}  // namespace
}  // namespace hinatama
