// The menu form: both menus item by item, their check marks, and a chosen
// item reaching its array's Click handler.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <string>
#include <vector>

#include "menus/menu_form.h"
#include "platform/qt/qt_style.h"
#include "profile/profile.h"
#include "support/model.h"
#include "support/widgets.h"

namespace hinatama {
namespace {

using testing::ModelCalendar;

// A menu as text, one line per item: "-" a separator, "  " per level of
// submenu, "[x] " / "[ ] " before checkable items.
void dump(const QMenu& menu, const std::string& indent, std::vector<std::string>& out) {
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            out.push_back(indent + "-");
            continue;
        }
        std::string line = indent;
        if (a->isCheckable()) line += a->isChecked() ? "[x] " : "[ ] ";
        line += a->text().toStdString();
        out.push_back(line);
        // The title's line is already out when its submenu follows, two spaces deeper: 5分 sits
        // under 壁紙取込間隔 under ｵﾌﾟｼｮﾝ and comes out with four spaces before its mark.
        if (a->menu()) dump(*a->menu(), indent + "  ", out);
    }
}

std::vector<std::string> dump(const QMenu& menu) {
    std::vector<std::string> out;
    dump(menu, "", out);
    return out;
}

// Searches depth first, a submenu before the item after it, and returns the first match, so a
// caption has to be unique within a menu. Separators are passed over, and the result is null when
// no level holds the caption.
QAction* find_action(const QMenu& menu, const QString& caption) {
    for (QAction* a : menu.actions()) {
        if (!a->isSeparator() && a->text() == caption) return a;
        if (a->menu())
            if (QAction* inner = find_action(*a->menu(), caption)) return inner;
    }
    return nullptr;
}

// A real MenuForm on a model calendar. Two ways lead to a handler: open_menu() with a caption in
// the fake popup's choose, which picks the item as the menu opens, or choose(), which triggers the
// action directly.
class MenuFormTest : public ::testing::Test {
protected:
    MenuFormTest() {
        testing::ensure_application();
        m.p.ini_path = scratch.path() + "/ひなたま.ini";
        m.p.data_dir = scratch.path() + "/";
        m.build();  // 13 March 1998
        form = std::make_unique<MenuForm>(m.p);
        m.p.menu_form = form.get();
    }

    // The menu of a position as it opens for the user, check marks set.
    QMenu& opened(int position) {
        // Opening must not pick an item here, so a caption waiting in choose is set aside and put
        // back afterwards. last is cleared first, or a menu from an earlier opening could be taken
        // for this one.
        const QString chosen = m.fake.popup_menu.choose;
        m.fake.popup_menu.choose.clear();
        m.fake.popup_menu.last = nullptr;
        form->open_menu(position, QPoint(0, 0));
        m.fake.popup_menu.choose = chosen;
        EXPECT_NE(m.fake.popup_menu.last, nullptr) << position;
        return *m.fake.popup_menu.last;
    }
    QMenu& options_menu() { return opened(options_menu_position); }
    QMenu& navigation_menu() { return opened(navigation_menu_position); }

    // Chooses an item of a menu by its caption, as the user would.
    void choose(const QString& caption) {
        // No caption is in both menus, so the order of the search doesn't change which item is
        // found. The ASSERT leaves only this helper when the caption is unknown.
        QAction* action = find_action(options_menu(), caption);
        if (!action) action = find_action(navigation_menu(), caption);
        ASSERT_NE(action, nullptr) << caption.toStdString();
        // trigger() flips the check of a lone checkable action before it signals, just as a click
        // does, so the tests on marks also cover the form's agreement with the program's own
        // flags.
        action->trigger();
    }

    // Destroyed from the last to the first: the form goes before the calendar it was made from,
    // and the calendar before the directory with its files.
    testing::Scratch scratch;
    ModelCalendar m;
    std::unique_ptr<MenuForm> form;
};

