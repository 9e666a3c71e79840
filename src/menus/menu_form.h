// The hidden form that holds the two popup menus: position 0 the options
// menu, position 1 the navigation menu. A chosen item runs its array's
// Click handler with the item's index.
#pragma once

#include <QMenu>
#include <QObject>

#include <array>
#include <memory>

#include "window/state.h"

class QAction;
class QActionGroup;

namespace hinatama {

// Where a submenu of the given size goes beside its menu (parent, global
// pixels) on the monitor: on the right where it fits there (on the left
// first when its menu itself opened leftwards, so that a cascade keeps one
// direction and never comes back over the menus it came from), else on
// the other side where it fits there, else on the side with more room,
// kept on the monitor; its top where the submenu would open, kept on the
// monitor too.
QPoint beside_place(const QRect& parent, QSize size, int top, const QRect& monitor, bool leftwards = false);

class MenuForm final : public QObject, public MenuOpener {
    Q_OBJECT

public:
    explicit MenuForm(Program& p);
    ~MenuForm() override;

    // Sets the check marks from the program's marks and opens the menu at
    // the position through the popup-menu service; positions other than 0
    // and 1 open nothing.
    void open_menu(int position, QPoint screen_px) override;

    // The check marks of the capture intervals and of 祝日 as the program
    // holds them.
    void sync_checks();

private:
    // The menus are made at their first use: start-up does not wait for them.
    void build();

    Program& p_;
    std::unique_ptr<QMenu> options_;     // menu_bar(0)
    std::unique_ptr<QMenu> navigation_;  // menu_bar(1)
    std::array<QAction*, 7> get_dkt_{};  // owned by their menu
    QActionGroup* intervals_ = nullptr;  // the radio group of get_dkt, owned by the options menu
    QAction* menu_view_ = nullptr;
    QAction* koyomi_view_ = nullptr;
};

}  // namespace hinatama
