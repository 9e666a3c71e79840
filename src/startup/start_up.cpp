// The start-up sequence after the single-instance check: settings, the
// calendar window built, captured, painted and shown, the identity written,
// the menus and the holiday popup.
#include "startup/start_up.h"

#include <iostream>
#include <memory>
#include <utility>

#include "menus/commands.h"
#include "menus/menu_form.h"
#include "platform/qt/qt_services.h"
#include "runtime/trace.h"
#include "runtime/user_folders.h"
#include "runtime/wording.h"
#include "settings/keys.h"
#include "profile/profile.h"
#include "window/calendar_window.h"
#include "window/procedures.h"
#include "window/show_up.h"

namespace hinatama {

namespace {

void prepare_with(const std::string& ini_path, const std::string& font_name, const PixelArea& place,
                  std::ostream& warn) {
    const FileState file = inspect_settings_file(ini_path);
    const std::string folder = folder_of(ini_path);
    // Temporary files of writers killed in the middle; never the live one
    // of a writer still running.
    remove_leftover_temps(ini_path);
    if (file.exists && !file.unreadable.empty()) {
        warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot read %1: %2: running on built-in fallbacks, the file is left as it is\n"),
                    {shown_path(ini_path), file.unreadable});
        return;
    }
    if (file.exists && !file.note.empty())
        warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: %1: %2\n"), {shown_path(ini_path), say(warn, file.note.c_str())});
    // Every write of the settings replaces the file through a new one
    // beside it, so what counts is the folder, not the file.
    if (!folder_writable(folder)) {
        if (file.exists)
            warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot write the settings folder %1: running on %2 as it is, changes will not be saved\n"),
                        {shown_path(folder), settings_file_name});
        else
            warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot write the settings folder %1: no %2 can be made, running on built-in fallbacks\n"),
                        {shown_path(folder), settings_file_name});
        return;
    }
    if (file.exists) {
        if (!file.unwritable.empty())
            warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot replace %1: %2: running on it as it is, changes will not be saved\n"),
                        {shown_path(ini_path), file.unwritable});
        return;
    }
    if (!create_default_settings(ini_path, font_name, place, warn))
        warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot create %1: running on built-in fallbacks\n"), {shown_path(ini_path)});
}

}  // namespace

void prepare_settings(const std::string& ini_path, const std::string& font_name, const QRect& available_px,
                      std::ostream& warn) {
    prepare_with(ini_path, font_name, pixel_area(available_px), warn);
}

QtOwners::QtOwners(Program& p) : p_(p) {}

QtOwners::~QtOwners() {
    if (p_.services.restart == this) p_.services.restart = nullptr;
}

void QtOwners::restart() {
    unload_calendar(p_, *this);
    start_up(p_, *this);
}

SettingsRead read_settings_file(const std::string& ini_path, std::ostream& warn) {
    SettingsRead read;
    read.settings.ini_path = ini_path;
    // A file without a face still shows Japanese text. Without any file
    // every key would warn; prepare_settings has said why in one line.
    // A file that cannot be read at all has been named once, with its cause;
    // a line for each of its keys would hide that cause.
    std::ostream quiet(nullptr);
    read.file = inspect_settings_file(ini_path);
    read_settings(read.settings, read.file.exists && read.file.unreadable.empty() ? warn : quiet);
    return read;
}

void start_up(Program& p, QtOwners& owners) {
    const std::string ini_path = settings_path(p.settings_dir.empty() ? p.program_dir : p.settings_dir);
    start_up(p, owners, read_settings_file(ini_path, std::cerr));
}

void start_up(Program& p, QtOwners& owners, SettingsRead read) {
    p.services.restart = &owners;
    // A window still loaded (a caller that skipped the unload) goes first:
    // there is one calendar window at a time.
    if (owners.window || p.form.window) unload_calendar(p, owners);

    static_cast<Settings&>(p) = std::move(read.settings);
    const FileState& file = read.file;
    // An empty face gives the platform's Japanese sans-serif, looked for
    // only then: the search through every installed font is slow.
    if (p.fontname.empty()) p.fontname = japanese_sans_face();
    trace_event("settings-read");

    // The form with its design controls, hidden; its timer runs from here.
    owners.window = std::make_unique<CalendarWindow>(p, owners.window_kind);
    p.form.window = owners.window.get();
    if (owners.when_first_shown) owners.window->when_first_shown(std::exchange(owners.when_first_shown, nullptr));
    trace_event("window-made");
    build_calendar_window(p);
    trace_event("window-built");
    // A file already named at the start as one that cannot be written is
    // not named again for the identity; any other failure says why. The
    // write waits for the disk, so it follows the first frame rather than
    // holding the first text back.
    const bool say_failure =
        file.unreadable.empty() && file.unwritable.empty() && folder_writable(folder_of(p.ini_path));
    owners.window->after_first_frame([ini = p.ini_path, say_failure] {
        if (say_failure)
            ini_put("load", "app", "ﾋﾅﾀﾏ", ini);
        else
            (void)ini_write("load", "app", "ﾋﾅﾀﾏ", ini);
    });

    // The menu form is loaded once and keeps its menus for the whole run.
    if (!owners.menu_form) {
        owners.menu_form = std::make_unique<MenuForm>(p);
        p.menu_form = owners.menu_form.get();
    }
    set_menu_checks(p);
    owners.menu_form->sync_checks();

    if (!owners.show_up) {
        owners.show_up = std::make_unique<ShowUp>(p.services.screen);
        p.show_up = owners.show_up.get();
    }
    trace_event("menus-made");
}

void unload_calendar(Program& p, QtOwners& owners) {
    FormWindow* shown = p.form.window;
    p.form.window = nullptr;
    if (CalendarWindow* calendar = owners.window.release()) {
        // The caller may be one of the window's own handlers, several event
        // loops deep: the window goes once they have all returned.
        calendar->dispose();
        return;
    }
    // A window the program does not own (a test's) is only taken away.
    if (shown) shown->hide_window();
}

}  // namespace hinatama
