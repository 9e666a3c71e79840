// The calendar window's procedures. They change the program state (and ask
// the window to repaint); tests run them without a display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "window/state.h"

namespace hinatama {

// --- layout ---------------------------------------------------------------
// The colour the settings give a cell of that kind.
Colour kind_colour(CellKind kind, const Settings& s);
// The cell is of that kind now, and shows its colour.
void set_kind(Cell& cell, CellKind kind, const Settings& s);
void set_box(Cell& cell, int width, int height, int left, int top);
void set_font(Cell& cell, const std::string& font_name, double font_size,
              Colour colour, Flag italic, Flag bold);
// The design-time controls of the calendar form (title cells "Before",
// "Now", "After", the model header "Week") at their design places, visible
// as designed (layout_calendar hides "Week"; the day cells start hidden).
void load_calendar_form(Program& p);
// The form's place in twips from the stored left and top (pixels). A place
// wholly outside every screen is moved, for this run only, to the nearest
// place inside the nearest screen; left and top are left as stored. Uses
// the form's size as it stands: call it after layout_calendar.
void place_calendar(Program& p);
// Of screens, the one that shows the most of box, else the one nearest to
// it (the first of equals); nullptr when there is no screen that is not
// empty.
const QRect* nearest_screen(const std::vector<QRect>& screens, const QRect& box);
// The start of a span of size length moved inside [low, low + room): as
// far as it must and no further; a span longer than the room starts at low.
int clamp_span(int start, int length, int low, int room);
void load_cells(Program& p);
void layout_calendar(Program& p);
// The font of a cell, from the form's fonts: made on the first cell that
// shows it and shared by the others. Visible cells with a caption get
// their index; the others lose theirs.
void share_fonts(CalendarForm& form, std::vector<Cell>& cells);
// The index in the form's fonts of the font a cell shows (its own index
// when that still fits its face, size, weight and style), made now if the
// form has none such yet.
int font_index(CalendarForm& form, const Cell& cell);
// Loads what the fonts need to draw (font database, one font engine
// each) for the device the window paints on, so that the first paint
// only draws. Call it once the window is asked to show: its mapping goes
// on meanwhile.
void load_fonts(Program& p);
// The form's rectangle in screen pixels, each edge rounded half to even:
// what a capture of the window reads (a size may round to 0). The window
// itself is never smaller than one pixel each way: shown_rect_px.
QRect form_rect_px(const CalendarForm& form, const TwipScale& tw);
QRect shown_rect_px(const CalendarForm& form, const TwipScale& tw);

// --- painting -------------------------------------------------------------
std::vector<Cell>& panel_cells(Program& p, int panel);  // B_label, N_label, A_label
void take_today(Program& p);
void fill_panel(Program& p, int year, int month, int panel);
void mark_today(Program& p, int year, int month, int day, int panel);
void mark_holidays(Program& p, int year, int month, int panel);
// The year's holidays, kept in p.holiday_years once worked out.
const std::vector<Holiday>& holidays_in(Program& p, int year);
inline constexpr std::size_t holiday_years_kept = 4;
// The holidays of the years the three panels show when the now panel shows
// (year, month), worked out ahead (on a thread of their own at a start)
// for p.holiday_years.
std::vector<std::pair<int, std::vector<Holiday>>> holidays_around(int year, int month);
// What the popup says of a day cell with the 暦注 item checked: the
// holiday's name (if any, as shown), a full-width space, then the day's
// old date, 六曜, solar term and 雑節 (koyomi_text); the name alone where
// the caption is no day or the year is one the old calendar does not
// answer. The year is worked out once and kept in p.koyomi_years.
std::string with_koyomi(Program& p, YearMonth month, std::string_view caption, const std::string& name);
inline constexpr std::size_t koyomi_years_kept = 4;
void refresh_calendar(Program& p);
// fill_panel then mark_holidays for the three panels.
void fill_and_mark_all(Program& p);
// shown_year and shown_month one month back (-1) or on (+1), over a year
// end; false, nothing changed, at the ends of the calendar.
bool step_shown_month(Program& p, int step);

// --- backdrop and timer ---------------------------------------------------
// Asks the desktop what it can do now and sets the form's backdrop mode (a
// screen grab when the program knows nothing of the desktop); true when
// the mode changed.
bool choose_backdrop(Program& p);
// The whole desktop as it is now (empty when no capture is possible): the
// wallpaper where it can be read without the window leaving the screen.
QImage grab_screen(Program& p);
// The window's rectangle on the screen in pixels: where it really is when
// the window knows, else the form's place and size.
QRect calendar_rect_px(const Program& p);
// Makes the desktop under the window its backdrop: nothing where a
// compositor shows the desktop through it, the wallpaper's picture where
// it can be read, else a capture of the screen (the window hidden).
void paint_backdrop(Program& p);
// Where the window is see-through, looks at its bare left margin on the
// screen: shown pure black, the compositor drops the window's alpha
// channel, and the desktop is told so (its mode then gives the window a
// picture of its own). True when it was told; the caller follows the new
// mode.
bool check_see_through(Program& p);
// A new backdrop with the panels refreshed, as the interval and the item
// 壁紙取込 take it: the window off the screen (only where the backdrop is a
// grab), the count from 0, captured, refreshed, back on the screen.
void capture_and_refresh(Program& p);
// Timer1, every 60 000 ms.
void timer_tick(Program& p);
// A new backdrop at once, as an interval choice takes it (the wallpaper
// changed): off the screen, the count from 0, captured, back on the
// screen; the shown month is kept.
void recapture_backdrop(Program& p);
// The screens were added, removed or resized: the window placed again (it
// may now lie outside every screen, or back on a screen plugged in again)
// and a new backdrop taken.
void follow_screens(Program& p);

// --- hover popup ----------------------------------------------------------
void hover_cell(Program& p, int panel, int index);
void hover_off(Program& p);  // a weekday header or the bare window

// --- mouse ----------------------------------------------------------------
// The window's top-left corner where it really lies on the screen, in
// pixels, when the window knows it: the menus and the popup open from
// there, as a window manager or a compositor may have put the window
// elsewhere than the form's left and top.
std::optional<QPoint> window_origin_px(const Program& p);
// button: 1 left, 2 right; x, y in twips inside the cell. The menu opens
// at that point of the screen.
void now_label_mouse_down(Program& p, int index, int button, double x, double y);
void after_label_mouse_up(Program& p, int index, int button);
void before_label_mouse_up(Program& p, int index, int button);
// A double click of button on a panel (1 to 3; another number: none)
// that is a command of its own, side_panel_double_click; false: the second
// press is handled as a press.
bool double_click_is_its_own(int button, int panel);
void side_panel_double_click(Program& p);

// --- building ---------------------------------------------------------------
// Start-up's steps over the window at p.form.window (hidden, or none):
// the form and its cells loaded and laid out, the window placed, captured,
// painted and shown; the capture count and the hover index from 0.
void build_calendar_window(Program& p);
// A dialog's save: the window unloaded and start-up run again, through the
// Restart that start-up installed (none installed: nothing happens).
void restart_calendar(Program& p);

// Hide and show the window when one exists. Only where the backdrop is a
// screen grab does the window really leave the screen (the grab must not
// see it); elsewhere hiding takes the holiday popup away and showing
// repaints, so the window never blinks.
void hide_calendar(Program& p);
void show_calendar(Program& p);
void repaint_calendar(Program& p);

}  // namespace hinatama
