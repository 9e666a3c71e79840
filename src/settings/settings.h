// The values the settings file holds, each named after its key, and where
// they are read from. Plain data with no Qt: the key table fills it, the
// program state carries it as its base (so p.fontsize reads as before).
#pragma once

#include <cstdint>
#include <string>

namespace hinatama {

struct Settings {
    // The settings file; start-up builds it from the program's directory.
    std::string ini_path;

    // [data] dir: where the position dialog keeps its temporary picture.
    std::string data_dir;
    // [calendar], in the order of the key table.
    std::string country;
    int left = 0;  // pixels
    int top = 0;
    int now_width = 0;  // twips, one day cell of the middle panel
    int now_height = 0;
    std::string fontname;
    int fontsize = 0;
    int fontitalic = 0;  // flags of the file (see is_on)
    int fontbold = 0;
    std::string fontcolor;  // colour texts (see colour_value)
    std::string suncolor;
    std::string satcolor;
    std::string weekcolor;
    std::string todaycolor;
    float before_font = 1;  // scale factors of the font size
    float after_font = 1;
    float week_font = 1;
    float month_font = 1;
    int interval = 0;  // minutes between captures; 0 never
    int holiday_view = 0;  // flags of the file
    int before_view = 0;
    int after_view = 0;
};

// The file's flags, as the companion writes them: -1 is on, 0 off. A side
// panel, the holiday marks and the dialog's on show only for exactly -1;
// a cell draws italic and bold for any value but 0.
inline constexpr int flag_on = -1;
inline constexpr int flag_off = 0;
inline bool is_on(int flag) { return flag == flag_on; }
inline const char* flag_text(bool on) { return on ? "-1" : "0"; }

}  // namespace hinatama
