/*
 * Shows a widget's frames as a layer-shell surface on the bottom layer of a Wayland desktop, and
 * hands the pointer back to the widget as Qt events. A Connection of its own collects the globals
 * and outputs the registry announces; each Surface places its latest frame on one output and
 * commits it through shared memory. connect() probes for what is needed and gives null without it,
 * and start() then ties the socket to Qt's event loop. A new layer surface gets its pixels only
 * after the compositor's configure. A change of outputs makes the surfaces place or draw
 * themselves again.
 */
#include "platform/wayland/layer_shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "platform/layer_place.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace hinatama::wayland {

class Surface;

struct Connection;

// One monitor as the compositor describes it. Its address is the listeners' data, so it is held by
// pointer and stays put when the list of outputs grows.
struct Output {
    Connection* c = nullptr;  // the listeners' way back
    uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    int x = 0, y = 0;            // wl_output geometry: the layout place where xdg-output is missing
    int mode_w = 0, mode_h = 0;  // the current mode, device pixels
    int scale = 1;
    // Set by xdg-output's logical size; until then layout() works from the mode.
    bool have_logical = false;
    LayoutRect logical;
    // The output's rectangle in logical units. Without xdg-output a mode of 3840 by 2160 at scale
    // 2 counts as 1920 by 1080; before any mode has arrived the size is zero.
    LayoutRect layout() const {
        if (have_logical) return logical;
        const int s = std::max(scale, 1);
        return LayoutRect{x, y, mode_w / s, mode_h / s};
    }
};

// The globals stay null until the registry announces them, and the destructor copes with a
// connection that got only some of them.
struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
    zxdg_output_manager_v1* xdg_outputs = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    std::vector<Surface*> surfaces;  // not owned: each removes itself
    // Frames the compositor still reads; destroyed when it lets them go,
    // or with the connection.
    std::vector<wl_buffer*> buffers;
    Surface* pointer_on = nullptr;
    // Never cleared once set: frames are no longer committed and the socket is no longer read.
    bool lost = false;

    ~Connection();
    void flush() {
        // EAGAIN only means that the socket is full for now; the requests stay queued for a later
        // flush, so the connection does not count as lost.
        if (display && !lost && wl_display_flush(display) < 0 && errno != EAGAIN) lost = true;
    }
    // Keeps the order of outputs, because the indexes that output_at and layer_place return are
    // used on outputs itself.
    std::vector<LayoutRect> layouts() const {
        std::vector<LayoutRect> all;
        for (const auto& o : outputs) all.push_back(o->layout());
        return all;
    }
    void outputs_changed();
    void add_xdg_output(Output& o);
};

// --- the surface ------------------------------------------------------------

class Surface final : public DesktopSurface {
public:
    // Enters itself in the connection's list, through which output changes and pointer events find
    // it. The connection and the window are held by reference and must outlive the surface.
    Surface(Connection& c, QWidget& window, std::function<void()> redraw)
        : c_(c), window_(window), redraw_(std::move(redraw)) {
        c_.surfaces.push_back(this);
    }
    // Leaves the connection's list first, so that no listener finds a dying surface. The flush
    // sends the destruction at once instead of with the next request.
    ~Surface() override {
        if (c_.pointer_on == this) c_.pointer_on = nullptr;
        c_.surfaces.erase(std::remove(c_.surfaces.begin(), c_.surfaces.end(), this), c_.surfaces.end());
        drop_role();
        c_.flush();
    }

    // The whole-number scale of the output under a layout point, or 1 when the point lies on no
    // output.
    double scale_at(QPoint at) const override {
        const int i = output_at(c_.layouts(), at.x(), at.y());
        return i < 0 ? 1.0 : std::max(1, c_.outputs[static_cast<size_t>(i)]->scale);
    }

