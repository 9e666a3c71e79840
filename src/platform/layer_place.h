// Where a surface anchored to an output's top-left corner goes so that it
// stands at a place of the compositor's layout: which output, and the
// margins from that output's corner. Plain arithmetic, no compositor.
#pragma once

#include <optional>
#include <vector>

#include "runtime/placement.h"

namespace hinatama {

// An output's area in the compositor's layout pixels.
using LayoutRect = PixelRect;

struct OutputPlace {
    int output = 0;  // index into the outputs
    int margin_left = 0;
    int margin_top = 0;
    friend bool operator==(const OutputPlace&, const OutputPlace&) = default;
};

// The output whose area holds the point, else the one nearest to it; -1
// when there is no output with an area.
int output_at(const std::vector<LayoutRect>& outputs, int x, int y);

// The output that holds the window's top-left corner (left, top), and the
// margins that put the window there. A layer surface cannot reach past its
// output: a window that would stick out is kept on it, right and bottom
// edges first, so its top-left corner stays on the output whatever its
// size. None without an output.
std::optional<OutputPlace> layer_place(const std::vector<LayoutRect>& outputs, int left, int top, int width,
                                       int height);

}  // namespace hinatama
