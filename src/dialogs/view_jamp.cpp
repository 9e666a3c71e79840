/*
 * Lets the user put a date together by pressing buttons for calendar, year digits, month and day,
 * then moves the calendar to it. The four jp labels hold the pending date as text: era name, year,
 * month and day. The click handlers rewrite these labels, and 実行 joins them into one string,
 * parses it, stores the result in the program state and redraws the calendar. The year is checked
 * when a month is pressed and again at 実行, since it can pass through unfinished values while
 * digits are entered.
 */
#include "dialogs/view_jamp.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "calendar/era.h"
#include "calendar/month.h"
#include "runtime/dates.h"
#include "runtime/numbers.h"
#include "window/procedures.h"

namespace hinatama {

namespace {

constexpr const char* kWestern = "西暦";
constexpr const char* kCalendars[6] = {"西暦", "明治", "大正", "昭和", "平成", "令和"};

QPushButton* button(QWidget* parent, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);  // Enter always means "実行"
    return b;
}

// The year, month and day labels hold digits only.
int digits_value(const std::string& text) { return static_cast<int>(leading_number(text)); }

}  // namespace

ViewJamp::ViewJamp(Program& program) : FixedDialog(program, "ｼﾞｬﾝﾌﾟ", 6564, 2592) {
    // The widgets must exist first, because load() writes today's date into the jp labels.
    build();
    load();
}

void ViewJamp::build() {
    Frame5 = make_frame(this, QStringLiteral("指定"));
    at.place(Frame5, 60, 60, 3612, 612);
    const char* initial[4] = {"昭和", "1997", "4", "6"};
    const double lefts[4] = {300, 900, 1740, 2580};
    for (int i = 0; i < 4; ++i) {
        jp[i] = new QLabel(QString::fromUtf8(initial[i]), Frame5);
        make_bordered(jp[i]);
        at.place(jp[i], lefts[i], 240, 552, 252);
    }
    Label1 = new QLabel(QStringLiteral("年"), Frame5);
    at.place_sized(Label1, 1500, 300);
    Label2 = new QLabel(QStringLiteral("月"), Frame5);
    at.place_sized(Label2, 2340, 300);
    Label3 = new QLabel(QStringLiteral("日"), Frame5);
    at.place_sized(Label3, 3180, 300);

    Frame1 = make_frame(this, QStringLiteral("暦"));
    at.place(Frame1, 60, 720, 1212, 1812);
    for (int i = 0; i < 6; ++i) {
        jg[i] = button(Frame1, QString::fromUtf8(kCalendars[i]));
        connect(jg[i], &QPushButton::clicked, this, [this, i] { jg_click(i); });
    }
    // 西暦 alone on the left; the eras down the right in their order, 令和
    // after 平成, at the year digits' pitch so that five fit the frame.
    at.place(jg[0], 120, 240, 492, 312);
    for (int i = 1; i <= 5; ++i) at.place(jg[i], 600, 240 + 300.0 * (i - 1), 492, 312);

    Frame2 = make_frame(this, QStringLiteral("年"));
    at.place(Frame2, 1320, 720, 972, 1812);
    for (int i = 0; i < 10; ++i) {
        jy[i] = button(Frame2, QString::number(i));
        connect(jy[i], &QPushButton::clicked, this, [this, i] { jy_click(i); });
        // 1 to 5 down the first column, 6 to 9 and then 0 down the second.
        const int row = i == 0 ? 4 : (i - 1) % 5;
        const double left = (i >= 1 && i <= 5) ? 120 : 480;
        // 7 gives row (7 - 1) % 5 = 1 in the second column; 0 gets row 4 there, level with 5.
        at.place(jy[i], left, 240 + 300.0 * row, 372, 312);
    }

    Frame3 = make_frame(this, QStringLiteral("月"));
    at.place(Frame3, 2340, 720, 1332, 1812);
    for (int i = 0; i < 12; ++i) {
        jm[i] = button(Frame3, QString::number(i + 1));
        connect(jm[i], &QPushButton::clicked, this, [this, i] { jm_click(i); });
        // Months run down in columns of four: October (i = 9) goes to column 2, row 1, that is
        // left 840, top 600.
        at.place(jm[i], 120 + 360.0 * (i / 4), 240 + 360.0 * (i % 4), 372, 372);
    }

    Frame4 = make_frame(this, QStringLiteral("日"));
    at.place(Frame4, 3720, 720, 2772, 1812);
    for (int i = 0; i < 31; ++i) {
        jd[i] = button(Frame4, QString::number(i + 1));
        connect(jd[i], &QPushButton::clicked, this, [this, i] { jd_click(i); });
        // Days run down in columns of five, so day 31 (i = 30) stands alone at the top of the
        // seventh column.
        at.place(jd[i], 120 + 360.0 * (i / 5), 240 + 300.0 * (i % 5), 372, 312);
    }

    go[0] = new QPushButton(QStringLiteral("実行"), this);
    // Made without button(), as this is the one push button that Enter should press.
    go[0]->setDefault(true);
    at.place(go[0], 4560, 180, 912, 372);
    go[1] = button(this, QStringLiteral("ｷｬﾝｾﾙ"));
    at.place(go[1], 5520, 180, 912, 372);
    for (int i = 0; i < 2; ++i) connect(go[i], &QPushButton::clicked, this, [this, i] { go_click(i); });
}