    // Frame, place and input area are kept even when nothing can be shown yet, with no output or
    // before the configure; commit_frame() takes them up again when that changes.
    void present(const QImage& frame, QPoint at, const std::vector<QRect>& input) override {
        frame_ = frame;
        at_ = at;
        input_ = input;
        wanted_ = true;
        commit_frame();
    }

    void withdraw() override {
        // Cleared so that a later output change does not bring the surface back.
        wanted_ = false;
        frame_ = QImage();
        drop_role();
        c_.flush();
    }

    // Empty until the compositor has configured the surface. The rectangle is in layout
    // coordinates and is worked out from the margins sent, since the compositor does not report a
    // place.
    std::optional<QRect> placed() const override {
        if (!layer_ || !configured_) return std::nullopt;
        return QRect(placed_at_, size_);
    }

    // The compositor's outputs changed: placed again, drawn again at the
    // new scale.
    void outputs_changed() {
        // With the same output and scale the old frame is still right and only its margins are
        // sent again. On another output the role is dropped and a new frame asked for. If just the
        // scale changed, the surface stays and only the frame is redrawn.
        if (!wanted_) return;
        const Output* now = output_for();
        if (layer_ && now && now->output == output_ && now->scale == static_cast<int>(frame_.devicePixelRatio())) {
            commit_frame();
            return;
        }
        // A layer surface is tied to its output when it is made, so moving to another output takes
        // a new one.
        if (layer_ && (!now || now->output != output_)) drop_role();
        if (redraw_) redraw_();
    }

    wl_surface* surface() const { return surface_; }

    // --- the pointer, as Qt's own events -------------------------------
    void pointer_enter(double x, double y) {
        // Positions arrive relative to the surface in logical units and are used as the window's
        // own. The move after the enter event tells the window where the pointer came in, as no
        // motion need follow.
        pointer_ = QPointF(x, y);
        QEnterEvent enter(pointer_, pointer_, global(pointer_));
        QCoreApplication::sendEvent(&window_, &enter);
        if (!menu_open()) send_mouse(QEvent::MouseMove, Qt::NoButton);
    }
    void pointer_leave() {
        // Forgets held buttons, so that a release which never arrives does not leave one down in
        // later events.
        buttons_ = Qt::NoButton;
        // A press after the pointer was elsewhere (on a menu the last
        // click opened) starts a new click.
        last_button_ = Qt::NoButton;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&window_, &leave);
    }
    void pointer_motion(double x, double y) {
        // Recorded even while a menu is open, because the next press takes its position from here.
        pointer_ = QPointF(x, y);
        if (!menu_open()) send_mouse(QEvent::MouseMove, Qt::NoButton);
    }
    // buttons_ is changed before the event is sent, as Qt expects: a press includes its own
    // button, a release no longer does. Buttons other than left, right and middle are ignored.
    void pointer_button(uint32_t time, uint32_t code, bool pressed) {
        const Qt::MouseButton button = code == BTN_LEFT     ? Qt::LeftButton
                                       : code == BTN_RIGHT  ? Qt::RightButton
                                       : code == BTN_MIDDLE ? Qt::MiddleButton
                                                            : Qt::NoButton;
        if (button == Qt::NoButton) return;
        if (!pressed) {
            buttons_ &= ~button;
            send_mouse(QEvent::MouseButtonRelease, button);
            return;
        }
        buttons_ |= button;
        // A press outside an open menu closes it, as Qt does where its
        // menu grabs the pointer; here the press comes past the grab,
        // which is XWayland's alone. The press then goes on, as Qt
        // replays it on X11.
        for (int guard = 0; guard < 8; ++guard) {
            // Closes nested menus one at a time, the innermost first. The bound of eight keeps a
            // popup that refuses to close from holding the loop forever.
            QWidget* menu = QApplication::activePopupWidget();
            if (!menu) break;
            menu->close();
        }
        // A second press of the same button, soon and near, is a double
        // click, as Qt would make it from its own window's events.
        const QStyleHints* hints = QGuiApplication::styleHints();
        const int near = hints ? hints->mouseDoubleClickDistance() : 5;
        // The unsigned difference stays right when the millisecond clock wraps: from 4294967290 to
        // 100 is 106. The interval itself is already too long, while the distance limit is still
        // near enough, measured on each axis.
        const bool twice = button == last_button_ && time - last_press_ms_ < static_cast<uint32_t>(hints ? hints->mouseDoubleClickInterval() : 400) &&
                           std::abs(pointer_.x() - last_press_.x()) <= near &&
                           std::abs(pointer_.y() - last_press_.y()) <= near;
        // Forgotten after a double click, so three quick presses give press, double click, press
        // and not two double clicks.
        last_button_ = twice ? Qt::NoButton : button;
        last_press_ms_ = time;
        last_press_ = pointer_;
        send_mouse(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, button);
    }

    // The size the compositor suggests is not used; the frame decides. The serial must be
    // acknowledged before the commit that brings the first buffer, so the order of these lines
    // matters.
    void configure(uint32_t serial, uint32_t, uint32_t) {
        zwlr_layer_surface_v1_ack_configure(layer_, serial);
        configured_ = true;
        commit_frame();
    }
    void closed() {
        // The compositor took the surface away (its output went): made
        // again on another output with the next frame.
        drop_role();
        // Put off to the event loop, so that the new surface is not made inside the old one's
        // listener; with the window as context, the call is dropped if the window goes first.
        if (wanted_ && redraw_) QTimer::singleShot(0, &window_, redraw_);
    }

