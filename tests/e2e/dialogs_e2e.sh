#!/bin/bash
# The three dialogs on the real program under Xvfb, opened from their menu
# items: a jump to 13 March 1998 (平成 10), a new place chosen on the screen
# thumbnail, a wider cell chosen in the appearance dialog.
# Usage: dialogs_e2e.sh PATH-OF-hinatama SCRATCH-DIR
set -euo pipefail

program=$1
export E2E_WORK=$2
here=$(cd "$(dirname "$0")" && pwd)
docs="$here/../../docs"
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK/data"
# shellcheck source=lib.sh
source "$here/lib.sh"
trap e2e_cleanup EXIT

cp "$program" "$E2E_WORK/hinatama"
ini="$E2E_WORK/ひなたま.ini"
shot="$E2E_WORK/shot.png"

# Cells of 300 x 300 twips (20 pixels at 96 dpi), factors 1, both side
# panels: the before panel's title and six rows, a gap of one row, then the
# now panel's title at 50 + 300 + 7 x 300 = 2450 twips, its headers, and its
# day rows from 3050 twips down.
e2e_write_ini "$ini" "[data]" "dir=$E2E_WORK/data/" "[calendar]" \
  country=Japan left=100 top=80 now_width=300 now_height=300 fontname=IPAGothic fontsize=12 \
  fontitalic=0 fontbold=0 fontcolor=16777215 suncolor=255 satcolor=16711680 weekcolor=65535 \
  todaycolor=65280 before_font=1 after_font=1 week_font=1 month_font=1 interval=0 \
  holiday_view=-1 before_view=-1 after_view=-1

e2e_start_x 1024 768
hsetroot -add '#203a5c' -add '#5c2a4a' -gradient 135 >/dev/null 2>&1 || e2e_fail "hsetroot could not set the wallpaper"

# Today is Wednesday 15 June 2011 (平成 23), far from the month jumped to;
# its two-digit era year fills the year field, so that 1 and 0 make 10.
E2E_CLOCK="2011-06-15 12:00:00" e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/program.log" 2>&1
e2e_wait 15 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the calendar window did not appear"
sleep 0.5

calendar_xy() { e2e_window_geometry "ﾋﾅﾀﾏ" | awk '{print $1, $2}'; }
window_gone() { ! e2e_window_shown "$1"; }

# Twips inside a window at X Y (pixels) to a screen pixel, 15 twips a pixel.
at() { awk -v x="$1" -v y="$2" -v l="$3" -v t="$4" 'BEGIN {printf "%d %d\n", x + l / 15, y + t / 15}'; }
click_at() {  # X Y LEFT_TWIPS TOP_TWIPS [BUTTON]
  # shellcheck disable=SC2046
  xdotool mousemove $(at "$1" "$2" "$3" "$4") click "${5:-1}"
  sleep 0.15
}

# Opens a dialog through the menus on the shown month's title: button 1 the
# navigation menu, 3 the options menu; then the keys that choose the item.
open_dialog() {  # TITLE BUTTON KEYS...
  local title=$1 button=$2
  shift 2
  read -r cx cy < <(calendar_xy)
  xdotool mousemove $((cx + 20)) $((cy + 2450 / 15 + 10)) click "$button"
  sleep 0.6
  xdotool key --delay 120 "$@"
  e2e_wait 10 e2e_window_shown "$title" || e2e_fail "the dialog $title did not open"
  sleep 0.6
}

# Saves the dialog's part of a screenshot in the scratch folder, and in
# docs/ when HINATAMA_SAVE_DOCS is set.
save_dialog() {  # TITLE FILE
  local x y w h
  read -r x y w h < <(e2e_window_geometry "$1")
  e2e_screenshot "$shot"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$2"
  if [ -n "${HINATAMA_SAVE_DOCS:-}" ]; then
    mkdir -p "$docs"
    cp "$2" "$docs/$(basename "$2")"
  fi
}

# Pixels of the today colour (pure green) in one day cell of the now panel.
green_in_cell() {  # INDEX 1..42
  local cx cy c r gx gy
  read -r cx cy < <(calendar_xy)
  c=$((($1 - 1) % 7))
  r=$((($1 - 1) / 7))
  e2e_screenshot "$shot"
  read -r gx gy < <(at "$cx" "$cy" $((50 + c * 300)) $((3050 + r * 300)))
  e2e_count "$shot" "$gx" "$gy" 20 20 0 255 0 60
}
green_in_window() {
  local x y w h
  read -r x y w h < <(e2e_window_geometry "ﾋﾅﾀﾏ")
  e2e_screenshot "$shot"
  e2e_count "$shot" "$x" "$y" "$w" "$h" 0 255 0 60
}

# 15 June 2011 is cell 18 (1 June a Wednesday).
today_cell=18
# The first frame may come well after the window is mapped (fonts load
# slowly under the sanitizers): wait for it.
today_marked() { [ "$(green_in_cell $today_cell)" -gt 5 ]; }
e2e_wait 20 today_marked || e2e_fail "today is not marked at start"

