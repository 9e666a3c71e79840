// The key table: every setting with its type and fallback, and start-up's
// reading of them into the settings.
#pragma once

#include <iosfwd>
#include <string>

#include "settings/settings.h"

namespace hinatama {

inline constexpr const char* settings_file_name = "ひなたま.ini";

// The settings path: the directory, a separator unless it ends with one,
// then "ひなたま.ini".
std::string settings_path(const std::string& program_dir);

// Start-up's reading: [data] dir and the [calendar] keys in their order,
// with the fallbacks for numeric keys (one warning line each on warn).
void read_settings(Settings& p, std::ostream& warn);
// The same, an empty fontname giving default_font (the platform's
// sans-serif face).
void read_settings(Settings& p, std::ostream& warn, const std::string& default_font);

// First start: when the file does not exist at all, create it with a full
// set of good defaults. Returns false when it could not be written.
bool create_default_settings(const std::string& path, const std::string& font_name);
// The same, placing the window near the top-right corner of a desktop that
// many pixels wide (0: near the top-left corner). An existing file is never
// touched (false).
bool create_default_settings(const std::string& path, const std::string& font_name, int desktop_width_px);
// The same, saying on warn (one line each) which values could not be
// stored and were left empty.
bool create_default_settings(const std::string& path, const std::string& font_name, int desktop_width_px,
                             std::ostream& warn);

}  // namespace hinatama
