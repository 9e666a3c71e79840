/*
 * Builds the two popup menus at the first opening and sends each chosen item, with its index, to a
 * handler that works on the Program. The marks in p_.menu are the truth and the actions only
 * mirror them: sync_checks copies them over after the build, after each handler and before each
 * popup. Submenus correct their own position as they are shown, with the geometry worked out in
 * beside_place.
 */
#include "menus/menu_form.h"

#include <QAction>
#include <QActionGroup>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

#include "menus/commands.h"
#include "runtime/trace.h"

namespace hinatama {

namespace {

using Click = void (*)(Program&, int);

// A submenu that opens beside its menu: Qt opens it on the right and, near
// the monitor's right edge, pushes it back over the menu it came from.
class BesideMenu final : public QMenu {
public:
    BesideMenu(const QString& title, QMenu& parent) : QMenu(title, &parent), parent_(parent) {}

    // Whether this submenu, as last shown, opened to the left of its menu.
    bool opened_leftwards() const { return leftwards_; }

protected:
    // The place is worked out again at each showing, because it depends on where the parent menu
    // lies at that moment; with a hidden or empty parent, Qt's own choice stands.
    void showEvent(QShowEvent* e) override {
        QMenu::showEvent(e);
        const QRect from = parent_.geometry();
        if (!parent_.isVisible() || from.isEmpty()) return;
        const QScreen* screen = parent_.screen();
        if (!screen) return;
        // The cast gives null when the parent is a top menu, so a first-level submenu tries the
        // right side first; only a submenu of a submenu can inherit a leftward direction.
        const auto* cascade = dynamic_cast<const BesideMenu*>(&parent_);
        const QPoint at =
            beside_place(from, size(), y(), screen->geometry(), cascade && cascade->opened_leftwards());
        leftwards_ = at.x() < from.x();
        if (at != pos()) move(at);
    }

private:
    QMenu& parent_;
    bool leftwards_ = false;
};

}  // namespace

// QRect::right() is the last column inside, hence the + 1 terms. On a monitor of columns 0 to
// 1919, a menu over 1700 to 1899 leaves 20 on the right, so a submenu 150 wide goes to x = 1550.
QPoint beside_place(const QRect& parent, QSize size, int top, const QRect& monitor, bool leftwards) {
    const int room_right = monitor.right() - parent.right();
    const int room_left = parent.left() - monitor.left();
    const int right = parent.right() + 1, left = parent.left() - size.width();
    int x;
    if (leftwards && room_left >= size.width()) x = left;
    else if (room_right >= size.width()) x = right;
    else if (room_left >= size.width()) x = left;
    else if (room_right >= room_left) x = monitor.right() + 1 - size.width();
    else x = monitor.left();
    // The outer max wins, so a submenu wider than the monitor keeps its left edge in view and runs
    // off on the right.
    x = std::max(monitor.left(), std::min(x, monitor.right() + 1 - size.width()));
    int y = std::min(top, monitor.bottom() + 1 - size.height());
    y = std::max(y, monitor.top());
    return QPoint(x, y);
}

MenuForm::MenuForm(Program& p) : p_(p) {}

void MenuForm::build() {
    if (options_) return;
    options_ = std::make_unique<QMenu>(QStringLiteral("menu_bar_0"));
    navigation_ = std::make_unique<QMenu>(QStringLiteral("menu_bar_1"));
    // An item of a menu array: its caption, its array's handler, its index.
    auto item = [this](QMenu& menu, const char* caption, Click click, int index) {
        QAction* action = menu.addAction(QString::fromUtf8(caption));
        // QAction emits triggered for a user's choice but not for setChecked, so syncing the marks
        // from inside this slot cannot run a handler again.
        connect(action, &QAction::triggered, this, [this, click, index] {
            if (click == get_day_click) trace_event("nav-start");
            click(p_, index);
            // Qt flips a checkable item by itself; the handler's marks win.
            sync_checks();
        });
        return action;
    };

    QMenu& o = *options_;
    item(o, "おわり", menu_option_click, menu_option::quit);
    o.addSeparator();                                   // menu_option(1)
    auto submenu = [](QMenu& menu, const QString& title) {
        // The parent given to the constructor owns the submenu; addMenu alone would not take
        // ownership.
        auto* sub = new BesideMenu(title, menu);
        menu.addMenu(sub);
        return sub;
    };
    QMenu* option = submenu(o, QStringLiteral("ｵﾌﾟｼｮﾝ"));  // menu_option::options
    item(*option, "位置…", cld_option_click, cld_option::place);
    item(*option, "ｲﾒｰｼﾞ…", cld_option_click, cld_option::appearance);
    QMenu* intervals = submenu(*option, QStringLiteral("壁紙取込間隔"));  // cld_option::intervals
    // One interval at a time: radio items, the chosen one marked.
    intervals_ = new QActionGroup(options_.get());
    intervals_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int i = 0; i < static_cast<int>(interval_items.size()); ++i) {
        QAction* a = item(*intervals, interval_items[static_cast<size_t>(i)].caption, get_dkt_click, i);
        a->setCheckable(true);
        intervals_->addAction(a);
        // Slot i must match interval_items[i] and p_.menu.get_dkt[i]; a longer interval list needs
        // get_dkt_ widened too, since this loop runs to the list's length.
        get_dkt_[static_cast<size_t>(i)] = a;
    }
    QMenu* view = submenu(o, QStringLiteral("表示"));  // menu_option::view
    menu_view_ = item(*view, "祝日", menu_view_click, menu_view::holidays);
    menu_view_->setCheckable(true);
    koyomi_view_ = item(*view, "暦注", menu_view_click, menu_view::koyomi);
    koyomi_view_->setCheckable(true);
    o.addSeparator();  // menu_option(4)
    item(o, "壁紙取込", menu_option_click, menu_option::capture);

    QMenu& n = *navigation_;
    item(n, "今日", get_day_click, get_day::today);
    n.addSeparator();  // get_day(1)
    item(n, "先月", get_day_click, get_day::month_before);
    item(n, "来月", get_day_click, get_day::month_after);
    n.addSeparator();  // get_day(4)
    item(n, "先年", get_day_click, get_day::year_before);
    item(n, "来年", get_day_click, get_day::year_after);
    n.addSeparator();  // get_day(7)
    item(n, "ｼﾞｬﾝﾌﾟ…", get_day_click, get_day::jump);

    sync_checks();
}

MenuForm::~MenuForm() = default;

// If storing a click on 祝日 fails, Qt has already flipped the item while p_.menu.menu_view is
// unchanged, and this puts the old mark back.
void MenuForm::sync_checks() {
    if (!options_) return;  // built at the first opening, checks set then
    for (size_t i = 0; i < get_dkt_.size(); ++i) get_dkt_[i]->setChecked(p_.menu.get_dkt[i]);
    menu_view_->setChecked(p_.menu.menu_view);
    koyomi_view_->setChecked(p_.menu.koyomi_view);
}

void MenuForm::open_menu(int position, QPoint screen_px) {
    if ((position != options_menu_position && position != navigation_menu_position) || !p_.services.popup_menu)
        return;
    build();
    QMenu* menu = position == options_menu_position ? options_.get() : navigation_.get();
    // The marks can change between popups without a click here, for instance when set_menu_checks
    // runs again.
    sync_checks();
    p_.services.popup_menu->popup(*menu, screen_px);
}

}  // namespace hinatama
