#include "window/calendar_window.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <tuple>
#include <utility>

#include "runtime/numbers.h"
#include "platform/qt/qt_services.h"
#include "runtime/trace.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// What the window may take of the user's time to leave the screen before
// a capture.
constexpr int off_screen_budget_ms = 250;

// How long a burst of wallpaper or screen changes may last before the one
// new backdrop is taken: well within a second, long enough for a wallpaper
// setter's two properties and its repaint of the root window.
constexpr int settle_ms = 120;
// The capture interval counts in minutes.
constexpr int minute_ms = 60000;

// The longest the work after the first frame waits for that frame.
constexpr int after_frame_fallback_ms = 500;

// A see-through window is looked at on the screen this long after its
// first frame: a compositor that shows it black gets an opaque window.
constexpr int see_through_looks_ms[] = {400, 1500};

// A window manager that frames the window does so a moment after the map;
// its frame is looked for then.
constexpr int frame_wait_ms = 150;

constexpr Qt::WindowFlags window_flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                                         Qt::WindowDoesNotAcceptFocus;

// The cells in the order they lie on each other, bottom first: the design
// controls, then the run-time elements in the order they were loaded.
template <class Visit>
void each_cell_bottom_up(const CalendarForm& form, Visit&& visit) {
    constexpr int weekday_headers = 4;  // no panel: hovering them hides the popup
    const std::vector<Cell>* designed[] = {&form.B_label, &form.N_label, &form.A_label, &form.N_week};
    const int designed_panel[] = {panel_before, panel_now, panel_after, weekday_headers};
    for (int k = 0; k < 4; ++k) {
        if (!designed[k]->empty()) visit(designed_panel[k], 0, (*designed[k])[0]);
    }
    const std::vector<Cell>* loaded[] = {&form.N_week, &form.B_label, &form.N_label, &form.A_label};
    const int loaded_panel[] = {weekday_headers, panel_before, panel_now, panel_after};
    for (int k = 0; k < 4; ++k) {
        const std::vector<Cell>& cells = *loaded[k];
        for (size_t i = 1; i < cells.size(); ++i) visit(loaded_panel[k], static_cast<int>(i), cells[i]);
    }
}

// Mouse buttons as the panel procedures number them.
int button_number(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

Qt::Alignment alignment_of(Align align) {
    switch (align) {
        case Align::left: return Qt::AlignLeft;
        case Align::right: return Qt::AlignRight;
        case Align::center: break;
    }
    return Qt::AlignHCenter;
}

}  // namespace

CalendarWindow::CalendarWindow(Program& p, std::optional<WindowKind> chosen)
    : QWidget(nullptr, window_flags), p_(p), x_(p.services.desktop_window), kind_(desktop_kind()), chosen_(chosen) {
    if (chosen) kind_ = *chosen;
    // Unmanaged, the window manager never sees it: the program keeps it at
    // the bottom of the stack itself.
    if (kind_ == WindowKind::unmanaged) setWindowFlags(window_flags | Qt::BypassWindowManagerHint);
    setWindowTitle(QStringLiteral("ﾋﾅﾀﾏ"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // A see-through window needs an alpha channel, which must be chosen
    // before the window exists; without a compositor such a window would
    // show black instead.
    choose_backdrop(p_);
    use_surface();
    mode_ = p_.form.backdrop;
    translucent_ = mode_ == BackdropMode::see_through;
    if (translucent_)
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setAttribute(Qt::WA_OpaquePaintEvent);
    follow_font_scale();

    timer_.setInterval(minute_ms);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!retired_) timer_tick(p_);
    });
    timer_.start();

    settle_.setSingleShot(true);
    settle_.setInterval(settle_ms);
    connect(&settle_, &QTimer::timeout, this, [this] { settle_changes(); });
    // A compositor that starts or stops, a window manager that comes late
    // (an autostart at login) or is replaced, a new wallpaper: told by the
    // server's events, with nothing asked while the desktop stays as it is.
    if (p_.services.desktop && x_ && !surface_) {
        window_manager_ = x_->window_manager();
        DesktopWindow::Notes notes;
        notes.compositor = [this] { check_desktop(); };
        notes.window_manager = [this] { check_desktop(); };
        notes.framed = [this] { follow_frame(); };
        notes.wallpaper = [this] { note_wallpaper_changed(); };
        desktop_ = x_->watch(std::move(notes));
        // Its own connection is opened once the first frame is up; a
        // window that is never painted gets it all the same.
        QTimer::singleShot(after_frame_fallback_ms, this, [this] { start_watch(); });
    }
    if (qGuiApp) {
        for (QScreen* screen : QGuiApplication::screens()) watch_screen(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch_screen(screen);
            note_screens_changed();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { note_screens_changed(); });
    }
}

