// The one placement rule: which monitor a box belongs to, and a span kept
// on a monitor's.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "runtime/placement.h"

namespace hinatama {
namespace {

// Two monitors side by side, the second lower and smaller, and a gap of
// 100 pixels to a third on the right.
const std::vector<PixelRect> monitors = {
    {0, 0, 1920, 1080},
    {1920, 200, 1280, 720},
    {3300, 0, 800, 600},
};

TEST(Placement, TheAreaThatShowsTheMostElseTheNearest) {
    struct Case {
        const char* what;
        PixelRect box;
        int want;
    };
    const Case cases[] = {
        {"inside the first", {100, 100, 50, 50}, 0},
        {"its last pixel", {1919, 1079, 1, 1}, 0},
        {"the second's first pixel", {1920, 200, 1, 1}, 1},
        {"across both, more on the second", {1900, 300, 100, 10}, 1},
        {"across both, more on the first", {1800, 300, 140, 10}, 0},
        {"across both, as much on each: the first", {1870, 300, 100, 10}, 0},
        {"below the first", {500, 2000, 10, 10}, 0},
        {"right of the first, above the second: 11 pixels from the first", {1930, 100, 10, 10}, 0},
        {"right of the first, just above the second", {1930, 185, 10, 10}, 1},
        {"in the gap, nearer the second", {3240, 300, 10, 10}, 1},
        {"in the gap, nearer the third", {3260, 300, 10, 10}, 2},
        // 3250 is 51 pixels past the second's last (3199) and 50 before the
        // third's first: distances count from pixel to pixel.
        {"a pixel in the gap, one nearer the third", {3250, 300, 1, 1}, 2},
        {"a pixel in the gap, as near to each: the first of them", {3249, 300, 1, 1}, 1},
        {"far off left", {-5000, 300, 10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nearest_area(monitors, c.box), c.want);
    }
}

TEST(Placement, AreasWithoutASizeCountForNothing) {
    EXPECT_EQ(nearest_area({}, {0, 0, 10, 10}), -1);
    EXPECT_EQ(nearest_area({{0, 0, 0, 0}, {0, 0, 10, -1}}, {0, 0, 10, 10}), -1);
    EXPECT_EQ(nearest_area({{0, 0, 0, 0}, {100, 0, 50, 50}}, {0, 0, 1, 1}), 1);
}

TEST(Placement, ExtremeCoordinatesDoNotOverflow) {
    const std::vector<PixelRect> two = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, INT_MAX, INT_MAX}};
    EXPECT_EQ(nearest_area(two, {INT_MAX, INT_MAX, 1, 1}), 1);
    EXPECT_EQ(nearest_area(two, {INT_MIN, INT_MIN, 1, 1}), 0);
    EXPECT_TRUE(holds(two[1], INT_MAX - 1, INT_MAX - 1));
    EXPECT_FALSE(holds(two[0], -1, -1));
}

TEST(Placement, HoldsItsPixelsOnly) {
    const PixelRect r{10, 20, 3, 2};
    EXPECT_TRUE(holds(r, 10, 20));
    EXPECT_TRUE(holds(r, 12, 21));
    EXPECT_FALSE(holds(r, 13, 21));
    EXPECT_FALSE(holds(r, 12, 22));
    EXPECT_FALSE(holds(r, 9, 20));
    EXPECT_FALSE(holds({0, 0, 0, 0}, 0, 0));
}

TEST(Placement, ASpanIsMovedInJustEnough) {
    struct Case {
        double start, length, low, room, want;
    };
    const Case cases[] = {
        {100, 50, 0, 1920, 100},    // inside: stays
        {1900, 50, 0, 1920, 1870},  // past the end: its end on the room's
        {-30, 50, 0, 1920, 0},      // before: on the start
        {10, 3000, 0, 1920, 0},     // longer than the room: at its start
        {5000, 3000, 100, 1920, 100},
        {2000, 50, 1920, 1280, 2000},  // a room that does not begin at 0
        {3190.5, 20, 1920, 1280, 3180},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keep_within(c.start, c.length, c.low, c.room), c.want)
            << c.start << " " << c.length << " in " << c.low << "+" << c.room;
}

}  // namespace
}  // namespace hinatama
