/*
 * Fills the appearance dialog from the program's present settings, shows each choice on a live
 * sample, and writes the result to the ini file. The label texts are the working store: scroll
 * bars and the font dialog write them, draw_preview and Command1_click read them back. The font
 * face and the five colours are kept apart, in face_ and colour_. The constructor runs build, then
 * load; afterwards a handler stores its change first and calls draw_preview second, which
 * recomputes the samples in ex and repaints Picture1. The file is written in Command1_click(0),
 * which then restarts the calendar.
 */
#include "dialogs/view_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <optional>

#include "runtime/numbers.h"
#include "platform/qt/qt_font_chooser.h"
#include "profile/profile.h"
#include "settings/keys.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

// Both the scroll bars' range and the clamping in load use these limits. They have to agree, since
// load compares the clamped value with the stored one to decide whether a label needs correcting.
constexpr int kCellMin = 10, kCellMax = 1000;
// 1 to 30 tenths stand for factors 0.1 to 3.0, so a bar can never give a factor of zero.
constexpr int kFactorMin = 1, kFactorMax = 30;  // tenths

// A colour swatch with the sunken border of a Windows picture box: two
// lines, dark above and left, light below and right, and so visible round
// a white or a grey colour alike.
class Swatch final : public QLabel {
public:
    explicit Swatch(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // set_colour puts the swatch's colour in the Window role of its own palette; the border
        // shades come from the parent's palette instead, so they don't depend on the colour shown.
        const QBrush fill(palette().color(QPalette::Window));
        QPalette edges = parentWidget() ? parentWidget()->palette() : palette();
        edges.setColor(QPalette::Dark, edges.color(QPalette::Dark).darker(110));
        qDrawWinPanel(&painter, rect(), edges, true, &fill);
    }
};

QLabel* right_label(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

// A new bar starts at 0, so setRange moves it to min at once. That happens before a handler is
// connected; load relies on knowing that the bar stands at its minimum.
QScrollBar* scroll_bar(QWidget* parent, int min, int max, int small_step, int large_step) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(min, max);
    bar->setSingleStep(small_step);
    bar->setPageStep(large_step);
    bar->setTracking(false);  // one change when the thumb is let go, not during the drag
    return bar;
}

// The indicator and two characters need a little more than the design's
// width with this style; take what the frame has to spare, no more.
void widen_to_text(QWidget* w) {
    // Both the frame and the control must have been placed already, as their pixel geometry is
    // read here. At 12 twips per pixel the 852 wide frame is 71 pixels and a control at 120 starts
    // at 10, which leaves 71 - 10 - 2 = 59; a control 51 wide that asks for 65 grows to 59. It is
    // never made narrower.
    const int room = w->parentWidget()->width() - w->x() - 2;
    const int need = std::min(w->sizeHint().width(), room);
    if (w->width() < need) w->resize(need, w->height());
}

QString qtext(const std::string& s) { return QString::fromStdString(s); }

// The run holds the font size in whole points, the file may hold a
// fraction (10.5, as the font dialog gives it). While the file's figure is
// the one the run was read from, show that figure, so that leaving it alone
// writes it back unchanged.
QString size_text(const Program& p) {
    // The whole number from p is shown instead when the stored text is no number, is zero or
    // negative, or no longer converts to the size in p.
    const std::string stored = ini_get("calendar", "fontsize", p.ini_path);
    const std::optional<float> value = text_to_float(stored);
    if (value && text_to_int16(stored) == p.fontsize && *value > 0) return qtext(number_text(*value));
    return QString::number(p.fontsize);
}

}  // namespace

// load writes into the controls and the sample, so build must have created them all first.
ViewView::ViewView(Program& program) : FixedDialog(program, "ｲﾒｰｼﾞ", 6984, 5352) {
    build();
    load();
}

