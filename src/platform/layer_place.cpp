/*
 * Turns a position in the compositor's layout into an output index and margins from that output's
 * corner. layer_place has output_at pick the output from the window's top-left corner alone, then
 * clamps each offset separately. Offsets are widened to 64 bits before subtracting, so far-apart
 * coordinates do not overflow.
 */
#include "platform/layer_place.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace hinatama {

namespace {

// Right and bottom edges are exclusive: an output at 0 of width 1920 holds column 1919 but not
// 1920.
bool holds(const LayoutRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x - r.x < r.width && y - r.y < r.height;
}

// Squared distance from the point to the nearest pixel of the rectangle;
// in a double, as the square of a whole int's span leaves any integer.
double distance2(const LayoutRect& r, int x, int y) {
    // The + 1 counts to the last pixel inside: with columns 0 to 1919, x = 1920 is at distance 1,
    // not 0.
    const int64_t dx = x < r.x ? int64_t{r.x} - x : x >= int64_t{r.x} + r.width ? int64_t{x} - r.x - r.width + 1 : 0;
    const int64_t dy = y < r.y ? int64_t{r.y} - y : y >= int64_t{r.y} + r.height ? int64_t{y} - r.y - r.height + 1 : 0;
    return static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
}

// Offset 1800 with size 300 in room 1920 becomes 1620. A size beyond the room gives 0.
int clamp_into(int64_t offset, int64_t size, int64_t room) {
    const int64_t most = std::max<int64_t>(0, room - size);
    return static_cast<int>(std::clamp<int64_t>(offset, 0, most));
}

}  // namespace

int output_at(const std::vector<LayoutRect>& outputs, int x, int y) {
    int nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < outputs.size(); ++i) {
        const LayoutRect& r = outputs[i];
        if (r.width <= 0 || r.height <= 0) continue;
        if (holds(r, x, y)) return static_cast<int>(i);
        const double d = distance2(r, x, y);
        // Strictly less, so the earlier output wins a tie.
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

std::optional<OutputPlace> layer_place(const std::vector<LayoutRect>& outputs, int left, int top, int width,
                                       int height) {
    const int index = output_at(outputs, left, top);
    if (index < 0) return std::nullopt;
    const LayoutRect& r = outputs[static_cast<size_t>(index)];
    OutputPlace place;
    place.output = index;
    place.margin_left = clamp_into(int64_t{left} - r.x, std::max(width, 0), r.width);
    place.margin_top = clamp_into(int64_t{top} - r.y, std::max(height, 0), r.height);
    return place;
}

}  // namespace hinatama
