// The platform services the calendar reaches through small interfaces, so
// that tests replace each with a fake in one line. Their X11, Qt and
// Wayland implementations are in platform/ (platform/qt/qt_services.h and
// its neighbours); the fakes in tests/support/fakes.h.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dates.h"
#include "runtime/twips.h"
#include "runtime/window_kind.h"

class QMenu;
class QDialog;
class QWidget;

namespace hinatama {

// The screen as the twip arithmetic sees it: the whole desktop, every
// monitor included, in screen pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual TwipScale twip_scale() const = 0;
    virtual QRect desktop_px() const = 0;  // union of all monitors
    // The screen rectangles, for keeping the window reachable.
    virtual std::vector<QRect> screens_px() const = 0;
    double width_twips() const { return twip_scale().from_px_x(desktop_px().width()); }
    double height_twips() const { return twip_scale().from_px_y(desktop_px().height()); }
};

// Copies part of the desktop as it is on screen now. An empty image means
// no capture was possible. On a scaled screen the picture holds the device
// pixels and carries the device-pixel ratio, so it is drawn back unscaled.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual QImage grab(const QRect& rect_px) = 0;
    // The screen exactly as it shows now, whatever lies on it: what a
    // compositor makes of the calendar's own window, for one.
    virtual QImage grab_as_shown(const QRect& rect_px) { return grab(rect_px); }
};

// How the window's background is got, by what the desktop can do.
enum class BackdropMode {
    // A compositor draws what lies under a translucent window, live: no
    // picture is taken at all.
    see_through,
    // No compositor, but the wallpaper's own picture can be read: the
    // window stays on the screen and nothing above the wallpaper is copied.
    wallpaper,
    // Neither: the window leaves the screen while the screen is read.
    grab,
};

// What the desktop under the calendar can give it. The answer may change
// while the program runs (a compositor started or stopped).
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual BackdropMode mode() = 0;
    // Part of the wallpaper's picture as it lies on the desktop; empty when
    // the desktop has none to read. Scaled screens as with ScreenCapture.
    virtual QImage wallpaper(const QRect& rect_px) = 0;
    // The compositor was seen to draw the see-through window's clear parts
    // black (a scene that drops the window's alpha channel): from now on
    // the window has a picture of the screen instead.
    virtual void refuse_see_through() {}
};

enum class MessageStyle { critical = 16, exclamation = 48 };

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string& text, const std::string& title, MessageStyle style) = 0;
};

// Opens a popup menu with its top-left corner at a screen point and returns
// when it closes (the chosen action has fired by then).
class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    virtual void popup(QMenu& menu, QPoint screen_px) = 0;
};

// Runs a dialog modally; returns QDialog's result code.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

// Colours are Windows colour values: red + 256 x green + 65536 x blue.
class ColorDialog {
public:
    virtual ~ColorDialog() = default;
    virtual std::optional<uint32_t> choose(uint32_t initial) = 0;  // nullopt = cancelled
};

struct FontChoice {
    std::string name;
    double size = 9;  // points, may carry a fraction
    bool bold = false;
    bool italic = false;
};

class FontDialog {
public:
    virtual ~FontDialog() = default;
    virtual std::optional<FontChoice> choose(const FontChoice& initial) = 0;  // nullopt = cancelled
};

// Ends the program at once with the given status.
class ProgramExit {
public:
    virtual ~ProgramExit() = default;
    virtual void exit_now(int status) = 0;
};

// The program file's folder, whether a folder may be written, and the
// user's configuration folder: the settings file goes beside the program,
// or into the user's own folder when the program's cannot be written.
class ProgramDirectory {
public:
    virtual ~ProgramDirectory() = default;
    virtual std::string path() const = 0;  // ends in "/" only at the root
    virtual bool writable(const std::string& folder) const = 0;
    // The folder can keep a portable copy's settings for this user
    // (portable_folder): the user's own, outside the system's folders.
    virtual bool portable(const std::string& folder) const = 0;
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; ""
    // when neither is known.
    virtual std::string config_home() const = 0;
};

// Unloads the calendar window and runs the start-up sequence again: how the
// appearance and position dialogs' save takes effect. Start-up installs it;
// the dialogs sit below start-up and reach it only through here.
class Restart {
public:
    virtual ~Restart() = default;
    virtual void restart() = 0;
};

