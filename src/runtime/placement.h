// Where a rectangle goes among monitors (or a compositor's outputs): the one
// it shows on or lies nearest to, and a span kept on a monitor's. Plain
// arithmetic in pixels: the calendar's window and its holiday popup, its
// layer surface, and the position dialog's clicks all follow this one rule.
#pragma once

#include <vector>

namespace hinatama {

// A rectangle of whole pixels: x to x + width - 1 across, y to y + height - 1
// down.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The index of the area that shows the most pixels of box, else of the one
// nearest to it (the squared distance between their nearest pixels); the
// first of equals. Areas without a size count for nothing: -1 when none
// has one.
int nearest_area(const std::vector<PixelRect>& areas, const PixelRect& box);

// Whether the area holds the pixel (x, y).
bool holds(const PixelRect& area, int x, int y);

// The start of a span of `length` moved inside [low, low + room): as far as
// it must and no further; a span longer than the room starts at low.
double keep_within(double start, double length, double low, double room);

}  // namespace hinatama