private:
    QPointF global(QPointF local) const { return QPointF(placed_at_) + local; }

    // While one of the calendar's menus is open the pointer's moves are the
    // menu's, as its grab makes them on X11: no holiday is named beside it.
    static bool menu_open() { return QApplication::activePopupWidget() != nullptr; }

    // The event is delivered before this returns, so the window's handlers run inside the Wayland
    // listener. No modifiers are known, as the surface takes no keyboard input.
    void send_mouse(QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent event(type, pointer_, global(pointer_), button, buttons_, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &event);
    }

    // The output the present frame belongs on, or null when there is none. The pointer holds only
    // until the output list changes.
    const Output* output_for() const {
        const QSize size = frame_.deviceIndependentSize().toSize();
        const std::optional<OutputPlace> place =
            layer_place(c_.layouts(), at_.x(), at_.y(), size.width(), size.height());
        return place ? c_.outputs[static_cast<size_t>(place->output)].get() : nullptr;
    }

    // The role object has to go before its wl_surface. The frame and wanted_ are left alone, so
    // the next commit_frame() can build a new surface, which must wait for a configure of its own.
    void drop_role() {
        if (layer_) zwlr_layer_surface_v1_destroy(layer_);
        if (surface_) wl_surface_destroy(surface_);
        layer_ = nullptr;
        surface_ = nullptr;
        output_ = nullptr;
        configured_ = false;
        if (c_.pointer_on == this) c_.pointer_on = nullptr;
    }

    // Sends the stored frame, and makes the layer surface if there is none. A new surface passes
    // through here twice: first to announce its size and place without pixels, then from
    // configure() with the buffer.
    void commit_frame() {
        if (!wanted_ || frame_.isNull() || c_.lost) return;
        // Logical size: a frame of 400 by 300 pixels with ratio 2 takes up 200 by 150.
        const QSize size = frame_.deviceIndependentSize().toSize();
        const std::optional<OutputPlace> place =
            layer_place(c_.layouts(), at_.x(), at_.y(), size.width(), size.height());
        if (!place) return;  // no output: shown again when one comes
        const Output& output = *c_.outputs[static_cast<size_t>(place->output)];
        if (layer_ && output_ != output.output) drop_role();
        if (!layer_) {
            surface_ = wl_compositor_create_surface(c_.compositor);
            layer_ = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, surface_, output.output,
                                                           ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM, "hinatama");
            output_ = output.output;
            // Static because libwayland keeps the pointer to the listener and does not copy it.
            static const zwlr_layer_surface_v1_listener listener = {
                [](void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t w, uint32_t h) {
                    static_cast<Surface*>(data)->configure(serial, w, h);
                },
                [](void* data, zwlr_layer_surface_v1*) { static_cast<Surface*>(data)->closed(); },
            };
            zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
            // Anchored to the top left corner, the top and left margins act as coordinates within
            // the output.
            zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
            // Margins from the output's own corner, not from a panel's
            // reserved edge: the settings' place is a place of the layout.
            zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
            zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        }
        // Size and margins are pending state that takes effect with the next commit, so they are
        // set before either commit below.
        zwlr_layer_surface_v1_set_size(layer_, static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height()));
        zwlr_layer_surface_v1_set_margin(layer_, place->margin_top, 0, 0, place->margin_left);
        const LayoutRect r = output.layout();
        // On an output whose layout starts at x 1920, a left margin of 30 gives 1950.
        placed_at_ = QPoint(r.x + place->margin_left, r.y + place->margin_top);
        size_ = size;
        if (!configured_) {
            // The first commit carries no buffer; the frame follows the
            // compositor's configure.
            wl_surface_commit(surface_);
            c_.flush();
            return;
        }
        // Outside these rectangles the pointer goes to whatever lies below; with an empty list the
        // whole surface lets it through. The compositor copies the region, so it can be destroyed
        // straight after.
        wl_region* region = wl_compositor_create_region(c_.compositor);
        for (const QRect& rect : input_) wl_region_add(region, rect.x(), rect.y(), rect.width(), rect.height());
        wl_surface_set_input_region(surface_, region);
        wl_region_destroy(region);
        const int scale = std::max(1, static_cast<int>(std::lround(frame_.devicePixelRatio())));
        // If no buffer can be made, the commit below still applies the new place and input area,
        // and the surface keeps its last contents.
        if (wl_buffer* buffer = make_buffer(frame_)) {
            wl_surface_set_buffer_scale(surface_, scale);
            wl_surface_attach(surface_, buffer, 0, 0);
            // Damage is counted in logical units, hence size and not the buffer's pixels.
            wl_surface_damage(surface_, 0, 0, size.width(), size.height());
        }
        wl_surface_commit(surface_);
        c_.flush();
    }

    // The frame in shared memory; the buffer frees itself once the
    // compositor lets it go.
    wl_buffer* make_buffer(const QImage& image) {
        // Each frame gets memory of its own, since the compositor may still be reading the
        // previous one. The result is null for an empty image or when the memory cannot be had.
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int w = pixels.width();
        const int h = pixels.height();
        // Four bytes to a pixel: 400 by 300 makes a stride of 1600 and 480000 bytes.
        const int stride = w * 4;
        const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(h);
        if (w <= 0 || h <= 0) return nullptr;
        const int fd = memfd_create("hinatama-frame", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
            close(fd);
            return nullptr;
        }
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<char*>(memory) + static_cast<size_t>(y) * stride, pixels.constScanLine(y),
                        static_cast<size_t>(stride));
        // The file descriptor keeps the memory alive without this mapping, which only served the
        // copying.
        munmap(memory, bytes);
        wl_shm_pool* pool = wl_shm_create_pool(c_.shm, fd, static_cast<int32_t>(bytes));
        // libwayland has duplicated the descriptor for sending, so this one can be closed.
        close(fd);
        // Premultiplied 32-bit words, alpha on top: what wl_shm calls ARGB8888.
        wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_ARGB8888);
        // The buffer keeps the pool's memory in use, so the pool object is not needed any longer.
        wl_shm_pool_destroy(pool);
        static const wl_buffer_listener release = {[](void* data, wl_buffer* b) {
            auto& buffers = static_cast<Connection*>(data)->buffers;
            buffers.erase(std::remove(buffers.begin(), buffers.end(), b), buffers.end());
            wl_buffer_destroy(b);
        }};
        // The connection is the listener's data, not this surface, because a buffer may be
        // released after its surface has gone.
        wl_buffer_add_listener(buffer, &release, &c_);
        c_.buffers.push_back(buffer);
        return buffer;
    }

    Connection& c_;
    QWidget& window_;
    // Asks the owner for a new frame; may be empty.
    std::function<void()> redraw_;
    QImage frame_;
    QPoint at_;
    // In the surface's own logical coordinates.
    std::vector<QRect> input_;
    // True from present() to withdraw(), also while no surface exists; this is what lets a lost
    // one be made again.
    bool wanted_ = false;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    // The output the layer surface was made for, kept for comparison and not owned.
    wl_output* output_ = nullptr;
    bool configured_ = false;
    QPoint placed_at_;
    QSize size_;
    QPointF pointer_;
    Qt::MouseButtons buttons_ = Qt::NoButton;
    Qt::MouseButton last_button_ = Qt::NoButton;
    uint32_t last_press_ms_ = 0;
    QPointF last_press_;
};