CalendarWindow::~CalendarWindow() = default;

WindowKind CalendarWindow::desktop_kind() const { return x_ ? x_->kind() : WindowKind::managed; }

void CalendarWindow::watch_screen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { note_screens_changed(); });
    connect(screen, &QScreen::virtualGeometryChanged, this, [this] { note_screens_changed(); });
}

void CalendarWindow::note_wallpaper_changed() {
    if (retired_) return;
    // Started once per burst, not pushed back by each note: a wallpaper
    // that keeps changing still gets captured.
    if (!settle_.isActive()) settle_.start();
}

void CalendarWindow::note_screens_changed() {
    if (retired_) return;
    screens_changed_ = true;
    if (!settle_.isActive()) settle_.start();
}

void CalendarWindow::note_moved() {
    if (retired_ || mode_ == BackdropMode::see_through) return;
    if (!settle_.isActive()) settle_.start();
}

void CalendarWindow::settle_changes() {
    if (retired_) return;
    const bool screens = screens_changed_;
    screens_changed_ = false;
    trace_event(screens ? "screens-changed" : "wallpaper-changed");
    if (screens) {
        follow_screens(p_);
        return;
    }
    // A new wallpaper may allow another mode (a pixmap again after a plain
    // colour), or forbid the one in use.
    if (choose_backdrop(p_)) use_mode(p_.form.backdrop);
    recapture_backdrop(p_);
}

void CalendarWindow::check_desktop() {
    if (retired_ || surface_) return;
    if (choose_backdrop(p_)) use_mode(p_.form.backdrop);
    // A window manager that came late or replaced another may want the
    // window of the other kind: made anew, with or without its hints.
    const WindowKind kind = chosen_.value_or(desktop_kind());
    if (kind != kind_) {
        trace_event(kind == WindowKind::managed ? "kind-managed" : "kind-unmanaged");
        kind_ = kind;
        const bool shown = isVisible();
        hide();
        if (desktop_) desktop_->keep_at_bottom(0);
        destroy(true, true);
        setWindowFlags(kind_ == WindowKind::unmanaged ? window_flags | Qt::BypassWindowManagerHint : window_flags);
        apply_geometry();
        paint_backdrop(p_);
        if (shown && wanted_on_screen_) show_window();
        window_manager_ = x_ ? x_->window_manager() : 0;
        return;
    }
    // Unmanaged, nothing of the window is the manager's to lose.
    if (kind_ == WindowKind::unmanaged) return;
    if (wanted_on_screen_ && internalWinId() && x_) {
        x_->states_after_map(internalWinId(), kind_);
        // Set anew, the shape reaches the frame with the next note of it.
        if (!x_->frame_shape_follows(internalWinId())) update_input_shape();
    }
    const unsigned long manager = x_ ? x_->window_manager() : 0;
    const bool new_manager = manager != window_manager_ && manager != 0;
    window_manager_ = manager;
    // A window manager that came up just as the window was mapped may
    // leave it unmapped and unmanaged; one that replaced another manages
    // the window afresh, having let go of the old one's states. Either
    // way: mapped again, with its hints, for the new manager.
    if (wanted_on_screen_ && isVisible() && internalWinId() && new_manager) {
        trace_event("map-again");
        hide();
        show_window();
    }
}

