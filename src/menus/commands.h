// The Click handlers of menu_form's item arrays, by index.
#pragma once

#include "window/state.h"

namespace hinatama {

void menu_option_click(Program& p, int index);  // おわり, ｵﾌﾟｼｮﾝ, 壁紙取込
void cld_option_click(Program& p, int index);   // 位置…, ｲﾒｰｼﾞ…
void get_dkt_click(Program& p, int index);      // capture intervals
void menu_view_click(Program& p, int index);    // 祝日
void get_day_click(Program& p, int index);      // 今日, 先月, 来月, 先年, 来年, ｼﾞｬﾝﾌﾟ…

// Start-up's step 13: the interval item and the holiday item from the settings.
void set_menu_checks(Program& p);

}  // namespace hinatama
