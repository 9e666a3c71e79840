// The key table: every setting with its type and fallback, and start-up's
// reading of them into the settings.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace hinatama {

inline constexpr const char* settings_file_name = "ひなたま.ini";

// A monitor's area in pixels, as the platform reports it (no size: not
// known), and a window's top-left corner on it. Plain numbers: the key
// table knows no Qt.
struct PixelArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};
struct PixelPlace {
    int left = 0;
    int top = 0;
    bool operator==(const PixelPlace&) const = default;
};

// The settings path: the directory, a separator unless it ends with one,
// then "ひなたま.ini".
std::string settings_path(const std::string& program_dir);

// A colour from the file's text by the leading-number rule: blanks skipped,
// the longest leading decimal number taken and rounded; a text that gives
// no colour value (none, negative, beyond white) is black.
Colour colour_from_text(std::string_view text);
// The file's text of a colour: its value in decimal.
std::string colour_text(Colour colour);

// A flag as the file holds it: "-1" on, "0" off, another number as read.
std::string flag_text(Flag flag);

// Start-up's reading: [data] dir and the [calendar] keys in their order,
// with the fallbacks for numeric keys (one warning line each on warn).
void read_settings(Settings& p, std::ostream& warn);
// The same, an empty fontname giving default_font (the platform's
// sans-serif face).
void read_settings(Settings& p, std::ostream& warn, const std::string& default_font);

// First start: when the file does not exist at all, create it with a full
// set of good defaults, placing the window at the top right of a monitor's
// available area (the primary monitor's, inside its panels; empty when not
// known): see first_start_place. Says on warn (one line each) which values
// could not be stored and were left empty. An existing file is never
// touched (false); false too when it could not be written.
bool create_default_settings(const std::string& path, const std::string& font_name, const PixelArea& available_px,
                             std::ostream& warn);

// The calendar window's margin round the panels, in twips, and so its width
// for a day cell that many twips wide: a margin each side of seven cells.
inline constexpr int window_margin_twips = 50;
constexpr int window_width_twips(int cell_width) { return 2 * window_margin_twips + 7 * cell_width; }

// How far in from the area's top-right corner a first start puts the window.
inline constexpr int first_start_margin_px = 40;

// Where a first start puts a window window_width_px wide:
// first_start_margin_px in from the right and top edges of the area, never left of its left edge; an
// empty area gives the fallback place, which is on every screen.
PixelPlace first_start_place(const PixelArea& available_px, int window_width_px);

}  // namespace hinatama
