// The calendar window on the desktop: borderless, without task-bar entry,
// below the other windows and never taking the focus. It draws the
// backdrop and the cells of the program's calendar form itself and hands
// the mouse on them to the panel procedures.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/window_kind.h"
#include "window/state.h"


class QPainter;
class QScreen;

namespace hinatama {

class CalendarWindow final : public QWidget, public FormWindow {
    Q_OBJECT

public:
    // Loads the window hidden; its minute timer runs from here.
    // chosen: the kind of window the user asked for, over the desktop's.
    explicit CalendarWindow(Program& p, std::optional<WindowKind> chosen = std::nullopt);
    ~CalendarWindow() override;

    void hide_window() override;
    void show_window() override;
    void repaint_window() override;
    void apply_geometry() override;
    void set_backdrop(const QImage& picture) override;
    void set_backdrop_for(const QImage& picture, QPoint place_px) override;
    std::optional<QRect> placed_px() const override;

    // Stops the timer and takes the window off the screen for good; events
    // still queued for it are ignored.
    void retire();
    // Retires the window and deletes it later, once none of its own event
    // handlers is running (it may be called from deep inside one).
    void dispose();

    // Runs work once, just after the window's first frame is painted, or a
    // moment after this call should no frame come: work the user's first
    // look need not wait for (a write that waits for the disk). Several
    // run in the order given. A retired window drops them.
    void after_first_frame(std::function<void()> work);

    // Runs work once, as soon as the window has first been asked onto the
    // screen (at once when it already was): work the map need not wait
    // for, but the first frame will (the fonts' database).
    void when_first_shown(std::function<void()> work);

    // A new wallpaper, or screens added, removed or resized: a burst of
    // these notes (a wallpaper setter changes two properties, a new monitor
    // resizes every screen) becomes one new backdrop shortly after.
    void note_wallpaper_changed();
    void note_screens_changed();
    // The window was moved (by a window manager, a panel that appeared, the
    // user's Alt+drag): a new backdrop for the new place.
    void note_moved();
    // True while a noted change waits for its new backdrop. A seam for the
    // tests: that a burst of notes takes one backdrop, and that a retired
    // window takes none, can be seen only once the wait is known to be
    // over, which no fixed delay tells under a sanitizer's load.
    bool change_pending() const { return settle_.isActive(); }

    // Asks the desktop again what it can do (a compositor started or
    // stopped) and whether a window manager came or was replaced, and
    // follows: a see-through window or one with a picture, a managed
    // window shown again for the new window manager. Run on the desktop's
    // own notes of these changes.
    void check_desktop();
    BackdropMode mode() const { return mode_; }

    // The topmost visible cell under a point of the window, in pixels.
    // panel 1 before, 2 now, 3 after, 4 the weekday headers; 0 the bare
    // window (index 0 then).
    struct Hit {
        int panel = 0;
        int index = 0;
        friend bool operator==(const Hit&, const Hit&) = default;
    };
    Hit cell_at(QPointF point_px) const;

    // A cell's rectangle in window pixels.
    QRectF cell_rect(const Cell& cell) const;

    // See-through where the desktop composites.
    bool translucent() const { return translucent_; }
    const QImage& backdrop() const { return backdrop_; }
    // A seam for the tests: a timer that never runs (no timed backdrop,
    // today's mark left on yesterday) shows only after a real minute, so
    // the tests shorten its interval.
    QTimer& minute_timer() { return timer_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TwipScale twip_scale() const;
    void follow_font_scale();
    void paint_background(QPainter& painter);
    void watch_screen(QScreen* screen);
    void settle_changes();
    void hover_at(QPointF at);
    void use_mode(BackdropMode mode);
    void update_input_shape();
    // A frame round the managed window: the states asked for, no shadow,
    // and the input shape on the frame too.
    void follow_frame();
    // The desktop's watch begun, after the first frame.
    void start_watch();
    // The kind the desktop wants (managed off X11).
    WindowKind desktop_kind() const;
    // A see-through window looked at on the screen a moment later, and
    // made opaque where the compositor draws its clear parts black.
    void look_at_see_through();

    Program& p_;
    QTimer timer_;
    QTimer settle_;  // single shot: the end of a burst of changes
    bool screens_changed_ = false;
    BackdropMode mode_ = BackdropMode::grab;
    DesktopWindow* x_;  // the X desktop's side of the window; none off X11
    WindowKind kind_;
    std::optional<WindowKind> chosen_;
    unsigned long window_manager_ = 0;
    bool shape_frame_ = false;  // the manager's frame takes the input shape from the program
    std::unique_ptr<DesktopWatching> desktop_;
    bool wanted_on_screen_ = false;  // shown, and not hidden for a capture
    std::optional<QPoint> backdrop_at_;  // where the window was when its backdrop was taken
    QImage backdrop_;
    bool translucent_ = false;
    bool retired_ = false;
    int handling_ = 0;  // depth of this window's event handlers now running
    bool dispose_when_idle_ = false;
    bool painted_once_ = false;
    std::vector<std::function<void()>> after_frame_;
    void run_after_frame();
    bool shown_once_ = false;
    std::function<void()> first_shown_;
    void note_shown();

    // Where the desktop gives the calendar a surface of its own (a Wayland
    // compositor's bottom layer), the window is never mapped: its frames
    // are drawn into pictures for that surface (calendar_surface.cpp).
    std::unique_ptr<DesktopSurface> surface_;
    bool present_queued_ = false;
    void use_surface();
    void queue_present();
    void present_surface();
};

}  // namespace hinatama
