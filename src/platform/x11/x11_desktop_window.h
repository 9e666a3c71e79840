// The calendar's window on an X11 desktop, behind the DesktopWindow
// interface: the window kind from the table of desktops, the hints, the
// input shape and the desktop's watch of qt_x11. Does nothing off X11.
#pragma once

#include "runtime/services.h"

namespace hinatama {

class X11DesktopWindow final : public DesktopWindow {
public:
    WindowKind kind() override;
    unsigned long window_manager() override;
    void hints_before_map(unsigned long window) override;
    void states_after_map(unsigned long window, WindowKind kind) override;
    bool frame_shape_follows(unsigned long window) override;
    void set_input_shape(unsigned long window, const std::vector<QRect>& rects, bool frame_too) override;
    std::optional<QPoint> root_position(unsigned long window) override;
    void wait_until_off_screen(unsigned long window, int budget_ms) override;
    std::unique_ptr<DesktopWatching> watch(Notes notes) override;
};

// The X11 one where the program talks to an X server, else none.
DesktopWindow* x11_desktop_window();

}  // namespace hinatama
