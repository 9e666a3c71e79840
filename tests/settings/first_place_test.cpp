// Where a first start puts the calendar: the top right of the primary
// monitor's available area, whatever the other monitors are.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "settings/keys.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using testing::ScratchDir;

TEST(FirstStartPlace, TopRightOfThePrimaryMonitorsAvailableArea) {
    // A window 200 pixels wide; the area is what the primary monitor leaves
    // free of panels and struts.
    struct Case {
        const char* layout;
        PixelArea available;
        PixelPlace expected;
    };
    const Case cases[] = {
        {"one 1920x1080 monitor, no panels", PixelArea{0, 0, 1920, 1080}, {1680, 40}},
        {"a 28 px top panel", PixelArea{0, 28, 1920, 1052}, {1680, 68}},
        {"a 48 px panel down the right side", PixelArea{0, 0, 1872, 1080}, {1632, 40}},
        {"primary on the right, its top at +456", PixelArea{1920, 456, 1280, 720}, {2960, 496}},
        {"primary on the left of a lower second monitor", PixelArea{0, 0, 1920, 1080}, {1680, 40}},
        {"primary left of the origin", PixelArea{-1280, 0, 1280, 1024}, {-240, 40}},
        {"primary below another, with a top panel", PixelArea{0, 1104, 2560, 1416}, {2320, 1144}},
        {"an area narrower than the window", PixelArea{100, 0, 150, 600}, {100, 40}},
        {"an area too low for the margin", PixelArea{0, 500, 800, 30}, {560, 500}},
    };
    for (const Case& c : cases) EXPECT_EQ(first_start_place(c.available, 200), c.expected) << c.layout;
    // Nothing known about the monitors: the fallback place.
    EXPECT_EQ(first_start_place(PixelArea{}, 200), (PixelPlace{40, 40}));
}

TEST(FirstStartPlace, TheNewFileHoldsThatPlace) {
    const PixelArea areas[] = {{0, 0, 1920, 1080}, {1920, 456, 1280, 720}, {-1280, 28, 1280, 996}};
    for (const PixelArea& area : areas) {
        ScratchDir dir;
        const std::string path = dir / "ひなたま.ini";
        std::ostringstream warn;
        ASSERT_TRUE(create_default_settings(path, "IPAPGothic", area, warn));
        EXPECT_EQ(warn.str(), "");
        Settings p;
        p.ini_path = path;
        read_settings(p, warn);
        EXPECT_EQ(warn.str(), "");
        const int window_px = (100 + 7 * p.now_width + 14) / 15;  // at 15 twips a pixel
        // Wholly on the area, 40 pixels from its top right corner.
        EXPECT_EQ(p.left + window_px + 40, area.left + area.width);
        EXPECT_EQ(p.top, area.top + 40);
        EXPECT_GE(p.left, area.left);
    }
}

}  // namespace
}  // namespace hinatama
