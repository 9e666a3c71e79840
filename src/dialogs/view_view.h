// The appearance dialog "ｲﾒｰｼﾞ": cell size, font, five colours, four
// scale factors, title style and side panels, with a live sample drawn over
// a copy of the desktop; "更新" writes them all and rebuilds the calendar.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/dialog_form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace hinatama {

// One label of the sample, in twips inside the picture box, sizes and font
// size unrounded.
struct Sample {
    QString text;
    bool visible = true;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::string font_name;
    double font_size = 9;  // points
    bool bold = false;
    bool italic = false;
    uint32_t colour = 0;   // Windows colour value
    bool title = false;    // titles align left, the rest centre
};

// Picture1: the top-left part of the captured desktop with the samples
// drawn over it, transparent around their text.
class PreviewBox : public QWidget {
public:
    PreviewBox(QWidget* parent, const std::array<Sample, 19>& samples, TwipScale tw);
    QImage desktop;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const std::array<Sample, 19>& ex_;
    TwipScale tw_;
};

class ViewView : public FixedDialog {
public:
    // Builds the controls and runs the load from the settings in memory.
    explicit ViewView(Program& p);

    void scroll_x_change();
    void scroll_y_change();
    void bai_scroll_change(int i);
    void Option1_click(int i);
    void Check1_click(int i);
    void font_button_click();
    void col_button_click(int i);
    void Command1_click(int i);  // 0 "更新", 1 "ｷｬﾝｾﾙ"

    const std::string& face() const { return face_; }

    // Re-sizes, re-fonts, re-colours, re-places and shows or hides the
    // samples from the controls' present values.
    void draw_preview();

    uint32_t colour(int i) const { return colour_[i]; }  // swatch i

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QScrollBar* scroll_x = nullptr;
    QScrollBar* scroll_y = nullptr;
    QLabel* size_x = nullptr;
    QLabel* size_y = nullptr;
    QLabel* font_name = nullptr;
    QLabel* font_size = nullptr;
    QLabel* font_italic = nullptr;
    QLabel* font_bold = nullptr;
    QPushButton* font_button = nullptr;
    std::array<QLabel*, 5> col_picture{};
    std::array<QPushButton*, 5> col_button{};
    std::array<QScrollBar*, 4> bai_scroll{};
    std::array<QLabel*, 4> bai{};
    PreviewBox* Picture1 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QCheckBox*, 2> Check1{};
    std::array<QPushButton*, 2> Command1{};
    std::array<Sample, 19> ex{};

protected:
    void cancel() override { Command1_click(1); }

private:
    void build();
    void load();
    void set_colour(int i, uint32_t value);
    void set_sized(QLabel* label, const QString& text);
    void set_face(const std::string& face);

    std::array<uint32_t, 5> colour_{};
    std::string face_;  // the face as stored or chosen; font_name shows its listed name
};

}  // namespace hinatama