void ViewView::build() {
    // Frame1: cell size.
    Frame1 = make_frame(this, QStringLiteral("駒ｻｲｽﾞ"));
    at.place(Frame1, 60, 60, 2532, 792);
    at.place_sized(new QLabel(QStringLiteral("X："), Frame1), 120, 240);
    scroll_x = scroll_bar(Frame1, kCellMin, kCellMax, 10, 50);
    at.place(scroll_x, 360, 240, 1212, 192);
    size_x = new QLabel(Frame1);
    make_bordered(size_x);
    at.place(size_x, 1680, 180, 792, 252);
    at.place_sized(new QLabel(QStringLiteral("Y："), Frame1), 120, 480);
    scroll_y = scroll_bar(Frame1, kCellMin, kCellMax, 10, 50);
    at.place(scroll_y, 360, 480, 1212, 192);
    size_y = new QLabel(Frame1);
    make_bordered(size_y);
    at.place(size_y, 1680, 480, 792, 252);
    // The bars reached their minimum before the handlers below were connected, so the labels get
    // their first text by hand.
    size_x->setText(QString::number(scroll_x->value()));
    size_y->setText(QString::number(scroll_y->value()));
    connect(scroll_x, &QScrollBar::valueChanged, this, [this] { scroll_x_change(); });
    connect(scroll_y, &QScrollBar::valueChanged, this, [this] { scroll_y_change(); });

    // Frame2: font.
    Frame2 = make_frame(this, QStringLiteral("ﾌｫﾝﾄ"));
    at.place(Frame2, 60, 900, 2532, 1212);
    at.place(right_label(Frame2, "ﾈｰﾑ："), 60, 240, 612, 180);
    at.place(right_label(Frame2, "ｻｲｽﾞ："), 60, 480, 612, 180);
    at.place(right_label(Frame2, "斜体："), 0, 720, 684, 180);
    at.place(right_label(Frame2, "太字："), 60, 960, 624, 180);
    font_name = new QLabel(Frame2);
    font_size = new QLabel(Frame2);
    font_italic = new QLabel(Frame2);
    font_bold = new QLabel(Frame2);
    // These four are still empty and get a size for no text; set_sized fits them again whenever
    // their text changes.
    at.place_sized(font_name, 720, 240);
    at.place_sized(font_size, 720, 480);
    at.place_sized(font_italic, 720, 720);
    at.place_sized(font_bold, 720, 960);
    font_button = new QPushButton(QStringLiteral("変更"), Frame2);
    font_button->setAutoDefault(false);
    at.place(font_button, 1680, 900, 792, 252);
    connect(font_button, &QPushButton::clicked, this, [this] { font_button_click(); });

    // Frame3: the five colours.
    Frame3 = make_frame(this, QStringLiteral("ｶﾗｰ"));
    at.place(Frame3, 60, 2160, 2532, 1692);
    const char* colour_rows[5] = {"ﾌｫﾝﾄ：", "今日：", "週：", "日曜：", "土曜："};
    // The row number is also the index into colour_ and col_picture: 0 font, 1 today, 2 week, 3
    // Sunday, 4 Saturday. load, draw_preview and Command1_click count on the same order.
    for (int i = 0; i < 5; ++i) {
        at.place(right_label(Frame3, colour_rows[i]), 60, 240 + 300.0 * i, 672, 192);
        col_picture[i] = new Swatch(Frame3);
        at.place(col_picture[i], 780, 180 + 300.0 * i, 792, 252);
        col_button[i] = new QPushButton(QStringLiteral("変更"), Frame3);
        col_button[i]->setAutoDefault(false);
        at.place(col_button[i], 1680, 180 + 300.0 * i, 792, 252);
        connect(col_button[i], &QPushButton::clicked, this, [this, i] { col_button_click(i); });
        set_colour(i, 0);
    }

    // Frame4: the four factors, in tenths.
    Frame4 = make_frame(this, QStringLiteral("倍率"));
    at.place(Frame4, 60, 3900, 2532, 1392);
    const char* factor_rows[4] = {"先月：", "来月：", "週：", "月："};
    const double row_lefts[4] = {120, 120, 300, 300};
    for (int i = 0; i < 4; ++i) {
        at.place_sized(right_label(Frame4, factor_rows[i]), row_lefts[i], 240 + 300.0 * i);
        bai_scroll[i] = scroll_bar(Frame4, kFactorMin, kFactorMax, 1, 5);
        at.place(bai_scroll[i], 600, 240 + 300.0 * i, 972, 192);
        bai[i] = new QLabel(Frame4);
        make_bordered(bai[i]);
        at.place(bai[i], 1680, 180 + 300.0 * i, 792, 252);
        connect(bai_scroll[i], &QScrollBar::valueChanged, this, [this, i] { bai_scroll_change(i); });
    }

    // The sample's initial places, sizes and texts.
    const double lefts[4] = {60, 1080, 2100, 3120};
    const char* row_texts[4][4] = {
        {"1", "2", "3", "4"}, {"SUN", "MON", "FRI", "SAT"}, {"8", "9", "10", "11"}, {"20", "21", "22", "23"}};
    const int row_first[4] = {1, 6, 10, 15};
    const double row_tops[4] = {660, 1740, 2280, 3360};
    const struct { int n; const char* text; double top; } titles[3] = {
        {0, "January", 120}, {5, "February", 1200}, {14, "March", 2820}};
    // A title keeps this text as long as neither calendar style is chosen; draw_preview replaces
    // it only when one is.
    for (const auto& t : titles) {
        Sample& s = ex[t.n];
        s.text = QString::fromUtf8(t.text);
        s.left = 60;
        s.top = t.top;
        s.width = 4056;
        s.height = 516;
        s.title = true;
    }
    // The day and weekday texts stay as set here, while draw_preview recomputes places and sizes.
    // The first sizes still matter for a hidden previous month, because its heights count in the
    // tops below: with 516 for samples 0 and 1, February's title starts at 500 + 516 + 2 * 516 =
    // 2048.
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            Sample& s = ex[row_first[r] + k];
            s.text = QString::fromUtf8(row_texts[r][k]);
            s.left = lefts[k];
            s.top = row_tops[r];
            s.width = 996;
            s.height = 516;
        }
    }
    Picture1 = new PreviewBox(this, ex, at.twip_scale());
    at.place(Picture1, 2700, 180, 4212, 4212);

    // Frame5: title style; Frame6: side panels.
    Frame5 = make_frame(this, QStringLiteral("暦"));
    at.place(Frame5, 2700, 4440, 852, 852);
    Option1[0] = new QRadioButton(QStringLiteral("和暦"), Frame5);
    Option1[1] = new QRadioButton(QStringLiteral("西暦"), Frame5);
    Frame6 = make_frame(this, QStringLiteral("表示"));
    at.place(Frame6, 3660, 4440, 852, 852);
    Check1[0] = new QCheckBox(QStringLiteral("先月"), Frame6);
    Check1[1] = new QCheckBox(QStringLiteral("来月"), Frame6);
    for (int i = 0; i < 2; ++i) {
        at.place(Option1[i], 120, 240 + 300.0 * i, 612, 192);
        at.place(Check1[i], 120, 240 + 300.0 * i, 612, 192);
        widen_to_text(Option1[i]);
        widen_to_text(Check1[i]);
        // Changing the style toggles both radio buttons, one off and one on. Only the one switched
        // on answers, so the sample is redrawn once.
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_click(i);
        });
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_click(i); });
    }

    Command1[0] = new QPushButton(QStringLiteral("更新"), this);
    // Enter presses this button. The other push buttons give up autoDefault, or the one holding
    // the focus would take the default over.
    Command1[0]->setDefault(true);
    at.place(Command1[0], 5100, 4860, 852, 372);
    Command1[1] = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command1[1]->setAutoDefault(false);
    at.place(Command1[1], 6000, 4860, 852, 372);
    for (int i = 0; i < 2; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_click(i); });
}

