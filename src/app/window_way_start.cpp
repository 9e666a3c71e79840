/*
 * Settles how the window sits on the desktop before Qt starts. The constructor reads the session
 * from the environment, has a way chosen from it, and exports QT_QPA_PLATFORM for Qt to pick up. A
 * connection opened to test for layer shell is kept only if that way wins, and surfaces() later
 * starts it and hands it out.
 */
#include "app/window_way_start.h"

#include <cstdlib>
#include <ostream>
#include <string>

#ifdef HINATAMA_HAVE_LAYER_SHELL
#include "platform/wayland/layer_shell.h"
#endif

#include "runtime/wording.h"

namespace hinatama {

namespace {

// A variable that is set but empty counts as absent.
bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

WindowWayStart::WindowWayStart(std::optional<WindowWay> asked, std::ostream& err) {
    Session session;
    session.wayland = set("WAYLAND_DISPLAY");
    session.x = set("DISPLAY");
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) session.qpa = qpa;
#ifdef HINATAMA_HAVE_LAYER_SHELL
    // Only where it could be used: a connection costs a round trip.
    const bool may_layer = session.wayland && session.x &&
                           (!asked || *asked == WindowWay::layer_shell) &&
                           (session.qpa.empty() || session.qpa.rfind("xcb", 0) == 0);
    if (may_layer) layer_ = wayland::LayerShell::connect();
    session.layer_shell = layer_ != nullptr;
#endif
    way_ = choose_window_way(asked, session);
    // From here on a non-null layer_ means the way is layer_shell, which surfaces() relies on.
    if (way_ != WindowWay::layer_shell) layer_.reset();
    if (asked && *asked != way_)
        err << say(err, QT_TRANSLATE_NOOP("hinatama", "hinatama: --window %1 cannot be had here; the window is %2\n"),
                   {window_way_name(*asked), window_way_name(way_)});
    // Qt's platform for the way; the user's own QT_QPA_PLATFORM stays.
    if (session.qpa.empty()) {
        // Overwriting is needed because the variable may exist with an empty value.
        if (way_ == WindowWay::layer_shell || way_ == WindowWay::xwayland) setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (way_ == WindowWay::wayland) setenv("QT_QPA_PLATFORM", "wayland", 1);
    }
}

WindowWayStart::~WindowWayStart() = default;

DesktopSurfaces* WindowWayStart::surfaces() {
#ifdef HINATAMA_HAVE_LAYER_SHELL
    // The caller gets a borrowed pointer; this object keeps ownership and must outlive its use.
    if (layer_) {
        layer_->start();
        return layer_.get();
    }
#endif
    return nullptr;
}

}  // namespace hinatama
