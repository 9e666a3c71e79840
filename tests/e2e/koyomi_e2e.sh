#!/usr/bin/env bash
# 表示 ▸ 暦注 on the real program: a file that has never held koyomi_view
# starts with the item unchecked and no popup on an ordinary day; choosing
# the item stores koyomi_view=-1 and an ordinary day shows the old calendar
# in the popup; choosing it again stores 0 and the popup is gone. Today is
# fixed at 13 March 1998.
# Usage: koyomi_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 77; }

left=200 top=100 W=450 H=300 S=12 side=0.7 week=0.8 month=1.2
ini="$E2E_WORK/ひなたま.ini"
mkdir -m 700 "$E2E_WORK/runtime"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
cp "$bin" "$E2E_WORK/hinatama"
e2e_write_ini "$ini" \
  "[calendar]" "country=Japan" "left=$left" "top=$top" "now_width=$W" "now_height=$H" \
  "fontname=IPAPGothic" "fontsize=$S" "fontitalic=0" "fontbold=0" \
  "fontcolor=16777215" "suncolor=255" "satcolor=16744448" "weekcolor=12632256" "todaycolor=65280" \
  "before_font=$side" "after_font=$side" "week_font=$week" "month_font=$month" \
  "interval=0" "holiday_view=-1" "before_view=-1" "after_view=-1" \
  "[data]" "dir=$E2E_WORK/" "[load]" "app=zettamo"

e2e_layout "$W" "$H" "$side" "$week" "$month"
px() { e2e_px "$1"; }
# A cell of the now panel as "X Y W H" in window pixels (March 1998 begins
# on a Sunday).
now_cell() { local c=$((($1 - 1) % 7)) w=$((($1 - 1) / 7)); echo "$(px $((50 + c * W))) $(px $((rows + w * H))) $(px $W) $(px $H)"; }

e2e_start_x 1024 768
hsetroot -add '#203050' -add '#406090' -gradient 30 >/dev/null
E2E_CLOCK="1998-03-13 12:00:00" e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/hinatama.out" 2>&1
cal=$E2E_LAST_PID
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared"
read -r wx wy _ _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
sleep 0.5
tx=$((wx + $(px 80))) ty=$((wy + $(px $((y + Tn / 2)))))

# Rests the pointer on a day of the now panel, coming from the bare margin.
rest_on() {  # DAY
  local cx cy cw ch
  read -r cx cy cw ch <<<"$(now_cell "$1")"
  xdotool mousemove $((wx + 2)) $((wy + 2))
  sleep 0.2
  xdotool mousemove $((wx + cx + cw / 2)) $((wy + cy + ch / 2))
  sleep 0.2
  xdotool mousemove_relative 1 1
}
# The popup's light yellow beside the now panel's rows, to the screen's right edge.
yellow_in() { e2e_count "$1" "$wx" $((wy + $(px "$rows") - 40)) $((1024 - wx)) $(($(px $((6 * H))) + 80)) 255 255 128 0; }
popup_seen() {  # FILE
  e2e_screenshot "$1"
  [ "$(yellow_in "$1")" -gt 20 ]
}
choose_koyomi() {
  xdotool mousemove "$tx" "$ty" click 3
  e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no options menu on a right click on the title"
  sleep 0.3
  xdotool key --delay 150 Down Down Down Right Down  # 表示 ▸ 暦注
  sleep 0.4
  e2e_screenshot "$E2E_WORK/$1"
  xdotool key Return
}
stored() { [ "$(e2e_ini_get "$ini" calendar koyomi_view)" = "$1" ]; }

e2e_log "a file without koyomi_view: no popup on an ordinary day"
rest_on 16
sleep 1
e2e_screenshot "$E2E_WORK/1-off.png"
[ "$(yellow_in "$E2E_WORK/1-off.png")" -eq 0 ] || e2e_fail "a popup on 16 March with 暦注 off"
stored "" || e2e_fail "koyomi_view was written at start: '$(e2e_ini_get "$ini" calendar koyomi_view)'"

e2e_log "表示 ▸ 暦注 on"
choose_koyomi 2-menu-unchecked.png
e2e_wait 5 stored -1 || e2e_fail "koyomi_view is '$(e2e_ini_get "$ini" calendar koyomi_view)', not -1, after 暦注"
rest_on 16
e2e_wait 5 popup_seen "$E2E_WORK/3-on.png" || e2e_fail "no popup on 16 March with 暦注 on"
rest_on 21
e2e_wait 5 popup_seen "$E2E_WORK/4-holiday.png" || e2e_fail "no popup on 21 March with 暦注 on"
# The holiday and the old date make a longer popup than the old date alone.
[ "$(yellow_in "$E2E_WORK/4-holiday.png")" -gt "$(yellow_in "$E2E_WORK/3-on.png")" ] ||
  e2e_fail "the popup on 21 March is no longer than on 16 March"

e2e_log "表示 ▸ 暦注 off"
choose_koyomi 5-menu-checked.png
e2e_wait 5 stored 0 || e2e_fail "koyomi_view is '$(e2e_ini_get "$ini" calendar koyomi_view)', not 0, after 暦注 again"
rest_on 16
sleep 1
e2e_screenshot "$E2E_WORK/6-off-again.png"
[ "$(yellow_in "$E2E_WORK/6-off-again.png")" -eq 0 ] || e2e_fail "a popup on 16 March with 暦注 off again"

xdotool mousemove "$tx" "$ty" click 3
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no options menu for おわり"
sleep 0.3
xdotool key Down Return  # おわり
e2e_wait 10 e2e_ended "$cal" || e2e_fail "the program did not end after おわり"
e2e_log "all checks passed; screenshots in $E2E_WORK"