void ViewView::load() {
    // 1-2: the desktop without the calendar, its top-left part behind the sample.
    hide_calendar(p);
    // The capture may be a null image; the sample box then paints a plain desktop colour.
    Picture1->desktop = grab_screen(p);
    show_calendar(p);

    // 3: cell size; a stored size the scroll bar cannot take goes to the
    // nearer end of its range, and the label shows what the bar holds.
    const struct { QScrollBar* bar; QLabel* label; int value; } cells[2] = {
        {scroll_x, size_x, p.now_width}, {scroll_y, size_y, p.now_height}};
    for (const auto& c : cells) {
        // setValue runs the change handler only if the bar really moves. A stored 1500 moves it to
        // 1000 and the handler writes the label, but a stored 5 becomes 10, where the bar already
        // stands, so the correction below has to write "10" itself.
        c.label->setText(QString::number(c.value));
        const int value = std::clamp<int>(c.value, kCellMin, kCellMax);
        c.bar->setValue(value);
        if (value != c.value) c.label->setText(QString::number(value));
    }

    // 4-5: font.
    set_face(p.fontname);
    set_sized(font_size, size_text(p));
    // "on" is compared literally in draw_preview, font_button_click and Command1_click, so the
    // wording here must match theirs.
    set_sized(font_bold, p.fontbold.on() ? QStringLiteral("on") : QStringLiteral("off"));
    set_sized(font_italic, p.fontitalic.on() ? QStringLiteral("on") : QStringLiteral("off"));

    // 6: colours.
    const Colour colours[5] = {p.fontcolor, p.todaycolor, p.weekcolor, p.suncolor, p.satcolor};
    for (int i = 0; i < 5; ++i) set_colour(i, colours[i].value);

    // 7: factors. The scroll handler rewrites the label as "0.0" whenever
    // the value moves off the bar's first value.
    const float factors[4] = {p.before_font, p.after_font, p.week_font, p.month_font};
    for (int i = 0; i < 4; ++i) {
        const std::string text = number_text(factors[i]);
        bai[i]->setText(qtext(text));
        // A factor of 5 gives 50 tenths, is held to 30 and shows as 3.0. One of 0.04 rounds to 0
        // tenths and is held to 1; the bar does not move from there, so the label is set to 0.1 by
        // the line after setValue.
        const int tenths = round_even(leading_number(text) * 10);
        const int value = std::clamp(tenths, kFactorMin, kFactorMax);
        bai_scroll[i]->setValue(value);
        if (value != tenths) bai[i]->setText(qtext(format_0_0(value / 10.0)));
    }

    // 8-9: title style and side panels.
    if (p.country == "Japan") Option1[0]->setChecked(true);
    else if (p.country == "English") Option1[1]->setChecked(true);
    if (p.before_view.on()) Check1[0]->setChecked(true);
    if (p.after_view.on()) Check1[1]->setChecked(true);

    // 10-11.
    move(centred_place());
    // Handlers triggered during the load may have drawn with labels not yet filled, and no handler
    // runs at all when no control changes. This last call draws from the complete set.
    draw_preview();
}