TEST_F(MenuFormTest, OptionsMenuHoldsItsItemsInOrder) {
    m.p.menu.get_dkt = {};
    m.p.menu.menu_view = false;
    form->sync_checks();
    const std::vector<std::string> expected = {
        "おわり",
        "-",
        "ｵﾌﾟｼｮﾝ",
        "  位置…",
        "  ｲﾒｰｼﾞ…",
        "  壁紙取込間隔",
        "    [ ] なし",
        "    [ ] 1分",
        "    [ ] 5分",
        "    [ ] 15分",
        "    [ ] 30分",
        "    [ ] 60分",
        "    [ ] 120分",
        "表示",
        "  [ ] 祝日",
        "  [ ] 暦注",
        "-",
        "壁紙取込",
    };
    EXPECT_EQ(dump(options_menu()), expected);
}

TEST_F(MenuFormTest, NavigationMenuHoldsItsItemsInOrder) {
    const std::vector<std::string> expected = {
        "今日", "-", "先月", "来月", "-", "先年", "来年", "-", "ｼﾞｬﾝﾌﾟ…",
    };
    EXPECT_EQ(dump(navigation_menu()), expected);
}

TEST_F(MenuFormTest, OpensTheMenuOfItsPositionAtThePoint) {
    struct Case {
        int position;
        QStringList items;  // empty: nothing opens
    };
    const Case cases[] = {
        {0, {"おわり", "-", "ｵﾌﾟｼｮﾝ", "表示", "-", "壁紙取込"}},
        {1, {"今日", "-", "先月", "来月", "-", "先年", "来年", "-", "ｼﾞｬﾝﾌﾟ…"}},
        {2, {}},  // the menu bar has no third menu
        {-1, {}},
    };
    for (const Case& c : cases) {
        // The fake keeps a log of openings; emptied here, a size of 1 is this opening and an empty
        // log means that the position opened nothing.
        m.fake.popup_menu.opened.clear();
        form->open_menu(c.position, QPoint(321, 45));
        if (c.items.isEmpty()) {
            EXPECT_TRUE(m.fake.popup_menu.opened.empty()) << c.position;
            continue;
        }
        ASSERT_EQ(m.fake.popup_menu.opened.size(), 1u) << c.position;
        // Only the top level is listed: 表示 follows ｵﾌﾟｼｮﾝ directly, without the items of its
        // submenu.
        EXPECT_EQ(m.fake.popup_menu.opened[0].items, c.items);
        EXPECT_EQ(m.fake.popup_menu.opened[0].at, QPoint(321, 45));
    }
}

// Goes through the seven intervals with 祝日 on and off. The program's flags are changed without
// sync_checks(), so the marks can only come right if opening the menu copies them.
TEST_F(MenuFormTest, OpeningShowsTheProgramsCheckMarks) {
    const char* captions[] = {"なし", "1分", "5分", "15分", "30分", "60分", "120分"};
    for (size_t chosen = 0; chosen < 7; ++chosen) {
        for (bool holiday : {false, true}) {
            m.p.menu.get_dkt = {};
            m.p.menu.get_dkt[chosen] = true;
            m.p.menu.menu_view = holiday;
            form->open_menu(0, QPoint(0, 0));
            for (size_t i = 0; i < 7; ++i)
                EXPECT_EQ(find_action(options_menu(), QString::fromUtf8(captions[i]))->isChecked(), i == chosen)
                    << captions[i];
            EXPECT_EQ(find_action(options_menu(), QStringLiteral("祝日"))->isChecked(), holiday);
            m.p.menu.koyomi_view = !holiday;
            form->open_menu(0, QPoint(0, 0));
            EXPECT_EQ(find_action(options_menu(), QStringLiteral("暦注"))->isChecked(), !holiday);
        }
    }
}