void CalendarWindow::follow_frame() {
    if (retired_ || !internalWinId() || !wanted_on_screen_ || !x_) return;
    x_->states_after_map(internalWinId(), kind_);
    if (!x_->frame_shape_follows(internalWinId())) {
        // Set anew; a manager that does not carry it to its frame itself
        // (Enlightenment) gets it on the frame from the program.
        shape_frame_ = true;
        update_input_shape();
    }
}

void CalendarWindow::use_mode(BackdropMode mode) {
    trace_event(mode == BackdropMode::see_through ? "mode-see-through"
                : mode == BackdropMode::wallpaper ? "mode-wallpaper"
                                                  : "mode-grab");
    const bool translucent = mode == BackdropMode::see_through;
    const bool shown = isVisible();
    // The one new backdrop is taken with the window off the screen only
    // where it is a grab.
    if (translucent != translucent_) {
        // The window's visual is chosen when it is made: a new native
        // window, with or without an alpha channel, made at the next show.
        translucent_ = translucent;
        hide();
        destroy(true, true);
        setAttribute(Qt::WA_TranslucentBackground, translucent);
        setAttribute(Qt::WA_NoSystemBackground, translucent);
        setAttribute(Qt::WA_OpaquePaintEvent, !translucent);
        apply_geometry();
        mode_ = mode;
        p_.capture_count = 0;
        paint_backdrop(p_);
        if (shown) show_window();
        if (translucent_) look_at_see_through();
        return;
    }
    mode_ = mode;
    recapture_backdrop(p_);
}

void CalendarWindow::follow_font_scale() {
    // Points follow the same dots per inch as the twips, which may differ
    // from the one Qt draws fonts at (a scale asked of Qt on top of the
    // desktop's own).
    const double logical_dpi = screen() ? screen()->logicalDotsPerInchY() : 0;
    const double scale = logical_dpi > 0 ? (1440.0 / twip_scale().per_pixel_y) / logical_dpi : 1.0;
    if (scale == p_.form.font_scale) return;
    // Fonts made at the old scale are made again as the cells ask for them.
    p_.form.font_scale = scale;
    p_.form.fonts.clear();
}

TwipScale CalendarWindow::twip_scale() const {
    return p_.services.screen ? p_.services.screen->twip_scale() : TwipScale{};
}

// --- FormWindow -----------------------------------------------------------

void CalendarWindow::hide_window() {
    // The holiday popup often lies over the window; it would end up in the
    // window's own background. The pointer's next move decides it again.
    hover_off(p_);
    trace_event("hide");
    wanted_on_screen_ = false;
    if (surface_) return surface_->withdraw();
    if (desktop_) desktop_->keep_at_bottom(0);
    const bool was_on_screen = isVisible();
    hide();
    if (was_on_screen && internalWinId() && x_) x_->wait_until_off_screen(internalWinId(), off_screen_budget_ms);
}

void CalendarWindow::show_window() {
    if (retired_) return;
    wanted_on_screen_ = true;
    if (surface_) {
        queue_present();
        note_shown();
        return;
    }
    if (isVisible()) {
        update();
        update_input_shape();
        return;
    }
    if (x_) x_->hints_before_map(winId());
    if (!shown_once_ && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Until the first frame the pointer over the window is a blank one
        // of its own: the toolkit's arrow is found in the cursor theme
        // (resource files, theme folders, round trips to the server) as the
        // window is shown, which would hold the map back. The arrow comes
        // once the frame is up.
        QBitmap none(1, 1);
        none.fill(Qt::color0);
        setCursor(QCursor(none, none, 0, 0));
        after_first_frame([this] { unsetCursor(); });
    }
    // Set before the map as well: a compositing manager that keeps its own
    // record of where a window takes the pointer (Enlightenment) reads it
    // as the window comes, and may not follow later changes.
    update_input_shape();
    show();
    update_input_shape();
    // Mapped again, a managed window comes back on top of the others unless
    // the window manager keeps it below; without one nothing would.
    if (kind_ == WindowKind::managed && mode_ == BackdropMode::grab) lower();
    if (desktop_) desktop_->watch_frame(kind_ == WindowKind::managed ? winId() : 0);
    QTimer::singleShot(frame_wait_ms, this, [this] { follow_frame(); });
    trace_event("show");
    note_shown();
}

