// The start-up sequence: run once when the program starts and again by the
// appearance and position dialogs' save commands.
#pragma once

#include <QRect>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "profile/profile.h"
#include "runtime/window_kind.h"
#include "settings/keys.h"
#include "window/state.h"

namespace hinatama {

class CalendarWindow;
class MenuForm;
class ShowUp;

// The Qt objects behind p.form.window, p.menu_form and p.show_up while the
// program runs: main owns one for the whole run, a start-up test one per
// test. Start-up fills it and installs it as the program's Restart, through
// which a dialog's save runs start-up again.
class QtOwners final : public Restart {
public:
    explicit QtOwners(Program& p);
    ~QtOwners() override;
    QtOwners(const QtOwners&) = delete;
    QtOwners& operator=(const QtOwners&) = delete;

    void restart() override;  // unload_calendar, then start_up

    std::unique_ptr<CalendarWindow> window;
    // The kind of window the user chose on the command line; none: the
    // one the desktop wants.
    std::optional<WindowKind> window_kind;
    std::unique_ptr<MenuForm> menu_form;
    std::unique_ptr<ShowUp> show_up;
    // Work for the moment the next window made is first asked onto the
    // screen; taken by that window.
    std::function<void()> when_first_shown;

private:
    Program& p_;
};

// All of start-up but the single-instance check: the settings path from
// the program's directory, every setting read afresh, a new calendar
// window built, captured, painted and shown, the identity written (just
// after the first frame: the event loop must run), the menu checks set,
// the popup loaded. The single-instance check is main's,
// once: on a re-run it could never stop the program.
void start_up(Program& p, QtOwners& owners);  // the path comes from p.settings_dir, else p.program_dir

// The settings file's state and every key read from it, as start-up reads
// them, with the warnings on warn; files only, so it may run ahead on
// another thread. start_up with it uses these instead of reading again.
struct SettingsRead {
    FileState file;
    Settings settings;
};
SettingsRead read_settings_file(const std::string& ini_path, std::ostream& warn);
void start_up(Program& p, QtOwners& owners, SettingsRead read);

// Once a run, before start_up: a first start creates the settings file
// with good defaults, the window at the top right of the available area
// (the primary monitor's, inside its panels and struts). When the file's
// folder cannot be written, or the file cannot be made, one line on warn
// says so; the program runs on the file as it stands, or on the built-in
// fallbacks.
void prepare_settings(const std::string& ini_path, const std::string& font_name, const QRect& available_px,
                      std::ostream& warn);

// The platform's rectangle in the key table's plain numbers.
inline PixelArea pixel_area(const QRect& r) { return PixelArea{r.x(), r.y(), r.width(), r.height()}; }

// Unloads the calendar window (safe inside one of its own event handlers).
void unload_calendar(Program& p, QtOwners& owners);

}  // namespace hinatama
