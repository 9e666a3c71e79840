// The look of the calendar's menus and dialogs as a Japanese Windows user
// knows it, over whatever style the desktop gives: a checkable menu item
// shows its mark only when checked (a tick, no empty box), and dialog
// buttons carry no icons.
#pragma once

#include <QProxyStyle>

namespace hinatama {

class CalendarStyle final : public QProxyStyle {
public:
    CalendarStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* data = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace hinatama
