// Where a first start puts the calendar: the top right of the primary
// monitor's available area, whatever the other monitors are.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "startup/keys.h"
#include "startup/scratch.h"
#include "startup/settings.h"

namespace hinatama {
namespace {

using testing::ScratchDir;

TEST(FirstStartPlace, TopRightOfThePrimaryMonitorsAvailableArea) {
    // A window 200 pixels wide; the area is what the primary monitor leaves
    // free of panels and struts.
    struct Case {
        const char* layout;
        QRect available;
        QPoint expected;
    };
    const Case cases[] = {
        {"one 1920x1080 monitor, no panels", QRect(0, 0, 1920, 1080), {1680, 40}},
        {"a 28 px top panel", QRect(0, 28, 1920, 1052), {1680, 68}},
        {"a 48 px panel down the right side", QRect(0, 0, 1872, 1080), {1632, 40}},
        {"primary on the right, its top at +456", QRect(1920, 456, 1280, 720), {2960, 496}},
        {"primary on the left of a lower second monitor", QRect(0, 0, 1920, 1080), {1680, 40}},
        {"primary left of the origin", QRect(-1280, 0, 1280, 1024), {-240, 40}},
        {"primary below another, with a top panel", QRect(0, 1104, 2560, 1416), {2320, 1144}},
        {"an area narrower than the window", QRect(100, 0, 150, 600), {100, 40}},
        {"an area too low for the margin", QRect(0, 500, 800, 30), {560, 500}},
    };
    for (const Case& c : cases) EXPECT_EQ(first_start_place(c.available, 200), c.expected) << c.layout;
    // Nothing known about the monitors: the fallback place.
    EXPECT_EQ(first_start_place(QRect(), 200), QPoint(40, 40));
}

TEST(FirstStartPlace, TheNewFileHoldsThatPlace) {
    for (const QRect& area : {QRect(0, 0, 1920, 1080), QRect(1920, 456, 1280, 720), QRect(-1280, 28, 1280, 996)}) {
        ScratchDir dir;
        const std::string path = dir / "ひなたま.ini";
        ASSERT_TRUE(create_default_settings(path, "IPAPGothic", area));
        Program p;
        p.ini_path = path;
        std::ostringstream warn;
        read_settings(p, warn);
        EXPECT_EQ(warn.str(), "");
        const int window_px = (100 + 7 * p.now_width + 14) / 15;  // at 15 twips a pixel
        // Wholly on the area, 40 pixels from its top right corner.
        EXPECT_EQ(p.left + window_px + 40, area.x() + area.width());
        EXPECT_EQ(p.top, area.y() + 40);
        EXPECT_GE(p.left, area.x());
    }
}

}  // namespace
}  // namespace hinatama
