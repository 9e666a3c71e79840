// Which way the window is on the desktop, from what the session offers and
// what the user asked.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/window_way.h"

namespace hinatama {
namespace {

// Shows how a wish gives way to what is there. Without a wish the layer shell comes first, then
// XWayland, then plain Wayland. A wish the session can't meet counts as none: on GNOME, asking for
// the layer shell gives XWayland.
TEST(WindowWay, TheBestTheSessionGivesUnlessTheUserAsks) {
    // In order: whether there is a Wayland compositor, whether an X server is reachable, the value
    // of QT_QPA_PLATFORM, and whether the compositor has a layer shell.
    const Session x_session{false, true, "", false};
    const Session sway{true, true, "", true};               // layer shell and XWayland
    const Session gnome{true, true, "", false};             // XWayland, no layer shell
    const Session no_xwayland{true, false, "", true};       // a compositor without XWayland
    const Session sway_xcb{true, true, "xcb", true};        // the user keeps Qt on X
    const Session sway_wayland{true, true, "wayland", true};
    // Neither kind of session; x11 is expected here even against a wish for the layer.
    const Session offscreen{false, false, "offscreen", false};
    struct Case {
        const char* what;
        Session session;
        // Empty when the user asked for nothing.
        std::optional<WindowWay> asked;
        WindowWay want;
    };
    const std::vector<Case> cases = {
        {"an X session", x_session, std::nullopt, WindowWay::x11},
        {"an X session asked for the layer", x_session, WindowWay::layer_shell, WindowWay::x11},
        {"sway", sway, std::nullopt, WindowWay::layer_shell},
        {"sway asked for XWayland", sway, WindowWay::xwayland, WindowWay::xwayland},
        {"sway asked for native", sway, WindowWay::wayland, WindowWay::wayland},
        {"GNOME", gnome, std::nullopt, WindowWay::xwayland},
        {"GNOME asked for the layer it lacks", gnome, WindowWay::layer_shell, WindowWay::xwayland},
        {"no XWayland", no_xwayland, std::nullopt, WindowWay::wayland},
        {"no XWayland asked for it", no_xwayland, WindowWay::xwayland, WindowWay::wayland},
        {"QT_QPA_PLATFORM=xcb keeps the layer", sway_xcb, std::nullopt, WindowWay::layer_shell},
        {"QT_QPA_PLATFORM=xcb asked for XWayland", sway_xcb, WindowWay::xwayland, WindowWay::xwayland},
        {"QT_QPA_PLATFORM=wayland wins", sway_wayland, WindowWay::layer_shell, WindowWay::wayland},
        {"another platform: left to Qt", offscreen, WindowWay::layer_shell, WindowWay::x11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choose_window_way(c.asked, c.session), c.want);
    }
}

// Each way's name must read back as the same way, so a name changed on one side only is found
// here.
TEST(WindowWay, NamesGoBothWays) {
    for (WindowWay way : {WindowWay::x11, WindowWay::layer_shell, WindowWay::xwayland, WindowWay::wayland})
        EXPECT_EQ(window_way_named(window_way_name(way)), way);
    // No name is not a way but the lack of a wish.
    EXPECT_EQ(window_way_named(""), std::nullopt);
    // Names are matched with their case.
    EXPECT_EQ(window_way_named("Layer-Shell"), std::nullopt);
}

}  // namespace
}  // namespace hinatama