void Connection::outputs_changed() {
    // Goes over a copy, so that a surface added during a redraw does not invalidate the loop.
    for (Surface* s : std::vector<Surface*>(surfaces)) s->outputs_changed();
}

// The objects go before the display they belong to. The flush sends the last destroy requests, as
// disconnecting does not do so by itself.
Connection::~Connection() {
    if (!display) return;
    for (wl_buffer* b : buffers) wl_buffer_destroy(b);
    if (pointer) wl_pointer_destroy(pointer);
    if (seat) wl_seat_destroy(seat);
    for (auto& o : outputs) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        if (o->output) wl_output_destroy(o->output);
    }
    if (xdg_outputs) zxdg_output_manager_v1_destroy(xdg_outputs);
    if (layer_shell) zwlr_layer_shell_v1_destroy(layer_shell);
    if (shm) wl_shm_destroy(shm);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry) wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_display_disconnect(display);
}

// --- the compositor's globals ----------------------------------------------

namespace {

// The event's surface is null when it was destroyed here while the event was on its way. The test
// of s keeps that null from matching a Surface that has no wl_surface at the moment.
Surface* surface_of(Connection& c, wl_surface* s) {
    for (Surface* mine : c.surfaces)
        if (s && mine->surface() == s) return mine;
    return nullptr;
}

// An event that arrives needs a handler, even an empty one, since libwayland aborts on a null
// entry. axis_value120 can be null because the seat is bound at version 5 at most and that event
// belongs to a later one.
const wl_pointer_listener pointer_listener = {
    .enter =
        [](void* data, wl_pointer*, uint32_t, wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
            auto& c = *static_cast<Connection*>(data);
            c.pointer_on = surface_of(c, s);
            if (c.pointer_on) c.pointer_on->pointer_enter(wl_fixed_to_double(x), wl_fixed_to_double(y));
        },
    .leave =
        [](void* data, wl_pointer*, uint32_t, wl_surface*) {
            auto& c = *static_cast<Connection*>(data);
            Surface* was = c.pointer_on;
            // Cleared before the window hears of it, so that its handlers already find the pointer
            // gone.
            c.pointer_on = nullptr;
            if (was) was->pointer_leave();
        },
    .motion =
        [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
            auto& c = *static_cast<Connection*>(data);
            if (c.pointer_on) c.pointer_on->pointer_motion(wl_fixed_to_double(x), wl_fixed_to_double(y));
        },
    .button =
        [](void* data, wl_pointer*, uint32_t, uint32_t time, uint32_t button, uint32_t state) {
            auto& c = *static_cast<Connection*>(data);
            if (c.pointer_on) c.pointer_on->pointer_button(time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
        },
    .axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_value120 = nullptr,
};

// Capabilities are sent again whenever a device comes or goes, so the pointer is taken only if
// there is none yet and given up when the seat loses it.
const wl_seat_listener seat_listener = {
    .capabilities =
        [](void* data, wl_seat* seat, uint32_t caps) {
            auto& c = *static_cast<Connection*>(data);
            const bool has = caps & WL_SEAT_CAPABILITY_POINTER;
            if (has && !c.pointer) {
                c.pointer = wl_seat_get_pointer(seat);
                wl_pointer_add_listener(c.pointer, &pointer_listener, &c);
            } else if (!has && c.pointer) {
                wl_pointer_destroy(c.pointer);
                c.pointer = nullptr;
                c.pointer_on = nullptr;
            }
        },
    .name = [](void*, wl_seat*, const char*) {},
};

// The values come one event at a time and are only stored; done closes the batch, and the surfaces
// then react once to the whole change.
const wl_output_listener output_listener = {
    .geometry =
        [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
           int32_t) {
            auto* o = static_cast<Output*>(data);
            o->x = x;
            o->y = y;
        },
    .mode =
        [](void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t) {
            auto* o = static_cast<Output*>(data);
            // An output may list other modes too; only the one in use counts.
            if (flags & WL_OUTPUT_MODE_CURRENT) {
                o->mode_w = w;
                o->mode_h = h;
            }
        },
    .done = [](void* data, wl_output*) { static_cast<Output*>(data)->c->outputs_changed(); },
    .scale = [](void* data, wl_output*, int32_t scale) { static_cast<Output*>(data)->scale = std::max(1, scale); },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

// From version 3 of the protocol the wl_output's done may close the batch in place of this one's;
// either leads to outputs_changed().
const zxdg_output_v1_listener xdg_output_listener = {
    .logical_position =
        [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
            auto* o = static_cast<Output*>(data);
            o->logical.x = x;
            o->logical.y = y;
        },
    .logical_size =
        [](void* data, zxdg_output_v1*, int32_t w, int32_t h) {
            auto* o = static_cast<Output*>(data);
            o->logical.width = w;
            o->logical.height = h;
            o->have_logical = true;
        },
    .done = [](void* data, zxdg_output_v1*) { static_cast<Output*>(data)->c->outputs_changed(); },
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

// Each global is bound at the lower of the offered version and the highest one handled here: a
// seat offered at 7 is bound at 5. A layer shell older than 3 is passed over, which makes
// connect() give null.
const wl_registry_listener registry_listener = {
    .global =
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
            auto& c = *static_cast<Connection*>(data);
            const std::string what = interface;
            if (what == wl_compositor_interface.name) {
                c.compositor = static_cast<wl_compositor*>(
                    wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
            } else if (what == wl_shm_interface.name) {
                c.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
            } else if (what == zwlr_layer_shell_v1_interface.name && version >= 3) {
                c.layer_shell = static_cast<zwlr_layer_shell_v1*>(
                    wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 3));
            } else if (what == zxdg_output_manager_v1_interface.name) {
                c.xdg_outputs = static_cast<zxdg_output_manager_v1*>(
                    wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u)));
                // Globals come in no fixed order. Outputs announced before the manager get their
                // xdg-output here, later ones in the branch for outputs.
                for (auto& o : c.outputs) c.add_xdg_output(*o);
            } else if (what == wl_seat_interface.name && !c.seat) {
                c.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
                wl_seat_add_listener(c.seat, &seat_listener, &c);
            } else if (what == wl_output_interface.name) {
                auto o = std::make_unique<Output>();
                o->name = name;
                o->output =
                    static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
                o->c = &c;
                wl_output_add_listener(o->output, &output_listener, o.get());
                c.add_xdg_output(*o);
                c.outputs.push_back(std::move(o));
            }
        },
    .global_remove =
        [](void* data, wl_registry*, uint32_t name) {
            auto& c = *static_cast<Connection*>(data);
            for (auto it = c.outputs.begin(); it != c.outputs.end(); ++it) {
                if ((*it)->name != name) continue;
                // Out of the list before the surfaces look for a place, so none chooses it again,
                // but destroyed only after they have let go of it.
                std::unique_ptr<Output> gone = std::move(*it);
                c.outputs.erase(it);
                c.outputs_changed();
                if (gone->xdg) zxdg_output_v1_destroy(gone->xdg);
                wl_output_destroy(gone->output);
                // The erase has invalidated the iterator, so the loop must not go on.
                return;
            }
        },
};

}  // namespace

