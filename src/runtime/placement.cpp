#include "runtime/placement.h"

#include <algorithm>
#include <cstdint>

namespace hinatama {

namespace {

// The pixels of box the area shows; the squared distance between their
// nearest pixels, negated, where it shows none. Larger is nearer. In a
// double: the square of a whole int's span leaves any integer type.
double nearness(const PixelRect& area, const PixelRect& box) {
    const int64_t left = std::max<int64_t>(area.x, box.x);
    const int64_t right = std::min<int64_t>(int64_t{area.x} + area.width, int64_t{box.x} + box.width);
    const int64_t top = std::max<int64_t>(area.y, box.y);
    const int64_t bottom = std::min<int64_t>(int64_t{area.y} + area.height, int64_t{box.y} + box.height);
    if (left < right && top < bottom) return static_cast<double>(right - left) * static_cast<double>(bottom - top);
    // Past the last pixel: the gap plus one, from pixel to pixel.
    const double dx = static_cast<double>(std::max<int64_t>(
        {0, int64_t{area.x} - (int64_t{box.x} + box.width - 1), int64_t{box.x} - (int64_t{area.x} + area.width - 1)}));
    const double dy = static_cast<double>(std::max<int64_t>(
        {0, int64_t{area.y} - (int64_t{box.y} + box.height - 1), int64_t{box.y} - (int64_t{area.y} + area.height - 1)}));
    return -(dx * dx + dy * dy);
}

}  // namespace

int nearest_area(const std::vector<PixelRect>& areas, const PixelRect& box) {
    int nearest = -1;
    double best = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].width <= 0 || areas[i].height <= 0) continue;
        const double n = nearness(areas[i], box);
        if (nearest < 0 || n > best) {
            nearest = static_cast<int>(i);
            best = n;
        }
    }
    return nearest;
}

bool holds(const PixelRect& area, int x, int y) {
    return x >= area.x && y >= area.y && int64_t{x} - area.x < area.width && int64_t{y} - area.y < area.height;
}

double keep_within(double start, double length, double low, double room) {
    return std::clamp(start, low, low + std::max(0.0, room - length));
}

}  // namespace hinatama
