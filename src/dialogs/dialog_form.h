// What the three dialogs share: placing controls in twips, blue-captioned
// frames, the fixed dialog window, the numbers of value labels. Colours
// convert through platform/qt/qt_services.h.
#pragma once

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>

#include "platform/qt/qt_services.h"
#include "runtime/twips.h"
#include "window/state.h"

class QGroupBox;
class QLabel;
class QWidget;
class QKeyEvent;
class QCloseEvent;
class QShowEvent;

namespace hinatama {

// Twips to pixels for one dialog. Edges are rounded one by one, so that
// controls that touch in twips touch on screen too.
class TwipPlacer {
public:
    explicit TwipPlacer(TwipScale tw) : tw_(tw) {}
    int x(double twips) const;
    int y(double twips) const;
    QRect rect(double left, double top, double width, double height) const;
    void place(QWidget* w, double left, double top, double width, double height) const;
    // At left/top, sized to its text.
    void place_sized(QWidget* w, double left, double top) const;
    const TwipScale& twip_scale() const { return tw_; }

private:
    TwipScale tw_;
};

// A frame whose caption is drawn in blue; children are placed relative to
// its top-left corner.
QGroupBox* make_frame(QWidget* parent, const QString& caption);

// A bordered label with its text centred (the entry and value labels).
void make_bordered(QWidget* label);

// The number a value label shows, by the leading-number rule.
double number_in(const QLabel* label);

// A fixed dialog: caption only, no close box, minimise or maximise button
// and no task-bar entry, its client area width x height twips. Esc is not
// bound to any button; a close asked by the window manager (where it puts
// a close button all the same) counts as the cancel button. Centred by its
// outer frame once the window manager has framed it.
class FixedDialog : public QDialog {
public:
    FixedDialog(Program& p, const char* caption, double width_twips, double height_twips);

    // The top-left corner (pixels) that centres the dialog on the screen
    // holding the calendar window.
    QPoint centred_place() const;
    // The top-left corner that centres an outer frame of that size on the
    // screen rectangle.
    static QPoint centre_in(const QRect& screen, QSize outer);

protected:
    virtual void cancel() = 0;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;

    Program& p;
    TwipPlacer at;

private:
    // Once framed, the outer frame is centred on the screen, not the inner
    // area.
    void centre_framed();
    bool centred_framed_ = false;
};

// What the dialogs' desktop pictures show where no capture of the screen
// exists (Wayland keeps the screen from its clients): a plain desktop, a
// dark neutral grey that each of the calendar's usual colours stands out
// on, not a black one.
inline QColor plain_desktop_colour() { return QColor(64, 72, 80); }

// "ﾒｯｾｰｼﾞ", exclamation, OK only.
void show_exclamation(Program& p, const std::string& text);

}  // namespace hinatama
