// The three dialogs, each loaded afresh, run modally through the modal
// runner, and gone after its buttons.
#pragma once

#include "window/state.h"

namespace hinatama {

void open_view_place(Program& p);  // 位置…
void open_view_view(Program& p);   // ｲﾒｰｼﾞ…
void open_view_jamp(Program& p);   // ｼﾞｬﾝﾌﾟ…

}  // namespace hinatama
