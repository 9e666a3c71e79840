#include "window/show_up.h"

#include <QFontDatabase>
#include <QLabel>

#include <cmath>

#include "platform/qt/qt_services.h"
#include "window/procedures.h"

namespace hinatama {

QString ShowUp::face() {
    static const QString chosen = [] {
        const QStringList families = QFontDatabase::families();
        // The designed face first, then the Japanese monospace faces of the
        // free desktops.
        const char* preferred[] = {"ＭＳ ゴシック", "MS Gothic", "IPAGothic", "IPAゴシック",
                                   "Noto Sans Mono CJK JP", "Source Han Code JP", "TakaoGothic",
                                   "VL Gothic", "Sazanami Gothic"};
        for (const char* name : preferred) {
            const QString family = QString::fromUtf8(name);
            if (families.contains(family, Qt::CaseInsensitive)) return family;
        }
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        for (const QString& family : japanese) {
            if (QFontDatabase::isFixedPitch(family)) return family;
        }
        if (!japanese.isEmpty()) return japanese.front();
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return chosen;
}

QPoint popup_place(const std::vector<QRect>& monitors, QSize size, int cell_left_px, int cell_right_px,
                   double middle_px) {
    const QPoint beside(cell_right_px, static_cast<int>(std::lround(middle_px - size.height() / 2.0)));
    if (monitors.empty()) return beside;
    // The monitor that holds the cell's last pixel column at its middle
    // height (where the popup stands beside it), else the nearest.
    const QPoint anchor(cell_right_px - 1, static_cast<int>(std::floor(middle_px)));
    const QRect* monitor = nearest_screen(monitors, QRect(anchor, QSize(1, 1)));
    if (!monitor) return beside;
    QPoint at = beside;
    if (at.x() + size.width() > monitor->right() + 1) at.setX(cell_left_px - size.width());
    // A popup wider than the monitor keeps its left edge on it.
    at.setX(clamp_span(at.x(), size.width(), monitor->x(), monitor->width()));
    at.setY(clamp_span(at.y(), size.height(), monitor->y(), monitor->height()));
    return at;
}

QColor ShowUp::background() { return qcolor_from_value(0x0080FFFFu); }

ShowUp::ShowUp(const Screen* screen)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      screen_(screen),
      memo_(new QLabel(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    memo_->setTextFormat(Qt::PlainText);  // a day that is two holidays gives two lines
    memo_->setAutoFillBackground(true);
    QPalette colours = memo_->palette();
    colours.setColor(QPalette::Window, background());
    colours.setColor(QPalette::WindowText, Qt::black);
    memo_->setPalette(colours);
    memo_->setContentsMargins(0, 0, 0, 0);
    memo_->setMargin(0);
    memo_->move(0, 0);
    setPalette(colours);
    setAutoFillBackground(true);
}

ShowUp::~ShowUp() = default;

void ShowUp::show_name(const std::string& text, double left_twips, double middle_twips, double cell_width_twips) {
    const TwipScale tw = screen_ ? screen_->twip_scale() : TwipScale{};
    // The face is looked up at the first name shown: the search through the
    // installed fonts would otherwise hold up start-up.
    if (!font_set_) {
        memo_->setFont(make_font(face().toStdString(), 9, false, false));
        font_set_ = true;
    }
    memo_->setText(QString::fromStdString(text));
    memo_->adjustSize();
    resize(memo_->size());
    // The left edge at the given place, the middle level with it, unless
    // that puts part of the name off the monitor.
    const int left = static_cast<int>(std::lround(tw.to_px_x(left_twips)));
    const int cell_left = static_cast<int>(std::lround(tw.to_px_x(left_twips - cell_width_twips)));
    const double middle = tw.to_px_y(middle_twips);
    const std::vector<QRect> monitors = screen_ ? screen_->screens_px() : std::vector<QRect>{};
    move(popup_place(monitors, size(), cell_left, left, middle));
    show();
    raise();
}

void ShowUp::hide_popup() { hide(); }

}  // namespace hinatama
