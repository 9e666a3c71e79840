// The calendar window's controls as designed, its place on the screen, the
// run-time cells, and the twip arithmetic that sizes and places them.
#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/numbers.h"
#include "runtime/placement.h"
#include "platform/qt/qt_services.h"
#include "settings/keys.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

constexpr int margin = window_margin_twips;

// The form shows a handful of fonts; more than this many distinct ones
// since the form was loaded means old ones are no longer shown.
constexpr size_t most_fonts = 32;

FontKey key_of(const Cell& cell) { return FontKey{cell.font_name, cell.font_size, cell.bold, cell.italic}; }

bool shows_text(const Cell& cell) { return cell.visible && !cell.caption.empty(); }

Cell design_cell(const char* caption, int left, int top, int width, int height) {
    Cell c;
    c.caption = caption;
    c.visible = true;
    c.kind = CellKind::designed;  // the form's black foreground
    c.color = 0;
    c.align = Align::center;
    set_box(c, width, height, left, top);
    return c;
}

// A stored place in pixels times the twips per pixel; the screen may have a
// fractional factor, and positions easily leave the 16-bit range in twips.
int pixels_to_twips(double pixels, double twips_per_pixel) {
    const double t = std::nearbyint(pixels * twips_per_pixel);
    if (!std::isfinite(t)) return 0;
    return static_cast<int>(t);
}

TwipScale screen_twips(const Program& p) {
    return p.services.screen ? p.services.screen->twip_scale() : TwipScale{};
}

// A place wholly outside every screen (a monitor unplugged since the
// place was stored) would leave the window and its menus out of reach:
// for this run it goes to the nearest place inside the nearest screen.
void keep_reachable(Program& p, const TwipScale& tw) {
    if (!p.services.screen) return;
    const std::vector<QRect> screens = p.services.screen->screens_px();
    const QRect window = shown_rect_px(p.form, tw);
    for (const QRect& screen : screens)
        if (!screen.isEmpty() && screen.intersects(window)) return;
    const QRect* nearest = nearest_screen(screens, window);
    if (!nearest) return;
    const int x = clamp_span(window.x(), window.width(), nearest->x(), nearest->width());
    const int y = clamp_span(window.y(), window.height(), nearest->y(), nearest->height());
    p.form.left = pixels_to_twips(x, tw.per_pixel_x);
    p.form.top = pixels_to_twips(y, tw.per_pixel_y);
}

// The now panel's title is the only way to the menus: enough of it to
// aim at must be on one screen (all of it, or this much of a large one).
constexpr int title_reach_w_px = 48;
constexpr int title_reach_h_px = 12;

// Huge cells or factors make a window taller than any screen, with its
// title far from the window's top: for this run the window moves the
// least distance that puts the whole title inside the nearest screen.
void keep_title_reachable(Program& p, const TwipScale& tw) {
    if (!p.services.screen || p.form.N_label.empty()) return;
    const Cell& title = p.form.N_label[0];
    const QRect box(round_even((p.form.left + title.left) / tw.per_pixel_x),
                    round_even((p.form.top + title.top) / tw.per_pixel_y),
                    std::max<int>(1, round_even(title.width / tw.per_pixel_x)),
                    std::max<int>(1, round_even(title.height / tw.per_pixel_y)));
    const std::vector<QRect> screens = p.services.screen->screens_px();
    for (const QRect& screen : screens) {
        if (screen.isEmpty()) continue;
        const QRect seen = screen.intersected(box);
        if (seen.width() >= std::min(box.width(), title_reach_w_px) &&
            seen.height() >= std::min(box.height(), title_reach_h_px))
            return;
    }
    const QRect* nearest = nearest_screen(screens, box);
    if (!nearest) return;
    const int x = clamp_span(box.x(), box.width(), nearest->x(), nearest->width());
    const int y = clamp_span(box.y(), box.height(), nearest->y(), nearest->height());
    // Moved by whole pixels, so that the window stays on a pixel place.
    const int window_x = round_even(p.form.left / tw.per_pixel_x);
    const int window_y = round_even(p.form.top / tw.per_pixel_y);
    p.form.left = pixels_to_twips(window_x + (x - box.x()), tw.per_pixel_x);
    p.form.top = pixels_to_twips(window_y + (y - box.y()), tw.per_pixel_y);
}

}  // namespace

