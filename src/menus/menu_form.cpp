#include "menus/menu_form.h"

#include <QAction>

#include "menus/commands.h"
#include "runtime/trace.h"

namespace hinatama {

namespace {

using Click = void (*)(Program&, int);

}  // namespace

MenuForm::MenuForm(Program& p) : p_(p) {}

void MenuForm::build() {
    if (options_) return;
    options_ = std::make_unique<QMenu>(QStringLiteral("menu_bar_0"));
    navigation_ = std::make_unique<QMenu>(QStringLiteral("menu_bar_1"));
    // An item of a menu array: its caption, its array's handler, its index.
    auto item = [this](QMenu& menu, const char* caption, Click click, int index) {
        QAction* action = menu.addAction(QString::fromUtf8(caption));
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
    QMenu* option = o.addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ"));  // menu_option::options
    item(*option, "位置…", cld_option_click, cld_option::place);
    item(*option, "ｲﾒｰｼﾞ…", cld_option_click, cld_option::appearance);
    QMenu* intervals = option->addMenu(QStringLiteral("壁紙取込間隔"));  // cld_option::intervals
    const char* minutes[] = {"なし", "1分", "5分", "15分", "30分", "60分", "120分"};
    for (int i = 0; i < 7; ++i) {
        get_dkt_[static_cast<size_t>(i)] = item(*intervals, minutes[i], get_dkt_click, i);
        get_dkt_[static_cast<size_t>(i)]->setCheckable(true);
    }
    QMenu* view = o.addMenu(QStringLiteral("表示"));  // menu_option::view
    menu_view_ = item(*view, "祝日", menu_view_click, 0);
    menu_view_->setCheckable(true);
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

void MenuForm::sync_checks() {
    if (!options_) return;  // built at the first opening, checks set then
    for (size_t i = 0; i < get_dkt_.size(); ++i) get_dkt_[i]->setChecked(p_.menu.get_dkt[i]);
    menu_view_->setChecked(p_.menu.menu_view);
}

void MenuForm::open_menu(int position, QPoint screen_px) {
    if ((position != options_menu_position && position != navigation_menu_position) || !p_.services.popup_menu)
        return;
    build();
    QMenu* menu = position == options_menu_position ? options_.get() : navigation_.get();
    sync_checks();
    p_.services.popup_menu->popup(*menu, screen_px);
}

}  // namespace hinatama
