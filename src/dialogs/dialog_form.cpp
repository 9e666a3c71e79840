#include "dialogs/dialog_form.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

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
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000ff; }"));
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
      at(program.services.screen ? program.services.screen->twips() : Twips{}) {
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
            const Twips tw = s->twips();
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
    return QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                  screen.y() + (screen.height() - outer.height()) / 2);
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
