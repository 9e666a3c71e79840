/*
 * Settles which display system the window uses by reading the environment, opening a layer-shell
 * connection if one could serve, and passing both to choose_window_backend. The constructor must
 * run before Qt's application exists, since it hands over the choice through QT_QPA_PLATFORM.
 * surfaces() comes later and relies on the connection the constructor kept.
 */
#include "app/window_backend_start.h"

#include <cstdlib>
#include <ostream>
#include <string>

#ifdef HINATAMA_HAVE_LAYER_SHELL
#include "platform/wayland/layer_shell.h"
#endif

#include "runtime/wording.h"

namespace hinatama {

namespace {

// A variable set to the empty string counts as unset.
bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

WindowBackendStart::WindowBackendStart(std::optional<WindowBackend> asked, std::ostream& err) {
    Session session;
    session.wayland = set("WAYLAND_DISPLAY");
    session.x = set("DISPLAY");
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) session.qpa = qpa;
#ifdef HINATAMA_HAVE_LAYER_SHELL
    // Only where it could be used: a connection costs a round trip.
    const bool may_layer = session.wayland && session.x &&
                           (!asked || *asked == WindowBackend::layer_shell) &&
                           (session.qpa.empty() || session.qpa.rfind("xcb", 0) == 0);
    // The platform test matches a prefix, so "xcb:..." also qualifies. A null result only marks
    // layer shell as unavailable to the choice below.
    if (may_layer) layer_ = wayland::LayerShell::connect();
    session.layer_shell = layer_ != nullptr;
#endif
    backend_ = choose_window_backend(asked, session);
    // surfaces() takes a non-null layer_ to mean layer shell was chosen, so an unused connection
    // must go.
    if (backend_ != WindowBackend::layer_shell) layer_.reset();
    if (asked && *asked != backend_)
        err << say(err, QT_TRANSLATE_NOOP("hinatama", "hinatama: --window %1 cannot be had here; the window is %2\n"),
                   {window_backend_name(*asked), window_backend_name(backend_)});
    // Qt's platform for the backend; the user's own QT_QPA_PLATFORM stays.
    if (session.qpa.empty()) {
        if (backend_ == WindowBackend::layer_shell || backend_ == WindowBackend::xwayland)
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (backend_ == WindowBackend::wayland) setenv("QT_QPA_PLATFORM", "wayland", 1);
    }
}

WindowBackendStart::~WindowBackendStart() = default;

// The caller borrows the pointer, which lives no longer than this object. With a layer, each call
// also calls start().
DesktopSurfaces* WindowBackendStart::surfaces() {
#ifdef HINATAMA_HAVE_LAYER_SHELL
    if (layer_) {
        layer_->start();
        return layer_.get();
    }
#endif
    return nullptr;
}

}  // namespace hinatama
