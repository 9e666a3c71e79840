// The position dialog "表示位置": a thumbnail of the whole desktop with the
// calendar window's footprint; clicks move the footprint and "更新" stores
// its place and rebuilds the calendar there.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "dialogs/dialog_form.h"

class QPushButton;

namespace hinatama {

class ViewPlace;

// The thumbnail: the desktop drawn at the dialog's scale from its top-left
// corner, with a single border. Mouse presses go to the dialog.
class ThumbnailBox : public QWidget {
public:
    ThumbnailBox(QWidget* parent, ViewPlace& dialog);
    QImage picture;     // the desktop as loaded
    double scale = 4;   // dialog twips per screen pixel
    TwipScale tw;
    std::vector<QRect> monitors;  // outlined over the picture, screen pixels

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    ViewPlace& dialog_;
};

// The footprint: a blue outline, two pixels wide, transparent inside and
// to the mouse.
class FootprintBox : public QWidget {
public:
    explicit FootprintBox(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

class ViewPlace : public FixedDialog {
public:
    // Builds the controls and runs the load: the capture, the thumbnail by
    // way of the temporary bitmap, the footprint at the window's place.
    explicit ViewPlace(Program& p);

    // button 1 left, 2 right; x, y in twips from the thumbnail's top-left.
    void Image1_mouse_down(int button, double x, double y);
    void Command1_click(int i);  // 0 "更新", 1 "ｷｬﾝｾﾙ"

    // One scale for picture, footprint and clicks: the whole desktop fitted
    // into the thumbnail, aspect ratio kept (4 on a 1024 x 768 desktop).
    static double fit_scale(int desktop_width_px, int desktop_height_px);
    double scale() const { return scale_; }

    // The footprint's place and size, dialog twips.
    double shape_left = 1620, shape_top = 660, shape_width = 792, shape_height = 1212;

    QImage back_p;  // the capture; never seen
    ThumbnailBox* Image1 = nullptr;
    FootprintBox* Shape1 = nullptr;
    std::array<QPushButton*, 2> Command1{};

protected:
    void cancel() override { Command1_click(1); }

private:
    void build();
    void load();
    void place_shape();

    std::vector<QRect> monitors_;  // screen pixels
    double scale_ = 4;
};

// The top-left corner (pixels) of a window of the given size for a click
// (button 1 left, 2 right) at a point no monitor shows: the whole window
// on the nearest monitor, its edge towards the click on that monitor's
// edge (a click below the picture puts its bottom edge on the bottom);
// along an axis the monitor spans the click, the button's meaning, kept
// on the monitor. Nothing for a point a monitor shows, or no monitors.
std::optional<QPointF> place_off_monitors(const std::vector<QRect>& monitors, QPointF click, QSizeF window,
                                          int button);

// Writes picture as a Windows bitmap to path, reads it back and deletes the
// file. Never follows a symbolic link there and never leaves the file
// behind; an empty result when any step fails.
QImage through_bitmap_file(const QImage& picture, const std::string& path);

}  // namespace hinatama
