// The key table: every setting with its type and fallback, and start-up's
// reading of them into the program state.
#pragma once

#include <QPoint>
#include <QRect>

#include <iosfwd>
#include <string>

#include "window/state.h"

namespace hinatama {

inline constexpr const char* settings_file_name = "ひなたま.ini";

// The settings path: the directory, a separator unless it ends with one,
// then "ひなたま.ini".
std::string settings_path(const std::string& program_dir);

// Step 3: [data] dir and the [calendar] keys in their order, with the
// fallbacks for numeric keys (one warning line each on warn).
void read_settings(Program& p, std::ostream& warn);
// The same, an empty fontname giving default_font (the platform's
// sans-serif face).
void read_settings(Program& p, std::ostream& warn, const std::string& default_font);

// First start: when the file does not exist at all, create it with a full
// set of good defaults. Returns false when it could not be written.
bool create_default_settings(const std::string& path, const std::string& font_name);
// The same, placing the window near the top-right corner of a desktop that
// many pixels wide (0: near the top-left corner). An existing file is never
// touched (false).
bool create_default_settings(const std::string& path, const std::string& font_name, int desktop_width_px);
// The same, placing the window at the top right of a monitor's available
// area (the primary monitor's, inside its panels): see first_start_place.
bool create_default_settings(const std::string& path, const std::string& font_name, const QRect& available_px);

// Where a first start puts a window window_width_px wide: 40 pixels in from
// the right and top edges of the area, never left of its left edge; an
// empty area gives the fallback place, which is on every screen.
QPoint first_start_place(const QRect& available_px, int window_width_px);

}  // namespace hinatama
