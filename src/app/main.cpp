// The program: one copy per settings file, the settings file created at the
// first start, then the calendar on the desktop until "おわり".
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/window_backend_start.h"
#include "runtime/dates.h"
#include "runtime/instance_lock.h"
#include "platform/x11/qt_display.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_style.h"
#include "platform/qt/qt_wording.h"
#include "runtime/trace.h"
#include "runtime/user_folders.h"
#include "runtime/wording.h"
#include "settings/keys.h"
#include "platform/x11/qt_x11.h"
#include "platform/x11/x11_desktop_window.h"
#include "startup/command_line.h"
#include "startup/program_options.h"
#include "startup/start_up.h"
#include "startup/start_up_place.h"
#include "window/calendar_window.h"
#include "window/font_start.h"
#include "window/procedures.h"
#include "window/state.h"

int main(int argc, char** argv) {
    using namespace hinatama;
    trace_event("main");

    // What the program says on the terminal, in the user's language; the
    // settings file's own texts (ﾋﾅﾀﾏ, zettamo) are never translated.
    const QtWording wording;
    use_wording(std::cout, &wording);
    use_wording(std::cerr, &wording);

    // --help, --version and --autostart answer at once, with no display;
    // any other argument is refused. The user's arguments are the
    // program's alone: Qt gets only the program's name, and the platform
    // chosen below. These returns come before the font thread is begun,
    // so there is none to end.
    const CommandLine command_line = read_command_line(
        std::vector<std::string>(argv + 1, argv + argc),
        {program_file_path(), user_config_home()}, std::cout,
        std::cerr);
    if (!command_line.run) return command_line.exit_status;
    // On a Wayland session: the compositor's bottom layer, XWayland or
    // native Wayland, chosen before Qt picks its platform.
    WindowBackendStart window_backend(command_line.window_backend, std::cerr);
    trace_event("window-way");

    // Begun first, on threads of their own, and working while the
    // application connects: making a thread waits while a library is
    // loading, as the font thread's first work does.
    //
    // Once the display is known: the X display asked on a connection of
    // its own while Qt opens its one (the application waits for no such
    // check), the desktop's first look on it, then the settings file's
    // folder, chosen before any settings file is read or written (beside
    // the program, or the user's own when the program's cannot be
    // written), the single-instance lock on its file, and the checks and
    // settings of a file already there. What they have to say waits for
    // the desktop's own line, so the lines come in the order of the steps.
    // Without a display they touch nothing.
    QtProgramDirectory folders;
    const FixedProgramDirectory fixed_folders(folders);
    std::ostringstream early_said;
    // The settings work, files only; with it the holidays the first panels
    // show, worked out here: the window's map does not wait for them.
    auto settings_work = [&fixed_folders, &early_said] {
        EarlySettings settings = early_settings(fixed_folders, early_said);
        const Date today = SystemClock().today();
        settings.holiday_years = holidays_around(today.year, today.month);
        return settings;
    };
    std::promise<DisplayPlan> display_planned;
    std::future<std::optional<EarlySettings>> early = std::async(
        std::launch::async,
        [&settings_work, planned = display_planned.get_future()]() mutable -> std::optional<EarlySettings> {
            const DisplayPlan plan = planned.get();
            if (!plan.problem.empty()) return std::nullopt;
            if (!plan.x_display.empty() && !x_display_answers(plan.x_display.c_str())) return std::nullopt;
            trace_event("display-answered");
            take_desktop_first_look();
            return settings_work();
        });
    // And the fonts, found while the application connects and the window
    // is built. On X11 that thread first loads Qt's X11 platform library,
    // the larger part of Qt's own start, which Qt then finds loaded.
    FontStart fonts(qt_platform_is_x(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                     std::getenv("WAYLAND_DISPLAY"))
                        ? std::function<void()>(load_qt_x11_library)
                        : std::function<void()>());
    trace_event("threads-begun");

    // Without a display Qt would abort; say what was tried. An X display
    // that is set is asked beside Qt's start, which is watched for it.
    const DisplayPlan display =
        plan_display(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!display.problem.empty()) {
        display_planned.set_value(display);
        std::cerr << display.problem << '\n';
        return 1;
    }
    // On a Wayland session with XWayland the calendar runs as an X client
    // unless the user names a platform.
    std::string platform = chosen_platform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                           std::getenv("WAYLAND_DISPLAY"),
                                           [] { return x_display_answers(std::getenv("DISPLAY")); });
    display_planned.set_value(display);
    trace_event("display-planned");
    char platform_option[] = "-platform";
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr, nullptr, nullptr};
    if (!platform.empty()) {
        qt_argv[1] = platform_option;
        qt_argv[2] = platform.data();
        qt_argc = 3;
    }
    std::optional<QtStartWatch> start_watch(std::in_place, display);
    QApplication app(qt_argc, qt_argv);
    start_watch.reset();
    trace_event("application");
    // The settings thread has asked the display by now, or soon: the
    // desktop's first look it begins is then there for the services.
    std::optional<EarlySettings> early_done = early.get();
    // A display that answered Qt but not, a moment before, the program's
    // own question: the settings work here, without the first look.
    EarlySettings settings = early_done ? std::move(*early_done) : settings_work();
    // The calendar's windows are tool windows that come and go; only
    // "おわり" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Menus and dialogs as a Japanese Windows user knows them.
    QApplication::setStyle(new CalendarStyle);
    // Qt's own dialogs (colour, font, message box buttons) in the user's
    // language; the calendar's own texts are Japanese already. Loaded when
    // a message box may come, or once the first frame is up: it needs none
    // of it.
    QTranslator qt_texts;
    auto translate_qt = [&qt_texts] {
        if (qt_texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qt_texts);
    };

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
    exit.end_on_signals();
    // What this desktop cannot do for the backdrop, said once.
    desktop.tell_limits(std::cerr);

    std::cerr << early_said.str();
    // A copy already running on the same settings file (this program file,
    // a link to it, a copy beside it, or the same per-user file) refuses
    // this one before the file is made or touched. The file may not exist
    // yet: the lock names it by its resolved folder, as it will be.
    if (settings.locked == InstanceLock::Result::held) {
        translate_qt();
        fonts.wait();
        message_box.show("2重起動は禁止されています。", "ﾒｯｾｰｼﾞ", MessageStyle::critical);
        exit.exit_now(1);
    }
    // A lock that can be neither taken nor checked could hide a calendar
    // already running on the file: say so rather than run beside it.
    if (settings.locked == InstanceLock::Result::unchecked) {
        fonts.wait();
        std::cerr << say(std::cerr,
                         QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot check for a calendar already running on "
                                                       "the settings file in %1 (%2); not starting\n"),
                         {settings.lock->lock_path(), settings.lock->problem()});
        exit.exit_now(1);
    }
    trace_event("settings-file");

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
    p.services.surfaces = window_backend.surfaces();
    p.services.desktop_window = x11_desktop_window();
    p.program_dir = folders.path();
    p.holiday_years = std::move(settings.holiday_years);

    // First start: a full settings file in the chosen folder (a copy of the
    // shipped one in the user's folder when there is one), the window at the
    // top right of the primary monitor, inside its panels. The face is only
    // looked for when a file is to be made: going through every installed
    // font costs a start several milliseconds, and the search waits for the
    // font thread.
    if (!settings.ready) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        settings.choice = ready_settings_file(
            folders, settings.choice,
            [&fonts] {
                fonts.wait();
                return japanese_sans_face();
            },
            primary ? primary->availableGeometry() : QRect(), std::cerr);
    }
    if (settings.choice.folder != p.program_dir) p.settings_dir = settings.choice.folder;

    QtOwners owners(p);  // the Qt objects go before the program state
    if (command_line.window != WindowChoice::automatic)
        owners.window_kind =
            command_line.window == WindowChoice::managed ? WindowKind::managed : WindowKind::unmanaged;
    // The toolkit's font database is filled on the font thread once the
    // window has been asked to map, which needs no font: side by side with
    // the window's making, the two would only slow each other.
    owners.when_first_shown = [&fonts] { fonts.application_made(); };
    // Read ahead with the file's checks, the settings are not read again.
    if (settings.read)
        start_up(p, owners, std::move(*settings.read));
    else
        start_up(p, owners);
    owners.window->after_first_frame(translate_qt);
    // The window has been asked to show; while it is mapped, its fonts are
    // made ready, so that the first paint only draws.
    fonts.wait();
    load_fonts(p);
    trace_event("fonts-loaded");
    return QApplication::exec();
}