TEST_F(MenuFormTest, ChosenNavigationItemsMoveTheShownMonth) {
    struct Case {
        const char* caption;
        std::pair<int, int> expected;  // from March 1998
    };
    const Case cases[] = {
        {"先月", {1998, 2}}, {"来月", {1998, 4}}, {"先年", {1997, 3}}, {"来年", {1999, 3}},
    };
    for (const Case& c : cases) {
        refresh_calendar(m.p);
        m.fake.popup_menu.choose = QString::fromUtf8(c.caption);
        form->open_menu(1, QPoint(10, 10));
        EXPECT_EQ(std::make_pair(int(m.p.shown_year), int(m.p.shown_month)), c.expected) << c.caption;
        // 今日 comes back to today's month.
        m.fake.popup_menu.choose = QStringLiteral("今日");
        form->open_menu(1, QPoint(10, 10));
        EXPECT_EQ(std::make_pair(int(m.p.shown_year), int(m.p.shown_month)), std::make_pair(1998, 3)) << c.caption;
    }
}

// Goes from the action to the file: 15分 has to store 15 and leave itself as the only check among
// the seven. The count of 3 makes the reset to 0 visible in each pass.
TEST_F(MenuFormTest, AnIntervalItemWritesItsMinutesAndCarriesTheOnlyCheck) {
    struct Case {
        const char* caption;
        int minutes;
    };
    const Case cases[] = {{"なし", 0}, {"1分", 1}, {"5分", 5}, {"15分", 15},
                          {"30分", 30}, {"60分", 60}, {"120分", 120}};
    for (const Case& c : cases) {
        m.forget();
        m.p.capture_count = 3;
        choose(QString::fromUtf8(c.caption));
        EXPECT_EQ(m.p.interval, c.minutes) << c.caption;
        EXPECT_EQ(ini_get("calendar", "interval", m.p.ini_path), std::to_string(c.minutes));
        EXPECT_EQ(m.p.capture_count, 0);
        EXPECT_EQ(m.fake.capture.calls, 1) << c.caption;  // captured at once
        for (const Case& other : cases)
            EXPECT_EQ(find_action(options_menu(), QString::fromUtf8(other.caption))->isChecked(),
                      other.minutes == c.minutes)
                << c.caption << " / " << other.caption;
    }
}

TEST_F(MenuFormTest, TheHolidayItemFlipsItsCheckAndTheSetting) {
    m.p.menu.menu_view = true;
    m.p.holiday_view = Flag{-1};
    form->sync_checks();
    // Held through the later openings, so the form has to keep the same QAction objects instead of
    // making its menus anew.
    QAction* holiday = find_action(options_menu(), QStringLiteral("祝日"));
    const std::pair<bool, const char*> expected[] = {{false, "0"}, {true, "-1"}, {false, "0"}};
    for (const auto& [checked, stored] : expected) {
        choose(QStringLiteral("祝日"));
        EXPECT_EQ(holiday->isChecked(), checked);
        EXPECT_EQ(m.p.menu.menu_view, checked);
        EXPECT_EQ(m.p.holiday_view.value, checked ? -1 : 0);
        EXPECT_EQ(ini_get("calendar", "holiday_view", m.p.ini_path), stored);
    }
}

TEST_F(MenuFormTest, TheKoyomiItemFlipsItsCheckAndTheSetting) {
    QAction* holiday = find_action(options_menu(), QStringLiteral("祝日"));
    QAction* koyomi = find_action(options_menu(), QStringLiteral("暦注"));
    ASSERT_TRUE(koyomi->isCheckable());
    // Whatever mark 祝日 has after the build, it must keep it while 暦注 is switched on and off.
    const bool holiday_checked = holiday->isChecked();
    const std::pair<bool, const char*> expected[] = {{true, "-1"}, {false, "0"}};
    for (const auto& [checked, stored] : expected) {
        choose(QStringLiteral("暦注"));
        EXPECT_EQ(koyomi->isChecked(), checked);
        EXPECT_EQ(m.p.menu.koyomi_view, checked);
        EXPECT_EQ(m.p.koyomi_view.value, checked ? -1 : 0);
        EXPECT_EQ(ini_get("calendar", "koyomi_view", m.p.ini_path), stored);
        EXPECT_EQ(holiday->isChecked(), holiday_checked);
    }
}

