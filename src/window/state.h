// The program state: the settings variables (named after their keys), the
// shown month, the capture count, the hover index, and the cells of the
// calendar window. One instance lives for the whole run and is passed by
// reference to every procedure.
#pragma once

#include <QFont>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calendar/holidays.h"
#include "calendar/koyomi.h"
#include "calendar/month.h"
#include "runtime/services.h"
#include "settings/settings.h"

namespace hinatama {

enum class Align { left, right, center };

// What a cell of the calendar window is, as far as its colour goes: the
// fill and the marks record it, the colour follows from it and the
// settings (kind_colour), and the hover reads it to know a holiday.
enum class CellKind {
    designed,        // as the form was designed: black
    title,           // a month title
    weekday,         // a day Monday to Friday
    sunday,          // a day in the Sunday column, or that weekday header
    saturday,        // a day in the Saturday column, or that weekday header
    holiday,         // a day of the holiday table
    today,           // today's day
    weekday_header,  // "MON" to "FRI"
};

// One label of the calendar window: text over the backdrop.
struct Cell {
    std::string caption;
    bool visible = false;
    CellKind kind = CellKind::designed;
    uint32_t color = 0;  // Windows colour value, the kind's colour
    std::string font_name;
    double font_size = 9;  // points
    bool italic = false;
    bool bold = false;
    int left = 0;  // twips, from the window's top-left corner
    int top = 0;
    int width = 0;
    int height = 0;
    Align align = Align::center;
    int font = -1;  // index into the form's fonts; -1 until one is shared
};

// What makes two cells' fonts the same font.
struct FontKey {
    std::string face;
    double size = 0;  // points
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

// The on-screen calendar window, as the procedures see it. The Qt window
// implements it; model tests use a fake or none.
class FormWindow {
public:
    virtual ~FormWindow() = default;
    virtual void hide_window() = 0;
    virtual void show_window() = 0;
    virtual void repaint_window() = 0;   // the cells changed
    virtual void apply_geometry() = 0;   // form left/top/width/height changed
    virtual void set_backdrop(const QImage& picture) = 0;  // the window-sized picture; empty = none
    // The same, read for the window at that place on the screen: a window
    // manager may still be moving it there, or away from there, when the
    // picture is taken, and a move away asks for a new one.
    virtual void set_backdrop_for(const QImage& picture, QPoint /*place_px*/) { set_backdrop(picture); }
    // Where the window really lies on the screen, in pixels: a window
    // manager may have put it elsewhere than it asked. None when the
    // platform tells nothing; the form's own place stands for it then.
    virtual std::optional<QRect> placed_px() const { return std::nullopt; }
};

// A panel's cells are loaded: its title and every day cell.
inline bool cells_loaded(const std::vector<Cell>& cells) { return cells.size() > static_cast<size_t>(day_cells); }

// The calendar form: its place and size in twips and its label arrays.
struct CalendarForm {
    int left = 1896;
    int top = 2640;
    int width = 7704;
    int height = 2868;
    // Element 0 as designed; load_cells adds elements 1..day_cells (1..7
    // for N_week).
    std::vector<Cell> B_label;
    std::vector<Cell> N_label;
    std::vector<Cell> A_label;
    std::vector<Cell> N_week;
    // One font per distinct face, size, weight and style the cells show,
    // shared by every cell that shows it (Cell::font indexes it).
    std::vector<std::pair<FontKey, QFont>> fonts;
    // Points to the size the fonts are made at: the window's screen may
    // draw at another dots per inch than the twips count in.
    double font_scale = 1.0;
    FormWindow* window = nullptr;  // not owned; null in model tests
    // How its backdrop is got on this desktop (choose_backdrop).
    BackdropMode backdrop = BackdropMode::grab;
};

// The two menus' check marks; the Qt menu form mirrors them.
struct MenuMarks {
    std::array<bool, 7> get_dkt{};  // なし, 1分, 5分, 15分, 30分, 60分, 120分
    bool menu_view = false;         // 祝日
    bool koyomi_view = false;       // 暦注, the 表示 submenu's second item
};

// The holiday popup, as the hover logic sees it.
class HolidayPopup {
public:
    virtual ~HolidayPopup() = default;
    // Shows text with the popup's left edge at left_twips and its middle at
    // middle_twips (screen twips). left_twips is the right edge of a cell
    // cell_width_twips wide: where the popup would leave the monitor there,
    // it goes to the cell's left instead.
    virtual void show_name(const std::string& text, double left_twips, double middle_twips,
                           double cell_width_twips = 0) = 0;
    virtual void hide_popup() = 0;
};

// Opens menu_form's menus: position 0 the options menu, 1 the navigation
// menu; a position without a menu does nothing.
enum MenuPosition : int { options_menu_position = 0, navigation_menu_position = 1 };

class MenuOpener {
public:
    virtual ~MenuOpener() = default;
    virtual void open_menu(int position, QPoint screen_px) = 0;
};

// The program state: the settings (Settings, named after their keys) and
// what the run adds to them.
struct Program : Settings {
    // The program file's directory (start-up builds ini_path from it).
    std::string program_dir;
    // The settings file's folder when it is not program_dir (the user's
    // own, as the program's folder cannot be written); "" otherwise.
    std::string settings_dir;

    // Run state.
    int shown_year = 0;
    int shown_month = 0;
    int shown_day = 0;
    int capture_count = 0;
    int hover_index = 0;
    Date last_today{};  // the date take_today last read, for the midnight check
    // The holidays of the years the panels showed, each worked out once
    // (its equinoxes are most of the calendar's work at a start); a few
    // years at most (holiday_years_kept).
    std::vector<std::pair<int, std::vector<Holiday>>> holiday_years;
    // The old calendar of the years the popup was asked about, each worked
    // out when first needed (nullopt: a year it does not answer).
    std::vector<std::pair<int, std::optional<KoyomiYear>>> koyomi_years;

    CalendarForm form;
    MenuMarks menu;
    HolidayPopup* show_up = nullptr;    // not owned
    MenuOpener* menu_form = nullptr;    // not owned
    Services services;

    // The Qt objects behind form.window, menu_form and show_up belong to
    // main (startup/start_up.h, QtOwners); model tests point them at fakes.
};

}  // namespace hinatama
