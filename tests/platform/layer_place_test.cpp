// Where the layer surface goes for a place of the compositor's layout: the
// output that holds the window's corner and the margins from its corner,
// with no compositor.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/layer_place.h"

namespace hinatama {
namespace {

// Two outputs side by side, the second lower and smaller; a third left of
// the first, at negative layout coordinates (a monitor set left of the
// primary one).
const std::vector<LayoutRect> outputs = {
    {0, 0, 1920, 1080},
    {1920, 200, 1280, 720},
    {-1024, 0, 1024, 768},
};

TEST(LayerPlace, MarginsCountFromTheOutputThatHoldsTheCorner) {
    struct Case {
        const char* what;
        int left, top, width, height;
        std::optional<OutputPlace> want;
    };
    const std::vector<Case> cases = {
        {"the first output", 1400, 40, 480, 200, OutputPlace{0, 1400, 40}},
        {"its very corner", 0, 0, 480, 200, OutputPlace{0, 0, 0}},
        {"the second output, offset in both", 2000, 300, 480, 200, OutputPlace{1, 80, 100}},
        {"the second output's first pixel", 1920, 200, 10, 10, OutputPlace{1, 0, 0}},
        {"left of the primary, negative layout", -1000, 10, 480, 200, OutputPlace{2, 24, 10}},
        {"sticking out right: kept on its output", 1800, 40, 480, 200, OutputPlace{0, 1440, 40}},
        {"sticking out below", 100, 1000, 480, 200, OutputPlace{0, 100, 880}},
        {"larger than its output: the corner on it", -900, 100, 2000, 2000, OutputPlace{2, 0, 0}},
        {"in the gap beside the first output, nearer the second", 2000, 150, 480, 200, OutputPlace{1, 80, 0}},
        {"in the gap, nearer the first", 2000, 50, 480, 200, OutputPlace{0, 1440, 50}},
        {"far off below everything: rescued onto the nearest", 500, 5000, 480, 200, OutputPlace{0, 500, 880}},
        {"far off left", -5000, 300, 480, 200, OutputPlace{2, 0, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layer_place(outputs, c.left, c.top, c.width, c.height), c.want);
    }
}

TEST(LayerPlace, NoOutputGivesNoPlace) {
    EXPECT_EQ(layer_place({}, 0, 0, 10, 10), std::nullopt);
    // An output that has not said its size yet holds nothing.
    EXPECT_EQ(layer_place({{0, 0, 0, 0}}, 0, 0, 10, 10), std::nullopt);
    EXPECT_EQ(output_at({{0, 0, 0, 0}, {100, 0, 50, 50}}, 0, 0), 1);
}

TEST(LayerPlace, ExtremeCoordinatesDoNotOverflow) {
    const std::vector<LayoutRect> one = {{0, 0, 1920, 1080}};
    EXPECT_EQ(layer_place(one, 2147483647, 2147483647, 2147483647, 10), (OutputPlace{0, 0, 1070}));
    EXPECT_EQ(layer_place(one, -2147483647 - 1, -2147483647 - 1, 10, 10), (OutputPlace{0, 0, 0}));
}

}  // namespace
}  // namespace hinatama