const QRect* nearest_screen(const std::vector<QRect>& screens, const QRect& box) {
    std::vector<PixelRect> areas;
    areas.reserve(screens.size());
    for (const QRect& screen : screens) areas.push_back({screen.x(), screen.y(), screen.width(), screen.height()});
    const int nearest = nearest_area(areas, {box.x(), box.y(), box.width(), box.height()});
    return nearest < 0 ? nullptr : &screens[static_cast<size_t>(nearest)];
}

int clamp_span(int start, int length, int low, int room) {
    return static_cast<int>(keep_within(start, length, low, room));
}

Colour kind_colour(CellKind kind, const Settings& s) {
    switch (kind) {
        case CellKind::designed: break;
        case CellKind::title:
        case CellKind::weekday: return s.fontcolor;
        case CellKind::sunday:
        case CellKind::holiday: return s.suncolor;
        case CellKind::saturday: return s.satcolor;
        case CellKind::today: return s.todaycolor;
        case CellKind::weekday_header: return s.weekcolor;
    }
    return Colour{};  // the form's black foreground
}

void set_kind(Cell& cell, CellKind kind, const Settings& s) {
    cell.kind = kind;
    cell.color = kind_colour(kind, s).value;
}

void set_box(Cell& cell, int width, int height, int left, int top) {
    cell.width = width;
    cell.height = height;
    cell.left = left;
    cell.top = top;
}

void set_font(Cell& cell, const std::string& font_name, double font_size,
              Colour colour, Flag italic, Flag bold) {
    cell.font_name = font_name;
    cell.font_size = font_size;
    cell.color = colour.value;
    cell.italic = italic.nonzero();
    cell.bold = bold.nonzero();
}

int font_index(CalendarForm& form, const Cell& cell) {
    const FontKey key = key_of(cell);
    const auto fits = [&](int i) {
        return i >= 0 && static_cast<size_t>(i) < form.fonts.size() && form.fonts[static_cast<size_t>(i)].first == key;
    };
    if (fits(cell.font)) return cell.font;
    for (size_t i = 0; i < form.fonts.size(); ++i)
        if (form.fonts[i].first == key) return static_cast<int>(i);
    form.fonts.emplace_back(key, make_font(key.face, key.size * form.font_scale, key.bold, key.italic));
    return static_cast<int>(form.fonts.size() - 1);
}

namespace {

void share_each(CalendarForm& form, std::vector<Cell>& cells) {
    for (Cell& cell : cells) cell.font = shows_text(cell) ? font_index(form, cell) : -1;
}

}  // namespace

void share_fonts(CalendarForm& form, std::vector<Cell>& cells) {
    share_each(form, cells);
    if (form.fonts.size() <= most_fonts) return;
    // Most of them are no longer shown: made again for what the cells show.
    form.fonts.clear();
    for (std::vector<Cell>* array : {&form.B_label, &form.N_label, &form.A_label, &form.N_week})
        share_each(form, *array);
}

void load_fonts(Program& p) {
    // Resolved as the window's painter resolves them, for its device: the
    // same fonts, so the first paint finds their engines made.
    const QWidget* window = dynamic_cast<const QWidget*>(p.form.window);
    for (const auto& entry : p.form.fonts) {
        if (window)
            (void)QFontMetricsF(entry.second.resolve(window->font()), window).height();
        else
            (void)QFontMetricsF(entry.second).height();
    }
}

void load_calendar_form(Program& p) {
    CalendarForm& f = p.form;
    f.fonts.clear();
    f.left = 1896;
    f.top = 2640;
    f.width = 7704;
    f.height = 2868;
    f.B_label.assign(1, design_cell("Before", 7020, 660, 612, 252));
    f.N_label.assign(1, design_cell("Now", 7020, 900, 612, 252));
    f.A_label.assign(1, design_cell("After", 7020, 1140, 612, 252));
    Cell week = design_cell("Week", 7080, 1380, 432, 192);
    week.font_name = "ＭＳ Ｐゴシック";
    week.font_size = 7.8;
    f.N_week.assign(1, week);
}

QRect form_rect_px(const CalendarForm& form, const TwipScale& tw) {
    return QRect(round_even(form.left / tw.per_pixel_x), round_even(form.top / tw.per_pixel_y),
                 round_even(form.width / tw.per_pixel_x), round_even(form.height / tw.per_pixel_y));
}

