// The holiday popup: a small light-yellow label beside the cell under the
// pointer, without frame, focus or task-bar entry, above every window.
#pragma once

#include <QWidget>

#include "window/state.h"

class QLabel;

namespace hinatama {

class ShowUp final : public QWidget, public HolidayPopup {
    Q_OBJECT

public:
    // Places in twips become pixels through the screen's twips.
    explicit ShowUp(const Screen* screen);
    ~ShowUp() override;

    void show_name(const std::string& text, double left_twips, double middle_twips) override;
    void hide_popup() override;

    const QLabel& memo() const { return *memo_; }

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
