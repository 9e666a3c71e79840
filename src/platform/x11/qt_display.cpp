#include "platform/x11/qt_display.h"

#include "runtime/wording.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>
#include <vector>

#ifdef HINATAMA_HAVE_X11
#include <xcb/xcb.h>

#include "platform/x11/xcb_look.h"
#endif

namespace hinatama {

namespace {

bool set(const char* value) { return value && *value; }

// A platform Qt is asked for by name that is X11's (xcb, with or without
// its options).
bool names_xcb(const char* platform) { return std::string_view(platform).substr(0, 3) == "xcb"; }

// Qt will start on X11 (given a display): xcb is named, or no platform is
// and there is no Wayland session for Qt to choose instead.
bool qt_goes_to_x(const char* platform, const char* wayland_display) {
    return set(platform) ? names_xcb(platform) : !set(wayland_display);
}

}  // namespace

bool x_display_answers(const char* display) {
#ifdef HINATAMA_HAVE_X11
    if (!set(display)) return false;
    // The connection's handshake (the server there, and letting us in) is
    // the whole question: a bare connection answers it several times
    // faster than Xlib's, which then sets itself up for use. Open, it is
    // kept for the desktop's first look, taken while Qt starts.
    int screen = 0;
    xcb_connection_t* opened = xcb_connect(display, &screen);
    if (xcb_connection_has_error(opened) != 0) {
        xcb_disconnect(opened);
        return false;
    }
    x11::begin_first_look(opened, screen);
    return true;
#else
    (void)display;
    return false;
#endif
}

bool qt_platform_is_x(const char* qt_platform, const char* display, const char* wayland_display) {
    // Where xcb is named, Qt goes to X whatever DISPLAY holds.
    return qt_goes_to_x(qt_platform, wayland_display) && (set(qt_platform) || set(display));
}

void load_qt_x11_library() {
#ifdef HINATAMA_HAVE_X11
    // The library behind Qt's xcb plugin, by its name as the plugin asks
    // for it, with the plugin's own flags; kept loaded, as Qt keeps it.
    (void)dlopen("libQt6XcbQpa.so.6", RTLD_LAZY | RTLD_LOCAL);
#endif
}

void take_desktop_first_look() {
#ifdef HINATAMA_HAVE_X11
    x11::take_first_look();
#endif
}

DisplayPlan plan_display(const char* platform, const char* display, const char* wayland_display) {
    const std::string named = set(platform) ? platform : "";
    if (!qt_goes_to_x(platform, wayland_display)) return {"", "", named};  // not X, or Qt may choose Wayland
    if (!set(display))
        return {say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot open the X display: DISPLAY is not set")),
                "", named};
#ifdef HINATAMA_HAVE_X11
    return {"", display, named};
#else
    return {"", "", named};
#endif
}

std::string platform_problem(const std::string& named_platform) {
    if (named_platform.empty()) return "";
    return say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot start on the display platform \"%1\" (from QT_QPA_PLATFORM): Qt has no such platform, or it cannot start here"),
               {shown_text(named_platform)});
}

std::string display_problem() {
    const DisplayPlan plan =
        plan_display(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (plan.x_display.empty() || x_display_answers(plan.x_display.c_str())) return plan.problem;
    return say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot open the X display \"%1\" (from DISPLAY): no X server answers there"),
               {shown_text(plan.x_display)});
}

namespace {

// A message Qt gave while its start was watched, to be passed on.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// Qt's message handler is a plain function: what it needs is here.
struct StartWatch {
    std::mutex lock;
    QtMessageHandler before = nullptr;
    std::vector<HeldMessage> held;
    std::string named_platform;
};

StartWatch& start_watch() {
    static StartWatch watch;
    return watch;
}

// Puts the handler from before back and gives it what was held.
void pass_on_held() {
    StartWatch& watch = start_watch();
    std::vector<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> hold(watch.lock);
        qInstallMessageHandler(watch.before);
        held.swap(watch.held);
    }
    for (const HeldMessage& m : held)
        qt_message_output(m.type,
                          QMessageLogContext(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                             m.function.isNull() ? nullptr : m.function.constData(),
                                             m.category.isNull() ? nullptr : m.category.constData()),
                          m.text);
}

QByteArray copied(const char* text) { return text ? QByteArray(text) : QByteArray(); }

void watch_qt_start(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        StartWatch& watch = start_watch();
        const std::lock_guard<std::mutex> hold(watch.lock);
        watch.held.push_back(
            {type, copied(context.file), copied(context.function), copied(context.category), context.line, text});
        return;
    }
    // Qt gives up at its start once; the display is asked again to say why,
    // else it is the platform the user named.
    std::string problem = display_problem();
    if (problem.empty()) problem = platform_problem(start_watch().named_platform);
    if (!problem.empty()) {
        std::cerr << problem << '\n';
        std::_Exit(1);
    }
    pass_on_held();
    qt_message_output(type, context, text);
}

}  // namespace

QtStartWatch::QtStartWatch(const DisplayPlan& plan) : on_(!plan.x_display.empty() || !plan.named_platform.empty()) {
    if (!on_) return;
    StartWatch& watch = start_watch();
    const std::lock_guard<std::mutex> hold(watch.lock);
    watch.named_platform = plan.named_platform;
    watch.before = qInstallMessageHandler(watch_qt_start);
}

QtStartWatch::~QtStartWatch() {
    if (on_) pass_on_held();
}

std::string chosen_platform(const char* qt_platform, const char* display, const char* wayland_display,
                            const std::function<bool()>& x_answers) {
    if (set(qt_platform)) return "";  // the user's, left to Qt
    // A Wayland session with XWayland beside it.
    if (set(wayland_display) && set(display) && x_answers && x_answers()) return "xcb";
    return "";
}

}  // namespace hinatama