TEST_F(MenuFormTest, CaptureNowReturnsToTodayWithAFreshBackdrop) {
    // Moves to April first, so that the return to March can be seen; the counts are cleared after
    // that move and not before it.
    choose(QStringLiteral("来月"));
    m.forget();
    m.fake.popup_menu.choose = QStringLiteral("壁紙取込");
    form->open_menu(0, QPoint(5, 5));
    EXPECT_EQ(m.fake.capture.calls, 1);
    EXPECT_EQ(std::make_pair(int(m.p.shown_year), int(m.p.shown_month)), std::make_pair(1998, 3));
}

TEST_F(MenuFormTest, QuitHandsTheFileToTheCompanionAndEnds) {
    ini_put("load", "app", "ﾋﾅﾀﾏ", m.p.ini_path);
    m.fake.popup_menu.choose = QStringLiteral("おわり");
    form->open_menu(0, QPoint(5, 5));
    EXPECT_EQ(ini_get("load", "app", m.p.ini_path), "zettamo");
    EXPECT_EQ(m.fake.exit.statuses, std::vector<int>{0});
}

TEST_F(MenuFormTest, DialogItemsRunTheirDialogModally) {
    for (const char* caption : {"ｼﾞｬﾝﾌﾟ…", "位置…", "ｲﾒｰｼﾞ…"}) {
        // runs goes on counting across the three dialogs, so each pass compares with the number it
        // started from.
        const int before = m.fake.modal.runs;
        // The fake closes each dialog at once, as a cancel would.
        m.fake.modal.on_run = [](QDialog& d) { d.reject(); };
        choose(QString::fromUtf8(caption));
        EXPECT_EQ(m.fake.modal.runs, before + 1) << caption;
    }
}

}  // namespace
}  // namespace hinatama

