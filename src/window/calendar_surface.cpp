// The calendar window where the desktop gives it a surface of its own: the
// same paint code draws each frame into a picture at the surface's scale,
// and the surface takes the pointer only on the text cells.
#include <QPainter>
#include <QTimer>

#include <cmath>

#include "window/calendar_window.h"
#include "window/procedures.h"

namespace hinatama {

void CalendarWindow::use_surface() {
    if (!p_.services.surfaces) return;
    surface_ = p_.services.surfaces->make_surface(*this, [this] { queue_present(); });
    if (!surface_) return;
    // The compositor blends the surface over what lies below it, live.
    p_.form.backdrop = BackdropMode::see_through;
}

void CalendarWindow::queue_present() {
    if (!surface_ || present_queued_ || retired_) return;
    // Changes that come together (new cells, then the geometry) make one
    // frame.
    present_queued_ = true;
    QTimer::singleShot(0, this, [this] { present_surface(); });
}

void CalendarWindow::present_surface() {
    present_queued_ = false;
    if (retired_ || !surface_ || !wanted_on_screen_ || size().isEmpty()) return;
    const QPoint at = geometry().topLeft();
    const double scale = surface_->scale_at(at);
    QImage frame(QSize(qRound(width() * scale), qRound(height() * scale)), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(scale);
    // Points become pixels as on the window's own screen.
    frame.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    frame.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    frame.fill(Qt::transparent);
    render(&frame, QPoint(), QRegion(), QWidget::RenderFlags());

    // The visible cells with text take the pointer; elsewhere the desktop
    // below does.
    std::vector<QRect> input;
    const QRect whole(QPoint(0, 0), size());
    for (const std::vector<Cell>* cells : {&p_.form.B_label, &p_.form.N_label, &p_.form.A_label, &p_.form.N_week}) {
        for (const Cell& cell : *cells) {
            if (!cell.visible || cell.caption.empty()) continue;
            const QRect r = cell_rect(cell).toAlignedRect().intersected(whole);
            if (!r.isEmpty()) input.push_back(r);
        }
    }
    surface_->present(frame, at, input);
}

}  // namespace hinatama