void Connection::add_xdg_output(Output& o) {
    // Called from both orders of announcement; does nothing while the manager is missing or when
    // the output already has one.
    if (!xdg_outputs || o.xdg) return;
    o.xdg = zxdg_output_manager_v1_get_xdg_output(xdg_outputs, o.output);
    zxdg_output_v1_add_listener(o.xdg, &xdg_output_listener, &o);
}

// --- the shell ------------------------------------------------------------

std::unique_ptr<LayerShell> LayerShell::connect() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // Without this test wl_display_connect() would try the default socket name even when the
    // variable is unset.
    if (!name || !*name) return nullptr;
    auto c = std::make_unique<Connection>();
    c->display = wl_display_connect(nullptr);
    if (!c->display) return nullptr;
    c->registry = wl_display_get_registry(c->display);
    wl_registry_add_listener(c->registry, &registry_listener, c.get());
    // The globals, then what each output and the seat say of themselves.
    if (wl_display_roundtrip(c->display) < 0 || wl_display_roundtrip(c->display) < 0) return nullptr;
    // These three are required. The seat and xdg-output are not: without them there is no pointer
    // input, or the layout comes from wl_output.
    if (!c->layer_shell || !c->compositor || !c->shm) return nullptr;
    return std::unique_ptr<LayerShell>(new LayerShell(std::move(c)));
}

