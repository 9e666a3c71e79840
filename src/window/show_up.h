// The holiday popup: a small light-yellow label beside the cell under the
// pointer, without frame, focus or task-bar entry, above every window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

#include "window/state.h"

class QLabel;

namespace hinatama {

// The popup's top-left corner, in screen pixels: its left edge at the
// cell's right edge and its middle level with middle_px, as long as all of
// it lies on the monitor under that place. Otherwise it goes to the cell's
// left instead, and up or down just enough to be wholly on the monitor.
// With no monitors known the first place holds.
QPoint popup_place(const std::vector<QRect>& monitors, QSize size, int cell_left_px, int cell_right_px,
                   double middle_px);

class ShowUp final : public QWidget, public HolidayPopup {
    Q_OBJECT

public:
    // Places in twips become pixels through the screen's twips.
    explicit ShowUp(const Screen* screen);
    ~ShowUp() override;

    void show_name(const std::string& text, double left_twips, double middle_twips,
                   double cell_width_twips = 0) override;
    void hide_popup() override;

    // The face of the popup: "ＭＳ ゴシック" or the nearest Japanese
    // monospace face installed.
    static QString face();
    // &H0080FFFF&: red 255, green 255, blue 128.
    static QColor background();

private:
    const Screen* screen_;
    QLabel* memo_;  // owned by this widget
    bool font_set_ = false;  // the face is set at the first name shown
};

}  // namespace hinatama
