// Twips (1/1440 inch), the unit of every place and size of the calendar's
// windows and cells, and their conversion to screen pixels: a TwipScale is
// how many twips make one pixel across and down, from the screen's dots
// per inch.
#pragma once

namespace hinatama {

struct TwipScale {
    double per_pixel_x = 15.0;  // 1440 / logical dpi: 15 at 96 dpi
    double per_pixel_y = 15.0;

    static TwipScale from_dpi(double dpi_x, double dpi_y) {
        return {dpi_x > 0 ? 1440.0 / dpi_x : 15.0, dpi_y > 0 ? 1440.0 / dpi_y : 15.0};
    }
    double to_px_x(double twips) const { return twips / per_pixel_x; }
    double to_px_y(double twips) const { return twips / per_pixel_y; }
    double from_px_x(double px) const { return px * per_pixel_x; }
    double from_px_y(double px) const { return px * per_pixel_y; }
};

}  // namespace hinatama
