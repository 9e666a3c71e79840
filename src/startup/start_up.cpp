// The start-up sequence after the single-instance check: settings, the
// calendar window built, captured, painted and shown, the identity written,
// the menus and the holiday popup.
#include "startup/start_up.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "menus/commands.h"
#include "menus/menu_form.h"
#include "runtime/qt_services.h"
#include "startup/keys.h"
#include "startup/settings.h"
#include "window/calendar_window.h"
#include "window/procedures.h"
#include "window/show_up.h"

namespace hinatama {

namespace {

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Every write of the settings replaces the file through a new one beside
// it, so what counts is the folder, not the file.
bool folder_writable(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool file_exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error) && !error;
}

}  // namespace

namespace {

template <class Place>
void prepare_with(const std::string& ini_path, const std::string& font_name, const Place& place,
                  std::ostream& warn) {
    const bool exists = file_exists(ini_path);
    const std::string folder = folder_of(ini_path);
    if (!folder_writable(folder)) {
        if (exists)
            warn << "hinatama: cannot write the settings folder " << folder << ": running on " << settings_file_name
                 << " as it is, changes will not be saved\n";
        else
            warn << "hinatama: cannot write the settings folder " << folder << ": no " << settings_file_name
                 << " can be made, running on built-in fallbacks\n";
        return;
    }
    if (exists) return;
    if (!create_default_settings(ini_path, font_name, place))
        warn << "hinatama: cannot create " << ini_path << ": running on built-in fallbacks\n";
}

}  // namespace

void prepare_settings(const std::string& ini_path, const std::string& font_name, int desktop_width_px,
                      std::ostream& warn) {
    prepare_with(ini_path, font_name, desktop_width_px, warn);
}

void prepare_settings(const std::string& ini_path, const std::string& font_name, const QRect& available_px,
                      std::ostream& warn) {
    prepare_with(ini_path, font_name, available_px, warn);
}

void start_up(Program& p) {
    // A window still loaded (a caller that skipped the unload) goes first:
    // there is one calendar window at a time.
    if (p.window_owner || p.form.window) unload_calendar(p);

    p.ini_path = settings_path(p.program_dir);
    // A file without a face still shows Japanese text. Without any file
    // every key would warn; prepare_settings has said why in one line.
    std::ostream quiet(nullptr);
    read_settings(p, file_exists(p.ini_path) ? std::cerr : quiet);
    // An empty face gives the platform's Japanese sans-serif, looked for
    // only then: the search through every installed font is slow.
    if (p.fontname.empty()) p.fontname = japanese_sans_face();

    // The form with its design controls, hidden; its timer runs from here.
    auto window = std::make_unique<CalendarWindow>(p);
    CalendarWindow* calendar = window.get();
    load_calendar_form(p);
    p.form.window = calendar;
    p.window_owner = std::move(window);

    p.capture_count = 0;
    p.hover_index = 0;
    load_cells(p);
    layout_calendar(p);
    // Placed once its size is known: a window wholly off the screens is
    // brought onto the nearest one.
    place_calendar(p);
    calendar->apply_geometry();
    paint_backdrop(p);  // still hidden: the picture shows the desktop alone
    refresh_calendar(p);
    calendar->show_window();
    ini_put("load", "app", "ﾋﾅﾀﾏ", p.ini_path);

    // The menu form is loaded once and keeps its menus for the whole run.
    if (!p.menu_form_owner) {
        p.menu_form_owner = std::make_unique<MenuForm>(p);
        p.menu_form = p.menu_form_owner.get();
    }
    set_menu_checks(p);
    if (auto* menus = dynamic_cast<MenuForm*>(p.menu_form_owner.get())) menus->sync_checks();

    if (!p.show_up_owner) {
        p.show_up_owner = std::make_unique<ShowUp>(p.services.screen);
        p.show_up = p.show_up_owner.get();
    }
}

void unload_calendar(Program& p) {
    std::unique_ptr<FormWindow> owned = std::move(p.window_owner);
    FormWindow* shown = p.form.window;
    p.form.window = nullptr;
    if (auto* calendar = dynamic_cast<CalendarWindow*>(owned.get())) {
        // The caller may be one of the window's own handlers, several event
        // loops deep: the window goes once they have all returned.
        (void)owned.release();
        calendar->dispose();
        return;
    }
    // A window the program does not own (a test's) is only taken away.
    if (!owned && shown) shown->hide_window();
}

}  // namespace hinatama
