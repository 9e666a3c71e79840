/*
 * Picks the output nearest a window's top-left corner, then turns that layout position into
 * margins measured from the output's own corner.
 */
#include "platform/layer_place.h"

#include <algorithm>

namespace hinatama {

int output_at(const std::vector<LayoutRect>& outputs, int x, int y) {
    return nearest_area(outputs, LayoutRect{x, y, 1, 1});
}

std::optional<OutputPlace> layer_place(const std::vector<LayoutRect>& outputs, int left, int top, int width,
                                       int height) {
    const int index = output_at(outputs, left, top);
    if (index < 0) return std::nullopt;
    const LayoutRect& r = outputs[static_cast<size_t>(index)];
    OutputPlace place;
    place.output = index;
    // Kept on the output; one larger than it keeps its top-left corner on it.
    place.margin_left =
        static_cast<int>(keep_within(static_cast<double>(left) - r.x, std::max(width, 0), 0, r.width));
    // Subtracting as double cannot overflow int. A window 300 high at top 1000, on an output 1080
    // high at y 0, gets 780.
    place.margin_top =
        static_cast<int>(keep_within(static_cast<double>(top) - r.y, std::max(height, 0), 0, r.height));
    return place;
}

}  // namespace hinatama