namespace hinatama {
namespace {

// The capture intervals are one radio group; the holiday item stands alone.
TEST_F(MenuFormTest, IntervalsAreOneRadioGroup) {
    const char* captions[] = {"なし", "1分", "5分", "15分", "30分", "60分", "120分"};
    const QActionGroup* group = find_action(options_menu(), QStringLiteral("なし"))->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    for (const char* c : captions)
        EXPECT_EQ(find_action(options_menu(), QString::fromUtf8(c))->actionGroup(), group) << c;
    EXPECT_EQ(find_action(options_menu(), QStringLiteral("祝日"))->actionGroup(), nullptr);
    // A stored interval the menu does not offer still marks none; choosing
    // the marked item again keeps it the only one.
    m.p.menu.get_dkt = {};
    form->sync_checks();
    EXPECT_EQ(group->checkedAction(), nullptr);
    choose(QStringLiteral("15分"));
    // In an exclusive group Qt leaves a checked action checked when it is triggered again, where a
    // lone checkable one would be switched off.
    choose(QStringLiteral("15分"));
    ASSERT_NE(group->checkedAction(), nullptr);
    EXPECT_EQ(group->checkedAction()->text(), QStringLiteral("15分"));
}

// The right side is taken if the menu ends on or before the monitor's edge: 1900 + 150 is past
// 1920, so x becomes 1700 - 150 = 1550, while 1770 + 150 is exactly 1920 and stays. With 100 free
// on both sides and a width of 200, the menu goes right and is pushed in to 1920 - 200 = 1720. A
// top of 1000 with height 300 is lifted to 1080 - 300 = 780.
TEST(BesidePlace, OnTheSideThatHasRoom) {
    const QRect monitor(0, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRect parent;
        QSize size;
        int top;
        QPoint expected;
    } cases[] = {
        {"room on the right", {100, 100, 200, 300}, {150, 200}, 120, {300, 120}},
        {"near the right edge: on the left", {1700, 100, 200, 300}, {150, 200}, 120, {1550, 120}},
        {"right edge exactly full", {1620, 100, 150, 300}, {150, 200}, 120, {1770, 120}},
        {"no room either side: the wider one, on the monitor", {100, 100, 1720, 300}, {200, 200}, 0, {1720, 0}},
        {"low on the monitor: lifted", {100, 900, 200, 150}, {150, 300}, 1000, {300, 780}},
        {"at the right edge of a monitor left of the first", {-300, 10, 200, 100}, {150, 100}, 10, {-450, 10}},
    };
    for (const Case& c : cases) {
        // A parent with a negative left edge is on the second monitor, which spans x from -1920 to
        // 0. Its right edge is at -100, so a width of 150 would cross 0 and the menu goes to -300
        // - 150 = -450.
        const QRect on = c.parent.left() < 0 ? QRect(-1920, 0, 1920, 1080) : monitor;
        EXPECT_EQ(beside_place(c.parent, c.size, c.top, on), c.expected) << c.what;
    }
    // A cascade that went left goes on leftwards while there is room, even
    // where the right would fit: it never comes back over its menus.
    EXPECT_EQ(beside_place({1500, 100, 200, 300}, {150, 200}, 120, monitor, true), QPoint(1350, 120));
    // Going left would need x = 100 - 150 = -50, off the monitor, so the cascade turns right to
    // 300.
    EXPECT_EQ(beside_place({100, 100, 200, 300}, {150, 200}, 120, monitor, true), QPoint(300, 120));
}

// Drawn with the calendar's style: the check column of an unchecked item
// is bare, a checked item shows its mark, for plain and radio items alike.
TEST(CalendarStyleTest, MarksOnlyOnTheCheckedItem) {
    testing::ensure_application();
    // Made before the menu and so destroyed after it: setStyle() doesn't take ownership, and the
    // menu uses the style as long as it lives.
    CalendarStyle style;
    QMenu menu;
    menu.setStyle(&style);
    QAction* off = menu.addAction(QStringLiteral("祝日"));
    off->setCheckable(true);
    QAction* on = menu.addAction(QStringLiteral("表示"));
    on->setCheckable(true);
    on->setChecked(true);
    // Later on the stack than its parent, so it goes first and takes itself off the menu's
    // children; the menu then doesn't delete it.
    QActionGroup group(&menu);
    QAction* radio_off = menu.addAction(QStringLiteral("なし"));
    QAction* radio_on = menu.addAction(QStringLiteral("5分"));
    for (QAction* a : {radio_off, radio_on}) {
        a->setCheckable(true);
        group.addAction(a);
    }
    radio_on->setChecked(true);
    // The menu is never shown, so it gets its size here before grab() draws it into an image.
    menu.adjustSize();
    const QImage shot = menu.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QColor ground = menu.palette().color(QPalette::Window);
    // Pixels that differ clearly from the menu's ground in the first
    // columns of an item, left of its text.
    auto marked = [&](QAction* a) {
        const QRect r = menu.actionGeometry(a);
        // Takes the check column to be one line height wide plus 2 pixels, so that the text isn't
        // counted; a style that starts its text further left would need another limit.
        const int text_left = r.left() + menu.fontMetrics().height() + 2;
        int count = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left() + 1; x < text_left && x < shot.width(); ++x) {
                // Turns menu coordinates into image pixels, as the grabbed image is larger on a
                // scaled display: at a ratio of 2, x = 10 reads column 20.
                const QColor c = shot.pixelColor(x * shot.width() / menu.width(), y * shot.height() / menu.height());
                // Lightness runs from 0 to 255; a difference of 60 or less, such as faint shading,
                // is not taken for a mark.
                if (std::abs(c.lightness() - ground.lightness()) > 60) ++count;
            }
        return count;
    };
    EXPECT_EQ(marked(off), 0);
    EXPECT_GT(marked(on), 0);
    EXPECT_EQ(marked(radio_off), 0);
    EXPECT_GT(marked(radio_on), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
}

}  // namespace
}  // namespace hinatama
