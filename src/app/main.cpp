// The program: one copy per settings file, the settings file created at the
// first start, then the calendar on the desktop until "おわり".
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/window_way_start.h"
#include "runtime/dates.h"
#include "runtime/instance_lock.h"
#include "runtime/qt_display.h"
#include "runtime/qt_services.h"
#include "runtime/trace.h"
#include "runtime/user_folders.h"
#include "settings/keys.h"
#include "startup/command_line.h"
#include "startup/program_options.h"
#include "startup/start_up.h"
#include "startup/start_up_place.h"
#include "window/font_start.h"
#include "window/procedures.h"
#include "window/state.h"

int main(int argc, char** argv) {
    using namespace hinatama;

    // --help, --version and --autostart answer at once, with no display;
    // any other argument is refused. The user's arguments are the
    // program's alone: Qt gets only the program's name. These returns
    // come before the font thread is begun, so there is none to end.
    const CommandLine command_line = read_command_line(
        std::vector<std::string>(argv + 1, argv + argc),
        {program_file_path(), config_home_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))}, std::cout,
        std::cerr);
    if (!command_line.run) return command_line.exit_status;
    // On a Wayland session: the compositor's bottom layer, XWayland or
    // native Wayland, chosen before Qt picks its platform.
    WindowWayStart window_way(command_line.window_way, std::cerr);
    // Without a display Qt would abort; say what was tried, touch nothing.
    if (const std::string problem = display_problem(); !problem.empty()) {
        std::cerr << problem << '\n';
        return 1;
    }

    // Begun next: the fonts are found while the application connects and
    // the window is built.
    FontStart fonts;
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    fonts.application_made();
    trace_event("application");
    // The calendar's windows are tool windows that come and go; only
    // "おわり" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs (colour, font, message box buttons) in the user's
    // language; the calendar's own texts are Japanese already.
    QTranslator qt_texts;
    if (qt_texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texts);

    SystemClock clock;
    QtScreen screen;
    QtScreenCapture capture;
    QtDesktop desktop;
    QtMessageBox message_box;
    QtPopupMenu popup_menu;
    QtModalRunner modal;
    QtColorDialog color_dialog;
    QtFontDialog font_dialog;
    QtProgramExit exit;
    // What this desktop cannot do for the backdrop, said once.
    desktop.tell_limits(std::cerr);

    QtProgramDirectory folders;
    // The settings file's folder, chosen before any settings file is read
    // or written: beside the program, or the user's own when the program's
    // cannot be written (one line on standard error then names it).
    const SettingsChoice settings = pick_settings_folder(folders, std::cerr);

    // A copy already running on the same settings file (this program file,
    // a link to it, a copy beside it, or the same per-user file) refuses
    // this one before the file is made or touched. The file may not exist
    // yet: the lock names it by its resolved folder, as it will be.
    InstanceLock lock(settings_path(settings.folder));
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
    p.services.desktop = &desktop;
    p.services.message_box = &message_box;
    p.services.popup_menu = &popup_menu;
    p.services.modal = &modal;
    p.services.color_dialog = &color_dialog;
    p.services.font_dialog = &font_dialog;
    p.services.exit = &exit;
    p.services.surfaces = window_way.surfaces();
    p.program_dir = folders.path();

    // First start: a full settings file in the chosen folder (a copy of the
    // shipped one in the user's folder when there is one), the window at the
    // top right of the primary monitor, inside its panels. The face is only
    // looked for when a file is to be made: going through every installed
    // font costs a start several milliseconds, and the search waits for the
    // font thread.
    const QScreen* primary = QGuiApplication::primaryScreen();
    ready_settings_file(
        folders, settings,
        [&fonts] {
            fonts.wait();
            return japanese_sans_face();
        },
        primary ? primary->availableGeometry() : QRect(), std::cerr);
    if (settings.folder != p.program_dir) p.settings_dir = settings.folder;

    QtOwners owners(p);  // the Qt objects go before the program state
    start_up(p, owners);
    // The window has been asked to show; while it is mapped, its fonts are
    // made ready, so that the first paint only draws.
    fonts.wait();
    load_fonts(p);
    return QApplication::exec();
}
