// The Click handlers of menu_form's item arrays, by index.
#pragma once

#include <array>
#include <cstdint>

#include "window/state.h"

namespace hinatama {

// The 壁紙取込間隔 items in their order: the minutes each stores in
// interval, and its caption.
struct IntervalItem {
    int minutes;
    const char* caption;
};
inline constexpr std::array<IntervalItem, 7> interval_items{{
    {0, "なし"}, {1, "1分"}, {5, "5分"}, {15, "15分"}, {30, "30分"}, {60, "60分"}, {120, "120分"},
}};

// The indices of the items in menu_form's arrays, shared by the menu
// builder and the handlers. A separator holds an index of its array too.
namespace menu_option {
enum : int { quit = 0, options = 2, view = 3, capture = 5 };  // おわり, ｵﾌﾟｼｮﾝ, 表示, 壁紙取込
}
namespace cld_option {
enum : int { place = 0, appearance = 1, intervals = 2 };  // 位置…, ｲﾒｰｼﾞ…, 壁紙取込間隔
}
namespace menu_view {
enum : int { holidays = 0, koyomi = 1 };  // 祝日, 暦注
}
namespace get_day {
enum : int { today = 0, month_before = 2, month_after = 3, year_before = 5, year_after = 6, jump = 8 };
}

void menu_option_click(Program& p, int index);  // おわり, ｵﾌﾟｼｮﾝ, 壁紙取込
void cld_option_click(Program& p, int index);   // 位置…, ｲﾒｰｼﾞ…
void get_dkt_click(Program& p, int index);      // capture intervals
void menu_view_click(Program& p, int index);    // 祝日, 暦注
void get_day_click(Program& p, int index);      // 今日, 先月, 来月, 先年, 来年, ｼﾞｬﾝﾌﾟ…

// At every start-up, once the settings are read: the interval item and the
// holiday and 暦注 items checked from them.
void set_menu_checks(Program& p);

}  // namespace hinatama
