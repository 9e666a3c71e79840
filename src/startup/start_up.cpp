// The start-up sequence after the single-instance check: settings, the
// calendar window built, captured, painted and shown, the identity written,
// the menus and the holiday popup.
#include "startup/start_up.h"

#include <iostream>
#include <memory>

#include "menus/commands.h"
#include "menus/menu_form.h"
#include "runtime/qt_services.h"
#include "startup/keys.h"
#include "startup/settings.h"
#include "window/calendar_window.h"
#include "window/procedures.h"
#include "window/show_up.h"

namespace hinatama {

void start_up(Program& p) {
    // A window still loaded (a caller that skipped the unload) goes first:
    // there is one calendar window at a time.
    if (p.window_owner || p.form.window) unload_calendar(p);

    p.ini_path = settings_path(p.program_dir);
    // A file without a face still shows Japanese text.
    read_settings(p, std::cerr, japanese_sans_face());

    // The form with its design controls, hidden; its timer runs from here.
    auto window = std::make_unique<CalendarWindow>(p);
    CalendarWindow* calendar = window.get();
    load_calendar_form(p);
    p.form.window = calendar;
    p.window_owner = std::move(window);

    p.capture_count = 0;
    p.hover_index = 0;
    place_calendar(p);
    load_cells(p);
    layout_calendar(p);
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
