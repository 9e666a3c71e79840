#include "dialogs/dialog_form.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

#include "platform/x11/qt_dialog_hints.h"

#include <algorithm>
#include <cmath>

#include "runtime/numbers.h"

namespace hinatama {

int TwipPlacer::x(double twips) const { return static_cast<int>(std::lround(tw_.to_px_x(twips))); }
int TwipPlacer::y(double twips) const { return static_cast<int>(std::lround(tw_.to_px_y(twips))); }

QRect TwipPlacer::rect(double left, double top, double width, double height) const {
    const int l = x(left), t = y(top);
    return QRect(l, t, x(left + width) - l, y(top + height) - t);
}

void TwipPlacer::place(QWidget* w, double left, double top, double width, double height) const {
    w->setGeometry(rect(left, top, width, height));
}

void TwipPlacer::place_sized(QWidget* w, double left, double top) const {
    w->adjustSize();
    w->move(x(left), y(top));
}

QGroupBox* make_frame(QWidget* parent, const QString& caption) {
    auto* frame = new QGroupBox(caption, parent);
    // As a Windows frame draws it: the caption sits on the top line, which
    // runs level with the caption's middle, and the controls lie under
    // both. The line's height follows the dialog's font, so at any dots per
    // inch it stays above the first row (placed 180 twips down and lower).
    const int half = std::max(1, frame->fontMetrics().height() / 2);
    const int indent = std::max(1, frame->fontMetrics().averageCharWidth());
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 0px;"
                                        " margin-top: %1px; }"
                                        "QGroupBox::title { color: #0000ff; subcontrol-origin: margin;"
                                        " subcontrol-position: top left; left: %2px; top: 0px;"
                                        " padding: 0px 1px; }")
                             .arg(half)
                             .arg(indent));
    return frame;
}

void make_bordered(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setAlignment(Qt::AlignCenter);
    }
}

double number_in(const QLabel* label) { return leading_number(label->text().toStdString()); }

FixedDialog::FixedDialog(Program& program, const char* caption, double width_twips, double height_twips)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      p(program),
      at(program.services.screen ? program.services.screen->twip_scale() : TwipScale{}) {
    setWindowTitle(QString::fromUtf8(caption));
    setModal(true);
    setSizeGripEnabled(false);
    // The dialogs' own face: a Japanese gothic at 9 points, whatever the
    // application default is.
    QFont face = font();
    face.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), face.family()});
    face.setPointSizeF(9);
    setFont(face);
    setFixedSize(at.x(width_twips), at.y(height_twips));
}

QPoint FixedDialog::centred_place() const {
    QRect screen;
    if (const Screen* s = p.services.screen) {
        screen = s->desktop_px();
        // Over several monitors, the one that holds the calendar window
        // (else the first), rather than straddling two.
        const std::vector<QRect> screens = s->screens_px();
        if (screens.size() > 1) {
            const TwipScale tw = s->twip_scale();
            const QPoint middle(static_cast<int>(tw.to_px_x(p.form.left + p.form.width / 2.0)),
                                static_cast<int>(tw.to_px_y(p.form.top + p.form.height / 2.0)));
            screen = screens.front();
            for (const QRect& r : screens) {
                if (r.contains(middle)) {
                    screen = r;
                    break;
                }
            }
        }
    }
    const QSize outer = isVisible() ? frameGeometry().size() : size();
    return centre_in(screen, outer);
}

QPoint FixedDialog::centre_in(const QRect& screen, QSize outer) {
    return QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                  screen.y() + (screen.height() - outer.height()) / 2);
}

void FixedDialog::showEvent(QShowEvent* e) {
    // Sent before the window is mapped: the window manager reads the hints
    // at the map.
    if (!e->spontaneous()) set_dialog_hints(*this);
    QDialog::showEvent(e);
    // The frame is known only once the window manager has put it around
    // the dialog; centring by the inner size alone sets it low by half the
    // title bar.
    if (!centred_framed_) {
        for (int ms : {50, 200}) QTimer::singleShot(ms, this, [this] { centre_framed(); });
    }
}

bool FixedDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) centre_framed();
    return QDialog::event(e);
}

void FixedDialog::changeEvent(QEvent* e) {
    undo_minimise(*this, *e);
    QDialog::changeEvent(e);
}

void FixedDialog::centre_framed() {
    if (centred_framed_ || !isVisible()) return;
    if (frameGeometry().size() == size()) return;  // not framed (yet)
    centred_framed_ = true;
    const QPoint place = centred_place();
    if (frameGeometry().topLeft() != place) move(place);
}

void FixedDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();  // no button answers Esc
        return;
    }
    QDialog::keyPressEvent(e);
}

void FixedDialog::closeEvent(QCloseEvent* e) {
    if (isVisible()) cancel();
    e->accept();
}

void show_exclamation(Program& p, const std::string& text) {
    if (p.services.message_box)
        p.services.message_box->show(text, "ﾒｯｾｰｼﾞ", MessageStyle::exclamation);
}

}  // namespace hinatama
