// The program: one copy per program file, the settings file created at the
// first start, then the calendar on the desktop until "おわり".
#include <QApplication>

#include <filesystem>
#include <system_error>

#include <iostream>

#include "runtime/dates.h"
#include "runtime/instance_lock.h"
#include "runtime/qt_services.h"
#include "runtime/trace.h"
#include "startup/keys.h"
#include "startup/start_up.h"
#include "window/font_start.h"
#include "window/procedures.h"
#include "window/state.h"

int main(int argc, char** argv) {
    using namespace hinatama;

    // Begun first: the fonts are found while the application connects and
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

    // Step 1: a copy of this program file already running refuses this one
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
    p.program_dir = program_directory();

    // First start: a full settings file beside the program; one line on
    // standard error when its folder cannot be written.
    // The face is only looked for when a file is to be made: going through
    // every installed font costs a start several milliseconds.
    const std::string ini_path = settings_path(p.program_dir);
    std::error_code missing;
    const bool first_start = !std::filesystem::exists(std::filesystem::path(ini_path), missing) && !missing;
    if (first_start) fonts.wait();
    prepare_settings(ini_path, first_start ? japanese_sans_face() : std::string(), screen.desktop_px().width(),
                     std::cerr);

    start_up(p);
    // The window has been asked to show; while it is mapped, its fonts are
    // made ready, so that the first paint only draws.
    fonts.wait();
    load_fonts(p);
    return QApplication::exec();
}
