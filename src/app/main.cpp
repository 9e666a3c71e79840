// The program: one copy per settings file, the settings file created at the
// first start, then the calendar on the desktop until "おわり".
#include <QApplication>

#include <filesystem>
#include <system_error>

#include <iostream>
#include <string>
#include <vector>

#include "runtime/dates.h"
#include "runtime/instance_lock.h"
#include "runtime/qt_display.h"
#include "runtime/qt_services.h"
#include "startup/command_line.h"
#include "startup/keys.h"
#include "startup/start_up.h"
#include "window/state.h"

int main(int argc, char** argv) {
    using namespace hinatama;

    // The user's arguments are the program's alone; Qt gets only the
    // program's name.
    const CommandLine command_line = read_command_line(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                                       std::cerr);
    if (!command_line.run) return command_line.exit_status;
    // Without a display Qt would abort; say what was tried, touch nothing.
    if (const std::string problem = display_problem(); !problem.empty()) {
        std::cerr << problem << '\n';
        return 1;
    }
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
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

    // Step 1: a copy already running on the same settings file (this
    // program file, a link to it, or a copy beside it) refuses this one
    // before anything is read or written.
    InstanceLock lock(settings_path(program_directory()));
    if (!lock.acquire()) {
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
    prepare_settings(ini_path, first_start ? japanese_sans_face() : std::string(), screen.desktop_px().width(),
                     std::cerr);

    start_up(p);
    return QApplication::exec();
}