QRect shown_rect_px(const CalendarForm& form, const TwipScale& tw) {
    const QRect r = form_rect_px(form, tw);
    return QRect(r.topLeft(), QSize(std::max(1, r.width()), std::max(1, r.height())));
}

void place_calendar(Program& p) {
    const TwipScale tw = screen_twips(p);
    p.form.left = pixels_to_twips(p.left, tw.per_pixel_x);
    p.form.top = pixels_to_twips(p.top, tw.per_pixel_y);
    keep_reachable(p, tw);
    keep_title_reachable(p, tw);
}

void load_cells(Program& p) {
    // Each new element is a hidden copy of element 0 as it stands now.
    auto load = [](std::vector<Cell>& array, int count) {
        if (array.empty()) array.emplace_back();
        array.resize(1);
        Cell copy = array[0];
        copy.visible = false;
        array.insert(array.end(), count, copy);
    };
    load(p.form.N_week, 7);
    load(p.form.B_label, day_cells);
    load(p.form.N_label, day_cells);
    load(p.form.A_label, day_cells);
}

void layout_calendar(Program& p) {
    CalendarForm& f = p.form;
    if (!cells_loaded(f.B_label) || !cells_loaded(f.N_label) || !cells_loaded(f.A_label) || f.N_week.size() < 8)
        return;  // load_cells has not run

    // Products from left to right; the 32-bit factors widen exactly to double.
    const int W = p.now_width;
    const int H = p.now_height;
    const double before = p.before_font;
    const double after = p.after_font;
    const double week = p.week_font;
    const double month = p.month_font;

    f.height = margin;
    f.width = window_width_twips(0);
    int y = margin;

    if (p.before_view.on()) {
        const int Wb = round_even(W * before);
        const int Hb = round_even(H * before);
        const int Tb = round_even(H * before * month);
        set_box(f.B_label[0], round_even(W * before * 7), Tb, margin, margin);
        f.B_label[0].align = Align::left;
        for (int i = 1; i <= day_cells; ++i) {
            const int c = (i - 1) % 7, r = (i - 1) / 7;
            set_box(f.B_label[i], Wb, Hb, margin + c * Wb, margin + Tb + r * Hb);
        }
        y = margin + Tb + 7 * Hb;
    }

    const int Tn = round_even(H * month);
    const int Hw = round_even(H * week);
    set_box(f.N_label[0], W * 7, Tn, margin, y);
    f.N_label[0].align = Align::left;
    for (int j = 1; j <= 7; ++j) set_box(f.N_week[j], W, Hw, margin + (j - 1) * W, y + Tn);
    for (int i = 1; i <= day_cells; ++i) {
        const int c = (i - 1) % 7, r = (i - 1) / 7;
        set_box(f.N_label[i], W, H, margin + c * W, y + Tn + Hw + r * H);
    }
    const int y2 = y + Tn + Hw + 6 * H;
    int bottom = y2;

    if (p.after_view.on()) {
        const int Wa = round_even(W * after);
        const int Ha = round_even(H * after);
        const int Ta = round_even(H * after * month);
        set_box(f.A_label[0], round_even(W * after * 7), Ta, margin, y2 + Ta);
        f.A_label[0].align = Align::left;
        for (int i = 1; i <= day_cells; ++i) {
            const int c = (i - 1) % 7, r = (i - 1) / 7;
            set_box(f.A_label[i], Wa, Ha, margin + c * Wa, y2 + 2 * Ta + r * Ha);
        }
        bottom = y2 + 2 * Ta + 6 * Ha;
    }

    f.height = margin + bottom;
    f.width = window_width_twips(W);

    static const char* const captions[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const int header_size = round_even(p.fontsize * week);
    for (int j = 1; j <= 7; ++j) {
        const CellKind kind = j == 1 ? CellKind::sunday : j == 7 ? CellKind::saturday : CellKind::weekday_header;
        set_font(f.N_week[j], p.fontname, header_size, kind_colour(kind, p), p.fontitalic, p.fontbold);
        f.N_week[j].kind = kind;
        f.N_week[j].caption = captions[j - 1];
    }
    f.N_week[0].visible = false;
    for (int j = 1; j <= 7; ++j) f.N_week[j].visible = true;
    share_fonts(f, f.N_week);
}

}  // namespace hinatama
