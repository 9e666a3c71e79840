/*
 * Adapts the X11 functions and watches to the DesktopWindow interface. Callers get the one shared
 * adapter, or null off X11; its watch method hands them a watcher of their own that joins the
 * desktop and wallpaper watches.
 */
#include "platform/x11/x11_desktop_window.h"

#include <utility>

#include "platform/x11/qt_x11.h"

namespace hinatama {

namespace {

class X11Watching final : public DesktopWatching {
public:
    // The braces fill DesktopWatch::Notes by position, and its three fields share one type, so
    // reordering them there would still compile but cross the notes.
    explicit X11Watching(DesktopWindow::Notes notes)
        : desktop_({std::move(notes.compositor), std::move(notes.window_manager), std::move(notes.framed)}),
          wallpaper_(std::move(notes.wallpaper)) {}
    // Only the desktop watch waits for this; the wallpaper watch runs from construction, so its
    // note may come earlier.
    void start() override { desktop_.start(); }
    void keep_at_bottom(unsigned long window) override { desktop_.keep_at_bottom(window); }
    void watch_frame(unsigned long window) override { desktop_.watch_frame(window); }

private:
    x11::DesktopWatch desktop_;
    x11::WallpaperWatch wallpaper_;
};

}  // namespace

WindowKind X11DesktopWindow::kind() { return x11::window_kind(); }

unsigned long X11DesktopWindow::window_manager() { return x11::window_manager(); }

void X11DesktopWindow::hints_before_map(unsigned long window) { x11::set_desktop_hints(window); }

void X11DesktopWindow::states_after_map(unsigned long window, WindowKind kind) {
    // A manager may have reset what the hints before mapping said, so the states are asked for
    // again.
    if (kind == WindowKind::managed) x11::request_desktop_states(window);
    x11::keep_frame_unshadowed(window);
}

bool X11DesktopWindow::frame_shape_follows(unsigned long window) { return x11::frame_shape_follows(window); }

void X11DesktopWindow::set_input_shape(unsigned long window, const std::vector<QRect>& rects, bool frame_too) {
    x11::set_input_shape(window, rects);
    // Same rectangles, still in the window's pixels: the callee moves them to the frame.
    if (frame_too) x11::set_frame_input_shape(window, rects);
}

std::optional<QPoint> X11DesktopWindow::root_position(unsigned long window) { return x11::root_position(window); }

void X11DesktopWindow::wait_until_off_screen(unsigned long window, int budget_ms) {
    x11::wait_until_off_screen(window, budget_ms);
}

std::unique_ptr<DesktopWatching> X11DesktopWindow::watch(Notes notes) {
    return std::make_unique<X11Watching>(std::move(notes));
}

DesktopWindow* x11_desktop_window() {
    // Built on the first call and kept until exit; callers must not delete it.
    static X11DesktopWindow one;
    return x11::available() ? &one : nullptr;
}

}  // namespace hinatama