// Everything the procedures reach the platform through. Not owned.
// The calendar's own surface where the desktop gives one of its own, a
// layer of a Wayland compositor below every window, instead of an X
// window. Places are in the compositor's layout pixels.
class DesktopSurface {
public:
    virtual ~DesktopSurface() = default;
    // How many device pixels a pixel has on the output that would hold a
    // surface placed at layout_at: the frame is drawn at that scale.
    virtual double scale_at(QPoint layout_at) const = 0;
    // Shows the window's picture with its top-left corner at layout_at (or
    // replaces the one shown); only input_px (window pixels) take the
    // pointer, elsewhere the desktop below does.
    virtual void present(const QImage& frame, QPoint layout_at, const std::vector<QRect>& input_px) = 0;
    virtual void withdraw() = 0;
    // Where the surface really lies, once the compositor has placed it.
    virtual std::optional<QRect> placed() const = 0;
};

// Makes the surface for a window: the pointer on it reaches that window
// as Qt's own mouse events would. redraw is called when the surface needs
// a new frame (its output went, came or changed its scale).
class DesktopSurfaces {
public:
    virtual ~DesktopSurfaces() = default;
    virtual std::unique_ptr<DesktopSurface> make_surface(QWidget& window, std::function<void()> redraw) = 0;
};

// Follows the desktop by its events once started: a compositor or window
// manager that comes, goes or is replaced, the stacking of the top-level
// windows (to keep one window just above the desktop's floor), a frame a
// manager puts round a window, a new wallpaper.
class DesktopWatching {
public:
    virtual ~DesktopWatching() = default;
    // Opens what the following needs, once the window's first frame is
    // up; what changed since the watch was made is told then, once.
    virtual void start() = 0;
    // Keeps this window (0: none) directly above the desktop's floor,
    // restacked at once and whenever another window's stacking changes.
    virtual void keep_at_bottom(unsigned long window) = 0;
    // Notes when a window manager takes this window (0: none) into a frame.
    virtual void watch_frame(unsigned long window) = 0;
};

// The calendar's own window on an X desktop: the kind the desktop wants,
// the hints before and after the map, its input shape, where the server
// has it, and the desktop's watch. Windows are the native ids Qt gives.
class DesktopWindow {
public:
    struct Notes {
        std::function<void()> compositor;      // the compositing manager came or went
        std::function<void()> window_manager;  // the window manager came, went or was replaced
        std::function<void()> framed;          // a window manager put the watched window into a frame
        std::function<void()> wallpaper;       // the wallpaper changed (several notes may come for one)
    };
    virtual ~DesktopWindow() = default;
    // The kind for this desktop now (the table of desktops over what the
    // server says).
    virtual WindowKind kind() = 0;
    // The window manager's selection owner, 0 when none runs.
    virtual unsigned long window_manager() = 0;
    // Just before the window is mapped: below, sticky, out of task bars
    // and pagers, undecorated, no compositor shadow or close animation.
    virtual void hints_before_map(unsigned long window) = 0;
    // Once a managed window is on the screen, or framed: the same states
    // asked of the manager as pagers ask them, no shadow on its frame.
    virtual void states_after_map(unsigned long window, WindowKind kind) = 0;
    // False when a frame round the window has not taken its input shape.
    virtual bool frame_shape_follows(unsigned long window) = 0;
    // Clicks reach the window only inside the rectangles (device pixels);
    // frame_too: also on the frame a manager put round it.
    virtual void set_input_shape(unsigned long window, const std::vector<QRect>& rects, bool frame_too) = 0;
    // The window's top-left corner on the root, as the server has it now.
    virtual std::optional<QPoint> root_position(unsigned long window) = 0;
    // After an unmap: until the window (or its frame) is off the screen
    // and the windows beneath have repainted, at most budget_ms and the
    // time the compositor takes to fade a window out.
    virtual void wait_until_off_screen(unsigned long window, int budget_ms) = 0;
    // The desktop's watch, telling notes; none where there is no desktop
    // to follow.
    virtual std::unique_ptr<DesktopWatching> watch(Notes notes) = 0;
};

struct Services {
    Clock* clock = nullptr;
    Screen* screen = nullptr;
    ScreenCapture* capture = nullptr;
    Desktop* desktop = nullptr;  // none: every backdrop is a screen grab
    MessageBox* message_box = nullptr;
    PopupMenu* popup_menu = nullptr;
    ModalRunner* modal = nullptr;
    ColorDialog* color_dialog = nullptr;
    FontDialog* font_dialog = nullptr;
    ProgramExit* exit = nullptr;
    Restart* restart = nullptr;  // set by start-up
    DesktopSurfaces* surfaces = nullptr;  // none: the window is an X or Qt window
    DesktopWindow* desktop_window = nullptr;  // none: no X desktop (the offscreen platform, Wayland)
};

}  // namespace hinatama
