// The appearance dialog's live sample: a cut-down calendar drawn with the
// dialog's present values over the top-left part of the desktop.
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

#include "dialogs/view_view.h"
#include "runtime/numbers.h"

namespace hinatama {

namespace {

// The titles January, February and March 1998 get in the two title styles.
const char* const kEraTitles[3] = {"H10-1", "H10-2", "H10-3"};
const char* const kWesternTitles[3] = {"January-98", "February-98", "March-98"};

// Beyond this a label's font cannot grow (it would only be cut off).
constexpr double kLargestFontPx = 2880;

}  // namespace

PreviewBox::PreviewBox(QWidget* parent, const std::array<Sample, 19>& samples, TwipScale tw)
    : QWidget(parent), ex_(samples), tw_(tw) {}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    // Without a capture, the samples stand on a plain desktop.
    painter.fillRect(rect(), desktop.isNull() ? plain_desktop_colour() : palette().color(QPalette::Window));
    if (!desktop.isNull()) painter.drawImage(QPointF(0, 0), desktop);
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    for (const Sample& s : ex_) {
        if (!s.visible || s.width <= 0 || s.height <= 0) continue;
        // Points are 20 twips; the font is sized in pixels of this dialog.
        const double px = std::min(s.font_size * 20.0 / tw_.per_pixel_y, kLargestFontPx);
        if (!(px > 0)) continue;
        QFont font = this->font();
        if (!s.font_name.empty()) font.setFamilies({QString::fromStdString(s.font_name)});
        font.setPointSizeF(px * 72.0 / dpi);
        font.setBold(s.bold);
        font.setItalic(s.italic);
        const QRectF box(tw_.to_px_x(s.left), tw_.to_px_y(s.top), tw_.to_px_x(s.width), tw_.to_px_y(s.height));
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setFont(font);
        painter.setPen(qcolor_from_value(s.colour));
        painter.drawText(box, Qt::AlignTop | (s.title ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::TextDontClip,
                         s.text);
        painter.restore();
    }
}

void ViewView::draw_preview() {
    const double W = number_in(size_x);
    const double H = number_in(size_y);
    const double S = number_in(font_size);
    const std::string F = face_;
    const bool bold = font_bold->text() == QStringLiteral("on");
    const bool italic = font_italic->text() == QStringLiteral("on");
    const double fb = number_in(bai[0]), fa = number_in(bai[1]), fw = number_in(bai[2]), fm = number_in(bai[3]);
    const uint32_t c0 = colour_[0], c1 = colour_[1], c2 = colour_[2], c3 = colour_[3], c4 = colour_[4];
    const char* const* titles = Option1[0]->isChecked() ? kEraTitles
                                : Option1[1]->isChecked() ? kWesternTitles
                                                          : nullptr;
    const bool show_previous = Check1[0]->isChecked();
    const bool show_next = Check1[1]->isChecked();

    auto draw = [&](int n, double width, double height, double size, uint32_t colour) {
        Sample& s = ex[n];
        s.visible = true;
        s.width = width;
        s.height = height;
        s.font_name = F;
        s.font_size = size;
        s.bold = bold;
        s.italic = italic;
        s.colour = colour;
    };
    auto title = [&](int n, int which, double top) {
        ex[n].left = 1000;
        ex[n].top = top;
        if (titles) ex[n].text = QString::fromUtf8(titles[which]);
    };
    // A row of four: sizes, colours by column, lefts by its first sample's width.
    auto row = [&](int first, double width, double height, double size, const uint32_t (&colours)[4], double top) {
        for (int k = 0; k < 4; ++k) draw(first + k, width, height, size, colours[k]);
        for (int k = 0; k < 4; ++k) {
            ex[first + k].left = 1000 + k * ex[first].width;
            ex[first + k].top = top;
        }
    };
    auto hide = [&](int first, int last) {
        for (int n = first; n <= last; ++n) ex[n].visible = false;
    };

    // Hidden samples keep their last sizes, and those still count in the
    // tops below them.
    if (show_previous) {
        draw(0, 4 * W * fb * fm, H * fb * fm, S * fb * fm, c0);
        title(0, 0, 500);
        row(1, W * fb, H * fb, S * fb, {c3, c0, c0, c4}, 500 + ex[0].height);
    } else {
        hide(0, 4);
    }
    draw(5, 4 * W * fm, H * fm, S * fm, c0);
    title(5, 1, 500 + ex[0].height + 2 * ex[1].height);
    row(6, W, H * fw, S * fw, {c3, c2, c2, c4}, ex[5].top + ex[5].height);
    row(10, W, H, S, {c3, c1, c0, c4}, ex[6].top + ex[6].height);
    if (show_next) {
        draw(14, 4 * W * fa * fm, H * fa * fm, S * fa * fm, c0);
        title(14, 2, ex[10].top + ex[10].height);
        row(15, W * fa, H * fa, S * fa, {c3, c0, c0, c4}, ex[14].top + ex[14].height);
    } else {
        hide(14, 18);
    }
    if (Picture1) Picture1->update();
}

}  // namespace hinatama