void CalendarWindow::when_first_shown(std::function<void()> work) {
    first_shown_ = std::move(work);
    if (shown_once_) note_shown();
}

void CalendarWindow::note_shown() {
    shown_once_ = true;
    if (first_shown_) std::exchange(first_shown_, nullptr)();
}

std::optional<QRect> CalendarWindow::placed_px() const {
    if (surface_) return surface_->placed();
    // Qt follows the window's real place from the server's notes; before
    // the window exists, the place asked for is all there is.
    if (!testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    // The server's word first: Qt's record of the place lags behind a
    // window manager taking the window into its frame.
    if (internalWinId() && x_) {
        if (const std::optional<QPoint> at = x_->root_position(internalWinId())) {
            const qreal ratio = devicePixelRatioF();
            return QRect(QPoint(qRound(at->x() / ratio), qRound(at->y() / ratio)), size());
        }
    }
    return geometry();
}

void CalendarWindow::repaint_window() {
    if (retired_) return;
    if (surface_) return queue_present();
    update();
    update_input_shape();
}

void CalendarWindow::apply_geometry() {
    follow_font_scale();
    const TwipScale tw = twip_scale();
    const QRect r = shown_rect_px(p_.form, tw);
    // A fixed size also tells window managers that the user cannot resize it.
    setFixedSize(r.size());
    // The picture was for the old place; whoever moves the window here
    // takes the new one (start-up and a change of screens do).
    backdrop_at_.reset();
    move(r.topLeft());
    if (surface_) queue_present();
#ifdef HINATAMA_TRACE
    if (!p_.form.N_label.empty()) {
        const QPointF title = cell_rect(p_.form.N_label[0]).center();
        const std::string where = "now-title " + std::to_string(static_cast<int>(title.x())) + " " +
                                  std::to_string(static_cast<int>(title.y()));
        trace_event(where.c_str());
    }
#endif
}

void CalendarWindow::set_backdrop(const QImage& picture) {
    backdrop_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    backdrop_at_ = placed_px().value_or(geometry()).topLeft();
#ifdef HINATAMA_TRACE
    const std::string where = "backdrop-at " + std::to_string(backdrop_at_->x()) + " " + std::to_string(backdrop_at_->y());
    trace_event(where.c_str());
#endif
    update();
    if (surface_) queue_present();
}

void CalendarWindow::set_backdrop_for(const QImage& picture, QPoint place_px) {
    set_backdrop(picture);
    // A wallpaper that no longer shows turned the procedures to a screen
    // grab: the window follows (lowered again after each show).
    if (mode_ == BackdropMode::wallpaper && p_.form.backdrop == BackdropMode::grab) mode_ = BackdropMode::grab;
    // Read for that place, wherever the window is by now: a move from
    // there takes a new picture.
    backdrop_at_ = place_px;
    // Elsewhere than Qt holds it: a window manager is still carrying out a
    // move asked just before (the screens shrank), and Qt, which has the
    // new place already, tells of no move when it is done. Looked at again
    // once the manager has had a moment.
    if (place_px == geometry().topLeft()) return;
    QTimer::singleShot(settle_ms, this, [this] {
        if (retired_ || !isVisible() || !backdrop_at_) return;
        const std::optional<QRect> placed = placed_px();
        if (placed && placed->topLeft() != *backdrop_at_) note_moved();
    });
}

void CalendarWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Put at the bottom before it is mapped, so that it never shows on top
    // for a moment; kept there from now on. Qt raises a tool window as it
    // shows it, just before this event, and maps it just after.
    if (!event->spontaneous() && desktop_ && kind_ == WindowKind::unmanaged && !surface_)
        desktop_->keep_at_bottom(winId());
}

void CalendarWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!isVisible() || !backdrop_at_) return;
    // Only a move to another place than the backdrop's, once the window is
    // on the screen, needs a new picture from its new place.
    const QPoint at = placed_px().value_or(geometry()).topLeft();
