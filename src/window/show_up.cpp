#include "window/show_up.h"

#include <QFontDatabase>
#include <QLabel>

#include <cmath>

#include "runtime/qt_services.h"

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

QColor ShowUp::background() { return qcolor_from_value(0x0080FFFFu); }

ShowUp::ShowUp(const Screen* screen)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      screen_(screen),
      memo_(new QLabel(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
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

void ShowUp::show_name(const std::string& text, double left_twips, double middle_twips) {
    const Twips tw = screen_ ? screen_->twips() : Twips{};
    // The face is looked up at the first name shown: the search through the
    // installed fonts would otherwise hold up start-up.
    if (!font_set_) {
        memo_->setFont(make_font(face().toStdString(), 9, false, false));
        font_set_ = true;
    }
    memo_->setText(QString::fromStdString(text));
    memo_->adjustSize();
    resize(memo_->size());
    // The left edge at the given place, the middle level with it.
    const int left = static_cast<int>(std::lround(tw.to_px_x(left_twips)));
    const int top = static_cast<int>(std::lround(tw.to_px_y(middle_twips) - height() / 2.0));
    move(left, top);
    show();
    raise();
}

void ShowUp::hide_popup() { hide(); }

}  // namespace hinatama