LayerShell::LayerShell(std::unique_ptr<Connection> connection) : c_(std::move(connection)) {}

LayerShell::~LayerShell() {
    // Done before the connection member closes the socket, so the notifier never watches a closed
    // descriptor.
    delete notifier_;
}

// Needs the application object, which becomes the notifier's parent. A second call does nothing.
void LayerShell::start() {
    if (notifier_) return;
    notifier_ = new QSocketNotifier(wl_display_get_fd(c_->display), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { read_events(); });
    // Events read before the loop ran (during the probe's round trips).
    wl_display_dispatch_pending(c_->display);
    c_->flush();
}

void LayerShell::read_events() {
    if (c_->lost) return;
    wl_display* d = c_->display;
    // libwayland refuses to prepare a read while events are still queued, so these are dispatched
    // until the queue is empty.
    while (wl_display_prepare_read(d) != 0) {
        if (wl_display_dispatch_pending(d) < 0) return lost();
    }
    // Sent before reading, so the compositor is not left waiting for requests. A failure here sets
    // lost, which is tested after the read.
    c_->flush();
    // The socket is readable: this does not block.
    if (wl_display_read_events(d) < 0 || wl_display_dispatch_pending(d) < 0 || c_->lost) return lost();
    // The handlers may have queued acknowledgements and frames, which would otherwise wait for the
    // next event.
    c_->flush();
}

void LayerShell::lost() {
    c_->lost = true;
    // A dead socket stays readable and would wake the event loop without end.
    if (notifier_) notifier_->setEnabled(false);
    std::fprintf(stderr, "hinatama: the Wayland compositor went away; ending\n");
    QCoreApplication::exit(1);
}

// The surface keeps a reference to this shell's connection, so it must be destroyed before the
// shell.
std::unique_ptr<DesktopSurface> LayerShell::make_surface(QWidget& window, std::function<void()> redraw) {
    return std::make_unique<Surface>(*c_, window, std::move(redraw));
}

}  // namespace hinatama::wayland
