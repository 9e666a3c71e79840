/*
 * Changes two details of whatever style the desktop gives and leaves the rest to QProxyStyle. The
 * style hint keeps icons off dialog buttons, and the check mark of a menu item is painted here
 * instead of by the base style.
 */
#include "platform/qt/qt_style.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>

namespace hinatama {

CalendarStyle::CalendarStyle() : QProxyStyle() {}

int CalendarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* data) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
}

void CalendarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    // A menu item's check box: nothing while unchecked, a bare tick in the
    // item's text colour when checked. Radio items (an exclusive group)
    // already show their dot only when chosen.
    if (element == PE_IndicatorCheckBox && qobject_cast<const QMenu*>(widget)) {
        if (!(option->state & State_On)) return;
        const QRectF r = QRectF(option->rect).adjusted(2, 2, -2, -2);
        const bool selected = option->state & State_Selected;
        QColor ink = option->palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
        // Tested after the selection, so a disabled item stays grey even while it is highlighted.
        if (!(option->state & State_Enabled)) ink = option->palette.color(QPalette::Disabled, QPalette::WindowText);
        QPainterPath tick;
        // In an indicator of 16 by 16 at the origin, r spans 2 to 14, and the tick runs from (2,
        // 8.6) through (6.56, 13.4) up to (14, 3.2), with a pen 2 wide.
        tick.moveTo(r.left(), r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.38, r.bottom() - r.height() * 0.05);
        tick.lineTo(r.right(), r.top() + r.height() * 0.1);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ink, std::max(1.5, r.width() / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace hinatama
