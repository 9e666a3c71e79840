// The program: one copy per program file, the settings file created at the
// first start, then the calendar on the desktop until "おわり".
#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dates.h"
#include "runtime/instance_lock.h"
#include "runtime/qt_services.h"
#include "runtime/trace.h"
#include "runtime/user_folders.h"
#include "startup/program_options.h"
#include "startup/start_up.h"
#include "startup/start_up_place.h"
#include "window/font_start.h"
#include "window/procedures.h"
#include "window/state.h"

int main(int argc, char** argv) {
    using namespace hinatama;

    // --help, --version and --autostart answer at once, with no display
    // (and before the font thread is begun, so there is none to end).
    if (std::optional<int> status = run_program_option(
            std::vector<std::string>(argv + 1, argv + argc),
            {program_file_path(), config_home_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))}, std::cout,
            std::cerr))
        return *status;

    // Begun next: the fonts are found while the application connects and
    // the window is built.
    FontStart fonts;
    QApplication app(argc, argv);
    fonts.application_made();
    trace_event("application");
    // The calendar's windows are tool windows that come and go; only
    // "おわり" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock clock;
    QtScreen screen;
    QtScreenCapture capture;
    QtMessageBox message_box;
    QtPopupMenu popup_menu;
    QtModalRunner modal;
    QtColorDialog color_dialog;
    QtFontDialog font_dialog;
    QtProgramExit exit;

    // A copy of this program file already running refuses this one
    // before anything is read or written.
    InstanceLock lock(program_file_path());
    if (!lock.acquire()) {
        fonts.wait();
        message_box.show("2重起動は禁止されています。", "ﾒｯｾｰｼﾞ", MessageStyle::critical);
        exit.exit_now(1);
    }

    // The program state outlives nothing Qt: declared after the
    // application, it goes before it.
    Program p;
    p.services.clock = &clock;
    p.services.screen = &screen;
    p.services.capture = &capture;
    p.services.message_box = &message_box;
    p.services.popup_menu = &popup_menu;
    p.services.modal = &modal;
    p.services.color_dialog = &color_dialog;
    p.services.font_dialog = &font_dialog;
    p.services.exit = &exit;
    QtProgramDirectory folders;
    p.program_dir = folders.path();

    // First start: a full settings file beside the program, or in the
    // user's own folder when the program's cannot be written (one line on
    // standard error names it). The face is only looked for when a file
    // is to be made: going through every installed font costs a start
    // several milliseconds, and the search waits for the font thread.
    const std::string settings_dir = choose_settings_folder(
        folders,
        [&fonts] {
            fonts.wait();
            return japanese_sans_face();
        },
        screen.desktop_px().width(), std::cerr);
    if (settings_dir != p.program_dir) p.settings_dir = settings_dir;

    QtOwners owners(p);  // the Qt objects go before the program state
    start_up(p, owners);
    // The window has been asked to show; while it is mapped, its fonts are
    // made ready, so that the first paint only draws.
    fonts.wait();
    load_fonts(p);
    return QApplication::exec();
}
