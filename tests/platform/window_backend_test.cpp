// Which backend the window is made on, from what the session offers and
// what the user asked.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/window_backend.h"

namespace hinatama {
namespace {

// With nothing asked, the rows expect the layer shell first, then XWayland, then native Wayland. A
// request the session cannot meet gives the same result as no request: GNOME asked for the layer
// still ends on xwayland.
TEST(WindowBackend, TheBestTheSessionGivesUnlessTheUserAsks) {
    // Filled by position, and three of the four fields are flags, so two swapped flags would still
    // compile and quietly describe another session.
    const Session x_session{false, true, "", false};
    const Session sway{true, true, "", true};               // layer shell and XWayland
    const Session gnome{true, true, "", false};             // XWayland, no layer shell
    // The last flag offers the layer here too, yet both rows for this session expect wayland: the
    // layer is not picked without XWayland.
    const Session no_xwayland{true, false, "", true};       // a compositor without XWayland
    const Session sway_xcb{true, true, "xcb", true};        // the user keeps Qt on X
    // Differs from sway only in the text, so that alone makes its row expect wayland although the
    // layer is asked for and on offer.
    const Session sway_wayland{true, true, "wayland", true};
    const Session offscreen{false, false, "offscreen", false};
    struct Case {
        const char* what;
        Session session;
        // nullopt is no request at all, kept apart from asking for any one backend.
        std::optional<WindowBackend> asked;
        WindowBackend want;
    };
    const std::vector<Case> cases = {
        {"an X session", x_session, std::nullopt, WindowBackend::x11},
        {"an X session asked for the layer", x_session, WindowBackend::layer_shell, WindowBackend::x11},
        {"sway", sway, std::nullopt, WindowBackend::layer_shell},
        {"sway asked for XWayland", sway, WindowBackend::xwayland, WindowBackend::xwayland},
        {"sway asked for native", sway, WindowBackend::wayland, WindowBackend::wayland},
        {"GNOME", gnome, std::nullopt, WindowBackend::xwayland},
        {"GNOME asked for the layer it lacks", gnome, WindowBackend::layer_shell, WindowBackend::xwayland},
        {"no XWayland", no_xwayland, std::nullopt, WindowBackend::wayland},
        {"no XWayland asked for it", no_xwayland, WindowBackend::xwayland, WindowBackend::wayland},
        {"QT_QPA_PLATFORM=xcb keeps the layer", sway_xcb, std::nullopt, WindowBackend::layer_shell},
        {"QT_QPA_PLATFORM=xcb asked for XWayland", sway_xcb, WindowBackend::xwayland, WindowBackend::xwayland},
        {"QT_QPA_PLATFORM=wayland wins", sway_wayland, WindowBackend::layer_shell, WindowBackend::wayland},
        {"another platform: left to Qt", offscreen, WindowBackend::layer_shell, WindowBackend::x11},
    };
    for (const Case& c : cases) {
        // All rows fail on the same line below, so the trace is what names the row.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choose_window_backend(c.asked, c.session), c.want);
    }
}

TEST(WindowBackend, NamesGoBothWays) {
    // Two backends sharing a name would fail here, as one name reads back as one backend. The list
    // is written by hand: a new backend is untested until added.
    for (WindowBackend backend :
         {WindowBackend::x11, WindowBackend::layer_shell, WindowBackend::xwayland, WindowBackend::wayland})
        EXPECT_EQ(window_backend_named(window_backend_name(backend)), backend);
    EXPECT_EQ(window_backend_named(""), std::nullopt);
    // Names are matched with their case, and a miss is nullopt, not some default backend.
    EXPECT_EQ(window_backend_named("Layer-Shell"), std::nullopt);
}

}  // namespace
}  // namespace hinatama