void ViewJamp::load() {
    move(centred_place());
    const Date today = p.services.clock ? p.services.clock->today() : Date{};
    // On 1 March 1998 the labels become 平成, 10, 3, 1 for "Japan" and 西暦, 1998, 3, 1 for "English".
    if (p.country == "Japan") {
        if (auto era = era_of_date(today.year, today.month, today.day)) {
            set_text(0, std::string(era->era->name));
            set_text(1, std::to_string(era->year));
        } else {
            // Before the first era: the Western year is all there is.
            set_text(0, kWestern);
            set_text(1, format_date(today, "yyyy"));
        }
    } else if (p.country == "English") {
        set_text(0, kWestern);
        set_text(1, format_date(today, "yyyy"));
    } else {
        return;  // the design's texts stay
    }
    set_text(2, std::to_string(today.month));
    set_text(3, std::to_string(today.day));
}

std::string ViewJamp::text(int i) const { return jp[i]->text().toStdString(); }

void ViewJamp::set_text(int i, const std::string& value) { jp[i]->setText(QString::fromStdString(value)); }

// True means the year does not suit the chosen calendar and the user has already been told, so the
// caller just returns.
bool ViewJamp::year_refused() {
    if (auto message = check_era_year(text(0), digits_value(text(1)))) {
        show_exclamation(p, *message);
        return true;
    }
    return false;
}

// Changes the calendar name alone; the year digits stay as they are and are checked against the
// new name at the next month press or 実行.
void ViewJamp::jg_click(int i) { set_text(0, kCalendars[i]); }

void ViewJamp::jy_click(int i) {
    // Western years take four digits, era years two. From a full "1997", pressing 2, 0, 2, 5 gives
    // "2", "20", "202", "2025"; with an era, "10" followed by 1 gives "1".
    const std::size_t width = text(0) == kWestern ? 4 : 2;
    const std::string year = text(1);
    const std::string digit = std::to_string(i);
    // A full year field starts over with the next digit.
    set_text(1, year.size() < width ? year + digit : digit);
}

void ViewJamp::jm_click(int i) {
    // Checked before anything changes, because the length of February depends on the year; a
    // refused year leaves the month label and the day buttons as they were.
    if (year_refused()) return;
    const int month = i + 1;
    set_text(2, std::to_string(month));
    // Indexes 28 to 30 are the days 29 to 31. They all come back first, since the month pressed
    // before may have hidden some and the 31-day months return below without touching them.
    for (int d = 28; d <= 30; ++d) jd[d]->setVisible(true);
    int last = 31;
    switch (month) {
    case 4: case 6: case 9: case 11:
        jd[30]->setVisible(false);
        last = 30;
        break;
    case 2: {
        for (int d = 28; d <= 30; ++d) jd[d]->setVisible(false);
        // The leap test reads the year's 31 December and asks for its day
        // of the year.
        std::string probe;
        if (text(0) == kWestern) {
            probe = text(1) + "/12/31";
        } else if (const Era* era = find_era(text(0))) {
            // The era's initial stands in for its name: 平成 12 is probed as "H12/12/31", which is
            // in 2000, a leap year, so its day of the year is 366.
            probe = std::string(era->initial) + text(1) + "/12/31";
        }
        const auto end = read_era_date(probe);
        // A probe that cannot be read, or that falls before year 1, counts as a common year and
        // leaves February with 28 days.
        if (end && end->year >= 1 && day_of_year(end->year, end->month, end->day) == 366) {
            jd[28]->setVisible(true);
            last = 29;
        } else {
            last = 28;
        }
        break;
    }
    default:
        return;
    }
    // The day is only ever lowered: 31 becomes 30 when April is pressed, while 15 stays.
    if (digits_value(text(3)) > last) set_text(3, std::to_string(last));
}

void ViewJamp::jd_click(int i) { set_text(3, std::to_string(i + 1)); }

void ViewJamp::go_click(int i) {
    if (i != 0) {
        done(QDialog::Rejected);
        return;
    }
    if (year_refused()) return;
    const std::string era = text(0);
    const std::string rest = text(1) + "/" + text(2) + "/" + text(3);
    // An era date is parsed with its full name in front, as in "平成10/3/1", a Western one as plain
    // "1998/3/1".
    const auto date = read_era_date(era == kWestern ? rest : era + rest);
    if (!date) {
        show_exclamation(p, "日付が正しくありません。");
        return;
    }
    // The calendar covers just these years, so the check comes before the date is used any
    // further; the dialog stays open for a correction.
    if (date->year < 1 || date->year > 9999) {
        show_exclamation(p, "年は1から9999までです。");
        return;
    }
    // A day the month lacks (all 31 buttons can be pressed at opening)
    // becomes the month's last day.
    const int last = days_in_month(date->year, date->month);
    // This also catches a year changed after the month was pressed: 29 February chosen in a leap
    // year becomes 28 when the year is then set to a common one.
    const int day = date->day > last ? last : date->day;

    // The new date goes into p ahead of the redraw calls below, as fill_and_mark_all is given
    // nothing but p.
    p.shown_year = date->year;
    p.shown_month = date->month;
    p.shown_day = day;
    // done() hides the dialog and sets its result but does not leave this method, so the redraw
    // still runs.
    done(QDialog::Accepted);
    // Only the cells change: the window stays up and is repainted once.
    fill_and_mark_all(p);
    mark_today(p, p.shown_year, p.shown_month, p.shown_day, panel_now);
    repaint_calendar(p);
}

}  // namespace hinatama