#ifdef HINATAMA_TRACE
    const std::string where = "move-to " + std::to_string(at.x()) + " " + std::to_string(at.y());
    trace_event(where.c_str());
#endif
    if (*backdrop_at_ != at) {
        trace_event("moved");
        note_moved();
    }
}

void CalendarWindow::update_input_shape() {
    if (!internalWinId() || !x_) return;
    // The visible cells with text: elsewhere the desktop below takes the
    // clicks and the pointer.
    const qreal ratio = devicePixelRatioF();
    std::vector<QRect> rects;
    each_cell_bottom_up(p_.form, [&](int, int, const Cell& cell) {
        if (!cell.visible || cell.caption.empty()) return;
        const QRectF r = cell_rect(cell);
        rects.push_back(QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
                            .toAlignedRect()
                            .intersected(QRect(QPoint(0, 0), size() * ratio)));
    });
    x_->set_input_shape(internalWinId(), rects, shape_frame_ && kind_ == WindowKind::managed);
}

void CalendarWindow::retire() {
    retired_ = true;
    timer_.stop();
    settle_.stop();
    desktop_.reset();
    surface_.reset();
    hide();
}

void CalendarWindow::dispose() {
    retire();
    if (handling_ == 0)
        deleteLater();
    else
        dispose_when_idle_ = true;
}

bool CalendarWindow::event(QEvent* event) {
    // The deletion itself: nothing of this window is left afterwards.
    if (event->type() == QEvent::DeferredDelete) return QWidget::event(event);
    ++handling_;
    const bool handled = QWidget::event(event);
    --handling_;
    // Deleted only once no handler of this window is running, so that a
    // rebuild from inside one of them (a dialog's save, reached through a
    // menu opened by a click here) never pulls the window from under it.
    if (handling_ == 0 && dispose_when_idle_) {
        dispose_when_idle_ = false;
        deleteLater();
    }
    return handled;
}

// --- cells ----------------------------------------------------------------

QRectF CalendarWindow::cell_rect(const Cell& cell) const {
    const TwipScale tw = twip_scale();
    return QRectF(tw.to_px_x(cell.left), tw.to_px_y(cell.top), tw.to_px_x(cell.width), tw.to_px_y(cell.height));
}

CalendarWindow::Hit CalendarWindow::cell_at(QPointF point_px) const {
    const TwipScale tw = twip_scale();
    const double x = tw.from_px_x(point_px.x());
    const double y = tw.from_px_y(point_px.y());
    Hit hit;
    each_cell_bottom_up(p_.form, [&](int panel, int index, const Cell& cell) {
        // Hidden labels get no mouse events.
        if (!cell.visible) return;
        if (x >= cell.left && x < cell.left + cell.width && y >= cell.top && y < cell.top + cell.height)
            hit = Hit{panel, index};
    });
    return hit;
}

// --- painting -------------------------------------------------------------

