// Whether the display the program will open is there, planned before Qt is
// started and asked beside its start: without one Qt aborts with a message
// about reinstalling. And which of the session's displays the program asks
// Qt for.
#pragma once

#include <functional>
#include <string>

namespace hinatama {

// What is known of the display before Qt starts, without asking it, from
// the platform Qt is asked for (QT_QPA_PLATFORM) and the session's X and
// Wayland displays.
struct DisplayPlan {
    // The one line to print when no display can be opened (DISPLAY is not
    // set); "" to go on.
    std::string problem;
    // The X display Qt will open, when the program may ask it itself:
    // beside Qt's start, on a thread of the program's (x_display_answers).
    std::string x_display;
    // The platform the user names (QT_QPA_PLATFORM), "" for none.
    std::string named_platform;
};
DisplayPlan plan_display(const char* qt_platform, const char* display, const char* wayland_display);

// "" when the X display opens (or another platform is chosen, or Qt may
// still choose Wayland); else the one line to print, naming the display
// that was tried.
std::string display_problem();

// The one line to print when Qt cannot start on the platform the user
// named (none, a name Qt has no plugin for, one that cannot start here).
std::string platform_problem(const std::string& named_platform);

// While it lives, Qt's start on the planned X display, or on a platform the
// user names, is watched: when Qt gives up there because that display does
// not answer, or the platform cannot be had, the program prints
// display_problem's line (or platform_problem's) and ends with status 1,
// where Qt itself would advise a reinstall and abort. What else Qt says
// meanwhile is held and passed on when the watch ends; a failure of another
// kind is left to Qt. Nothing is watched for a plan without an X display or
// a named platform.
class QtStartWatch {
public:
    explicit QtStartWatch(const DisplayPlan& plan);
    ~QtStartWatch();
    QtStartWatch(const QtStartWatch&) = delete;
    QtStartWatch& operator=(const QtStartWatch&) = delete;

private:
    bool on_ = false;
};

// The Qt platform to ask for, "" for Qt's own choice. A Wayland session
// that also offers an X server (XWayland) gets X: there the calendar's
// place, stacking, menus and popup work as on any X desktop, while a
// native Wayland window is placed by the compositor, and some compositors
// refuse its menus. A platform the user names (QT_QPA_PLATFORM) always
// wins. x_answers is asked only when the choice hangs on it.
std::string chosen_platform(const char* qt_platform, const char* display, const char* wayland_display,
                            const std::function<bool()>& x_answers);

// True when Qt will start on X11: the platform named is xcb, or none is
// named and only an X display is there (on a Wayland session Qt may
// choose Wayland).
bool qt_platform_is_x(const char* qt_platform, const char* display, const char* wayland_display);

// Loads Qt's X11 platform library and the libraries it needs (most of the
// time Qt's start spends loading), so that a thread can do it while the
// program goes on: Qt then finds it loaded. Harmless where it is missing.
void load_qt_x11_library();

// True when the X display of that name opens; its connection is then kept
// for the desktop's first look (once a program), taken while Qt starts.
bool x_display_answers(const char* display);

// Takes that first look on the calling thread; nothing when there is none.
void take_desktop_first_look();

}  // namespace hinatama
