// The values the settings file holds, each named after its key, and where
// they are read from. Plain data with no Qt: the key table fills it, the
// program state carries it as its base (so a setting reads as p.fontsize).
#pragma once

#include <cstdint>
#include <string>

namespace hinatama {

// A switch of the file. The companion and the dialogs write -1 for on and
// 0 for off, but a file may hold any number, and the readers differ on the
// others: a side panel, the holiday popup and a dialog's check are on only
// for exactly -1, while a cell draws italic or bold, and the menu marks the
// popup, for any value but 0. So the flag keeps the file's number, and a
// value read is written back as it was.
struct Flag {
    int value = 0;
    static constexpr Flag of(bool on) { return Flag{on ? -1 : 0}; }
    constexpr bool on() const { return value == -1; }
    constexpr bool nonzero() const { return value != 0; }
    friend constexpr bool operator==(Flag, Flag) = default;
};

// A colour as the file holds it: the Windows colour value, red + 256 green
// + 65536 blue (so blue in the high byte), which the file keeps as its
// decimal text.
struct Colour {
    uint32_t value = 0;
    friend constexpr bool operator==(Colour, Colour) = default;
};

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
    Flag fontitalic;
    Flag fontbold;
    Colour fontcolor;
    Colour suncolor;
    Colour satcolor;
    Colour weekcolor;
    Colour todaycolor;
    float before_font = 1;  // scale factors of the font size
    float after_font = 1;
    float week_font = 1;
    float month_font = 1;
    int interval = 0;  // minutes between captures; 0 never
    Flag holiday_view;
    Flag before_view;
    Flag after_view;
    // The old calendar in the popup: off in a file that has never held it.
    Flag koyomi_view;
};

}  // namespace hinatama
