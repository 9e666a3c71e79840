#include "window/calendar_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <tuple>

#include "runtime/numbers.h"
#include "runtime/qt_services.h"
#include "runtime/qt_x11.h"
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

CalendarWindow::CalendarWindow(Program& p) : QWidget(nullptr, window_flags), p_(p) {
    setWindowTitle(QStringLiteral("ﾋﾅﾀﾏ"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // The see-through fallback needs a window with an alpha channel, which
    // must be chosen before the window exists; without a compositor such a
    // window would show black instead.
    translucent_ = desktop_composites();
    if (translucent_)
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setAttribute(Qt::WA_OpaquePaintEvent);

    timer_.setInterval(60000);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!retired_) timer_tick(p_);
    });
    timer_.start();

    settle_.setSingleShot(true);
    settle_.setInterval(settle_ms);
    connect(&settle_, &QTimer::timeout, this, [this] { settle_changes(); });
    wallpaper_ = std::make_unique<x11::WallpaperWatch>([this] { note_wallpaper_changed(); });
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

void CalendarWindow::settle_changes() {
    if (retired_) return;
    const bool screens = screens_changed_;
    screens_changed_ = false;
    trace_event(screens ? "screens-changed" : "wallpaper-changed");
    if (screens)
        follow_screens(p_);
    else
        recapture_backdrop(p_);
}

Twips CalendarWindow::twips() const { return p_.services.screen ? p_.services.screen->twips() : Twips{}; }

// --- FormWindow -----------------------------------------------------------

void CalendarWindow::hide_window() {
    // The holiday popup often lies over the window; it would end up in the
    // window's own background.
    if (p_.show_up) p_.show_up->hide_popup();
    trace_event("hide");
    const bool was_on_screen = isVisible();
    hide();
    if (was_on_screen && internalWinId()) x11::wait_until_off_screen(internalWinId(), off_screen_budget_ms);
}

void CalendarWindow::show_window() {
    if (retired_) return;
    if (!isVisible()) x11::set_desktop_hints(winId());
    show();
    trace_event("show");
}

void CalendarWindow::repaint_window() {
    if (!retired_) update();
}

void CalendarWindow::apply_geometry() {
    const Twips tw = twips();
    const QRect r = shown_rect_px(p_.form, tw);
    // A fixed size also tells window managers that the user cannot resize it.
    setFixedSize(r.size());
    move(r.topLeft());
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
    update();
}

void CalendarWindow::retire() {
    retired_ = true;
    timer_.stop();
    settle_.stop();
    wallpaper_.reset();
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
    const Twips tw = twips();
    return QRectF(tw.to_px_x(cell.left), tw.to_px_y(cell.top), tw.to_px_x(cell.width), tw.to_px_y(cell.height));
}

CalendarWindow::Hit CalendarWindow::cell_at(QPointF point_px) const {
    const Twips tw = twips();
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
    const bool covered = !backdrop_.isNull() && backdrop_.width() >= width() && backdrop_.height() >= height();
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
    painted_once_ = true;
}

// --- mouse ----------------------------------------------------------------

void CalendarWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (retired_) return;
    const int button = button_number(event->button());
    const Hit hit = cell_at(event->position());
    if (hit.panel != panel_now || button == 0) return;
    const Cell& cell = p_.form.N_label[static_cast<size_t>(hit.index)];
    const Twips tw = twips();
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
    if (event->button() != Qt::LeftButton) {
        // Only the left button knows double clicks; another button's second
        // press is a press.
        mousePressEvent(event);
        return;
    }
    const Hit hit = cell_at(event->position());
    if (hit.panel == panel_before || hit.panel == panel_after) side_panel_double_click(p_);
}

void CalendarWindow::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (retired_) return;
    const Hit hit = cell_at(event->position());
    if (is_panel(hit.panel))
        hover_cell(p_, hit.panel, hit.index);
    else
        hover_off(p_);  // a weekday header or the bare window
}

}  // namespace hinatama