// Does not redraw the sample, so that load can set all five in a row; col_button_click calls
// draw_preview itself.
void ViewView::set_colour(int i, uint32_t value) {
    colour_[i] = value;
    QPalette palette = col_picture[i]->palette();
    palette.setColor(QPalette::Window, qcolor_from_value(value));
    col_picture[i]->setPalette(palette);
}

// The label may differ from the stored name, so the sample, the font dialog and the saved value
// all take face_ and never the label's text.
void ViewView::set_face(const std::string& face) {
    // Shown by the name the font dialog lists, kept as it is stored.
    face_ = face;
    set_sized(font_name, listed_face(qtext(face)));
}

void ViewView::set_sized(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

// The label is written before the drawing because draw_preview reads the size from the label, not
// from the bar.
void ViewView::scroll_x_change() {
    size_x->setText(QString::number(scroll_x->value()));
    draw_preview();
}

void ViewView::scroll_y_change() {
    size_y->setText(QString::number(scroll_y->value()));
    draw_preview();
}

// A bar value of 13 is shown, drawn and later saved as 1.3.
void ViewView::bai_scroll_change(int i) {
    bai[i]->setText(qtext(format_0_0(bai_scroll[i]->value() / 10.0)));
    draw_preview();
}

void ViewView::Option1_click(int) { draw_preview(); }
void ViewView::Check1_click(int) { draw_preview(); }

void ViewView::font_button_click() {
    if (!p.services.font_dialog) return;
    FontChoice initial;
    initial.name = face_;
    initial.size = number_in(font_size);
    initial.bold = font_bold->text() == QStringLiteral("on");
    initial.italic = font_italic->text() == QStringLiteral("on");
    const auto chosen = p.services.font_dialog->choose(initial);
    if (!chosen) return;  // cancelled: nothing changes
    set_face(chosen->name);
    // The size is kept as the dialog gave it, fraction included, and Command1_click saves this
    // same text.
    set_sized(font_size, qtext(number_text(chosen->size)));
    set_sized(font_bold, chosen->bold ? QStringLiteral("on") : QStringLiteral("off"));
    set_sized(font_italic, chosen->italic ? QStringLiteral("on") : QStringLiteral("off"));
    draw_preview();
}

void ViewView::col_button_click(int i) {
    if (!p.services.color_dialog) return;
    const auto chosen = p.services.color_dialog->choose(colour_[i]);
    if (!chosen) return;  // cancelled: nothing changes
    set_colour(i, *chosen);
    draw_preview();
}

// Any index but 0 leaves without writing. The settings in p are not changed here either; the new
// values go only to the file, and restart_calendar follows once they are all there.
void ViewView::Command1_click(int i) {
    if (i != 0) {
        done(QDialog::Rejected);
        return;
    }
    const std::string& path = p.ini_path;
    auto put = [&](const char* key, const std::string& value) { ini_put("calendar", key, value, path); };
    auto text_of = [](const QLabel* label) { return label->text().toStdString(); };
    auto flag = [](const QLabel* label) { return flag_text(Flag::of(label->text() == QStringLiteral("on"))); };
    put("now_width", text_of(size_x));
    put("now_height", text_of(size_y));
    put("fontname", face_);
    put("fontsize", text_of(font_size));
    put("fontbold", flag(font_bold));
    put("fontitalic", flag(font_italic));
    // The keys are not in index order: 3 is Sunday, 4 Saturday, 2 the week and 1 today.
    put("fontcolor", colour_text(Colour{colour_[0]}));
    put("suncolor", colour_text(Colour{colour_[3]}));
    put("satcolor", colour_text(Colour{colour_[4]}));
    put("weekcolor", colour_text(Colour{colour_[2]}));
    put("todaycolor", colour_text(Colour{colour_[1]}));
    put("before_font", text_of(bai[0]));
    put("after_font", text_of(bai[1]));
    put("week_font", text_of(bai[2]));
    put("month_font", text_of(bai[3]));
    // With neither style chosen no country is written, so the file keeps the value it had.
    if (Option1[0]->isChecked()) put("country", "Japan");
    else if (Option1[1]->isChecked()) put("country", "English");
    put("before_view", flag_text(Flag::of(Check1[0]->isChecked())));
    put("after_view", flag_text(Flag::of(Check1[1]->isChecked())));
    // done ends the modal run but does not destroy the dialog, which lives in run_afresh until the
    // run returns, so p can still be used on the next line.
    done(QDialog::Accepted);
    restart_calendar(p);
}

}  // namespace hinatama