# --- the jump dialog: 平成, 1, 0, month 3, day 13, "実行" ----------------------
e2e_log "jump"
open_dialog "ｼﾞｬﾝﾌﾟ" 1 Up Return
read -r jx jy _ < <(e2e_window_geometry "ｼﾞｬﾝﾌﾟ")
# Centred on the 1024 x 768 screen.
read -r _ _ jw jh < <(e2e_window_geometry "ｼﾞｬﾝﾌﾟ")
[ "$jx" -eq $(((1024 - jw) / 2)) ] && [ "$jy" -eq $(((768 - jh) / 2)) ] || e2e_fail "the jump dialog is not centred"
click_at "$jx" "$jy" $((60 + 600 + 246)) $((720 + 1140 + 156))   # jg(4) 平成
click_at "$jx" "$jy" $((1320 + 120 + 186)) $((720 + 240 + 156))  # jy(1)
click_at "$jx" "$jy" $((1320 + 480 + 186)) $((720 + 1440 + 156)) # jy(0)
click_at "$jx" "$jy" $((2340 + 120 + 186)) $((720 + 240 + 720 + 186))  # jm(2) "3"
click_at "$jx" "$jy" $((3720 + 120 + 720 + 186)) $((720 + 240 + 600 + 156))  # jd(12) "13"
sleep 0.3
save_dialog "ｼﾞｬﾝﾌﾟ" "$E2E_WORK/dialog-jump.png"
click_at "$jx" "$jy" $((4560 + 456)) $((180 + 186))  # go(0) "実行"
e2e_wait 5 window_gone "ｼﾞｬﾝﾌﾟ" || e2e_fail "the jump dialog stayed open"
sleep 0.5
# March 1998 begins on a Sunday: the 13th is cell 13, alone in the today colour.
[ "$(green_in_cell 13)" -gt 5 ] || e2e_fail "13 March 1998 is not in the today colour"
[ "$(green_in_cell $today_cell)" -eq 0 ] || e2e_fail "the present day is still marked after the jump"
[ "$(green_in_cell 13)" -eq "$(green_in_window)" ] || e2e_fail "the today colour is elsewhere too"

# --- the position dialog: a click on the thumbnail, "更新" --------------------
e2e_log "position"
open_dialog "表示位置" 3 Down Down Right Return
read -r px py _ < <(e2e_window_geometry "表示位置")
save_dialog "表示位置" "$E2E_WORK/dialog-position.png"
[ -z "$(ls -A "$E2E_WORK/data")" ] || e2e_fail "the temporary bitmap was left in the data folder"
# 4 twips a screen pixel on this screen: the thumbnail point for pixel
# (600, 300) lies 2400, 1200 twips from the thumbnail's corner at 60, 60.
click_at "$px" "$py" $((60 + 2400)) $((60 + 1200))
click_at "$px" "$py" $((4200 + 396)) $((2340 + 186))  # Command1(0) "更新"
e2e_wait 5 window_gone "表示位置" || e2e_fail "the position dialog stayed open"
e2e_wait 10 e2e_window_at 600 300 || e2e_fail "the calendar did not reappear at 600, 300"
[ "$(e2e_ini_get "$ini" calendar left)" = 600 ] || e2e_fail "[calendar] left is $(e2e_ini_get "$ini" calendar left)"
[ "$(e2e_ini_get "$ini" calendar top)" = 300 ] || e2e_fail "[calendar] top is $(e2e_ini_get "$ini" calendar top)"
# Rebuilt by start-up: today's month again, once the new window has drawn.
e2e_wait 20 today_marked || e2e_fail "the rebuilt calendar does not show today"

# --- the appearance dialog: a wider cell, "更新" -------------------------------
e2e_log "appearance"
open_dialog "ｲﾒｰｼﾞ" 3 Down Down Right Down Return
read -r vx vy _ < <(e2e_window_geometry "ｲﾒｰｼﾞ")
save_dialog "ｲﾒｰｼﾞ" "$E2E_WORK/dialog-appearance.png"
# Five clicks on the right arrow of scroll_x (Frame1 at 60,60; the bar at
# 360,240 in it, 1212 wide): 300 becomes 350.
for _ in 1 2 3 4 5; do click_at "$vx" "$vy" $((60 + 360 + 1212 - 90)) $((60 + 240 + 96)); done
click_at "$vx" "$vy" $((5100 + 426)) $((4860 + 186))  # Command1(0) "更新"
e2e_wait 5 window_gone "ｲﾒｰｼﾞ" || e2e_fail "the appearance dialog stayed open"
[ "$(e2e_ini_get "$ini" calendar now_width)" = 350 ] || e2e_fail "now_width is $(e2e_ini_get "$ini" calendar now_width)"
# The window is rebuilt at 100 + 7 x 350 twips.
expected_width=$(e2e_round "$(awk 'BEGIN {print (100 + 7 * 350) / 15}')")
rebuilt() { read -r _ _ w _ < <(e2e_window_geometry "ﾋﾅﾀﾏ"); [ "${w:-0}" -eq "$expected_width" ]; }
e2e_wait 10 rebuilt || e2e_fail "the calendar was not rebuilt $expected_width pixels wide"
e2e_window_at 600 300 || e2e_fail "the rebuilt calendar left its place"
# All 18 keys, with what the dialog showed (a factor stored as 1 comes back as 1.0).
expect_key() {
  local got
  got=$(e2e_ini_get "$ini" calendar "$1")
  [ "$got" = "$2" ] || e2e_fail "[calendar] $1 is '$got', expected '$2'"
}
expect_key now_width 350
expect_key now_height 300
expect_key fontname IPAGothic
expect_key fontsize 12
expect_key fontbold 0
expect_key fontitalic 0
expect_key fontcolor 16777215
expect_key suncolor 255
expect_key satcolor 16711680
expect_key weekcolor 65535
expect_key todaycolor 65280
expect_key before_font 1.0
expect_key after_font 1.0
expect_key week_font 1.0
expect_key month_font 1.0
expect_key country Japan
expect_key before_view -1
expect_key after_view -1

e2e_log "dialogs: ok"