void CalendarWindow::paint_background(QPainter& painter) {
    const QSizeF backdrop_size = backdrop_.deviceIndependentSize();
    const bool covered = !backdrop_.isNull() && backdrop_size.width() >= width() && backdrop_size.height() >= height();
    if (!covered) {
        if (translucent_) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(rect(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            painter.fillRect(rect(), palette().color(QPalette::Window));
        }
    }
    if (!backdrop_.isNull()) painter.drawImage(0, 0, backdrop_);
}

void CalendarWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_background(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The cells share the form's fonts; the painter changes font only
    // where the next cell shows another one.
    int current = -1;
    each_cell_bottom_up(p_.form, [&](int, int, const Cell& cell) {
        if (!cell.visible || cell.caption.empty()) return;
        const int font = font_index(p_.form, cell);
        if (font != current) {
            painter.setFont(p_.form.fonts[static_cast<size_t>(font)].second);
            current = font;
        }
        painter.setPen(qcolor_from_value(cell.color));
        const QRectF r = cell_rect(cell);
        // Labels cut their text at their own edges.
        painter.setClipRect(r);
        painter.drawText(r, alignment_of(cell.align) | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(cell.caption));
    });
    painter.setClipping(false);
    trace_event(painted_once_ ? "nav-painted" : "first-paint");
    // Posted: the frame reaches the screen when this handler returns.
    if (!painted_once_ && !after_frame_.empty()) QTimer::singleShot(0, this, [this] { run_after_frame(); });
    if (!painted_once_ && desktop_) QTimer::singleShot(0, this, [this] { start_watch(); });
    painted_once_ = true;
}

void CalendarWindow::after_first_frame(std::function<void()> work) {
    after_frame_.push_back(std::move(work));
    if (painted_once_) {
        QTimer::singleShot(0, this, [this] { run_after_frame(); });
        return;
    }
    // A window that is never painted (a desktop that keeps it unmapped)
    // still gets its work done.
    QTimer::singleShot(after_frame_fallback_ms, this, [this] { run_after_frame(); });
}

void CalendarWindow::start_watch() {
    if (!retired_ && desktop_) desktop_->start();
    look_at_see_through();
}

void CalendarWindow::look_at_see_through() {
    if (!translucent_ || surface_) return;
    // Once the compositor has drawn the window, and once more for a slow
    // one (a software renderer).
    for (const int after : see_through_looks_ms) {
        QTimer::singleShot(after, this, [this] {
            if (retired_ || !translucent_ || surface_ || !isVisible() || !x_) return;
            if (!check_see_through(p_)) return;
            trace_event("see-through-black");
            choose_backdrop(p_);
            // Off the screen first, as every grab wants it, then made anew
            // without an alpha channel.
            const bool shown = wanted_on_screen_;
            hide_window();
            use_mode(p_.form.backdrop);
            if (shown) show_window();
        });
    }
}

void CalendarWindow::run_after_frame() {
    if (retired_ || after_frame_.empty()) return;
    // In the order asked for; work may ask for more.
    const std::vector<std::function<void()>> works = std::move(after_frame_);
    after_frame_.clear();
    for (const std::function<void()>& work : works) work();
}

// --- mouse ----------------------------------------------------------------

void CalendarWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (retired_) return;
    const int button = button_number(event->button());
    const Hit hit = cell_at(event->position());
    if (hit.panel != panel_now || button == 0) return;
    const Cell& cell = p_.form.N_label[static_cast<size_t>(hit.index)];
    const TwipScale tw = twip_scale();
    const double x = tw.from_px_x(event->position().x()) - cell.left;
    const double y = tw.from_px_y(event->position().y()) - cell.top;
    now_label_mouse_down(p_, hit.index, button, x, y);
}

void CalendarWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (retired_) return;
    const int button = button_number(event->button());
    if (button == 0) return;
    const Hit hit = cell_at(event->position());
    if (hit.panel == panel_before)
        before_label_mouse_up(p_, hit.index, button);
    else if (hit.panel == panel_after)
        after_label_mouse_up(p_, hit.index, button);
}

void CalendarWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (retired_) return;
    const Hit hit = cell_at(event->position());
    if (!double_click_is_its_own(button_number(event->button()), hit.panel)) {
        mousePressEvent(event);
        return;
    }
    side_panel_double_click(p_);
}

void CalendarWindow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Off every cell: where the window shows no text the pointer is on the
    // desktop below, as if it had moved over the bare window.
    if (!retired_) hover_off(p_);
}

void CalendarWindow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // The pointer back at the very place it left the window brings no move
    // (the toolkit drops a move to where it last saw the pointer): the
    // entry itself stands on the cell. While one of the calendar's menus is
    // open the pointer is the menu's (an entry comes past its grab on a
    // layer surface): no holiday is named beside it.
    if (!retired_ && !QApplication::activePopupWidget()) hover_at(event->position());
}

void CalendarWindow::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!retired_) hover_at(event->position());
}

void CalendarWindow::hover_at(QPointF at) {
    const Hit hit = cell_at(at);
    if (is_panel(hit.panel))
        hover_cell(p_, hit.panel, hit.index);
    else
        hover_off(p_);  // a weekday header or the bare window
}

}  // namespace hinatama
