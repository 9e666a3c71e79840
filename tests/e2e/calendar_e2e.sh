#!/usr/bin/env bash
# The real program on a private X server: a copy beside its settings file,
# today fixed at 13 March 1998 12:00. The window appears at its stored place
# with the layout's size over the wallpaper, marks today, follows the
# navigation menu, names a holiday, refuses a second copy, and "おわり"
# hands the file to the companion program and ends the process.
# Usage: calendar_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

# The settings: cells 450 x 300 twips, side panels at 0.7, today in
# pure green (no other colour and no part of the wallpaper is green).
left=200 top=100 W=450 H=300 S=12 side=0.7 week=0.8 month=1.2
green="0 255 0"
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
want_w=$(px $((100 + 7 * W)))
want_h=$(px $((50 + bottom)))
# A cell of the now panel, or of the before panel, as "X Y W H" in window
# pixels; cell = first weekday - 1 + day (March 1998 begins on a Sunday).
now_cell() { local c=$((($1 - 1) % 7)) w=$((($1 - 1) / 7)); echo "$(px $((50 + c * W))) $(px $((rows + w * H))) $(px $W) $(px $H)"; }
before_cell() { local c=$((($1 - 1) % 7)) w=$((($1 - 1) / 7)); echo "$(px $((50 + c * Wb))) $(px $((50 + Tb + w * Hb))) $(px $Wb) $(px $Hb)"; }

e2e_start_x 1024 768
hsetroot -add '#203050' -add '#406090' -gradient 30 >/dev/null
e2e_screenshot "$E2E_WORK/wallpaper.png"

e2e_log "start-up"
E2E_CLOCK="1998-03-13 12:00:00" e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/hinatama.out" 2>&1
cal=$E2E_LAST_PID
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared"
read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
[ "$wx $wy" = "$left $top" ] || e2e_fail "window at $wx,$wy, stored $left,$top"
[ "$ww $wh" = "$want_w $want_h" ] || e2e_fail "window ${ww}x$wh, layout ${want_w}x$want_h"
app_is() { [ "$(e2e_ini_get "$ini" load app)" = "$1" ]; }
e2e_wait 10 app_is "ﾋﾅﾀﾏ" || e2e_fail "[load] app is not ﾋﾅﾀﾏ while running"
count_in() {  # FILE "X Y W H" (window pixels) R G B
  local x y w h
  read -r x y w h <<<"$2"
  e2e_count "$1" $((wx + x)) $((wy + y)) "$w" "$h" "$3" "$4" "$5" 60
}
# Takes screenshots until the cell ("X Y W H") holds the today colour.
today_in() {  # FILE CELL
  e2e_screenshot "$1"
  [ "$(count_in "$1" "$2" $green)" -gt 0 ]
}
now_panel="0 $(px $rows) $ww $(px $((6 * H)))"
before_panel="0 0 $ww $(px $((50 + Tb + 6 * Hb)))"

e2e_wait 10 today_in "$E2E_WORK/1-started.png" "$(now_cell 13)" || e2e_fail "13 March shows no today colour"
[ "$(count_in "$E2E_WORK/1-started.png" "$before_panel" $green)" -eq 0 ] ||
  e2e_fail "the today colour is in the before panel at start"
# The margins hold no text: there the window shows the wallpaper exactly.
e2e_same "$E2E_WORK/wallpaper.png" "$E2E_WORK/1-started.png" "$wx" "$wy" 3 "$wh" ||
  e2e_fail "the left margin is not the wallpaper"
e2e_same "$E2E_WORK/wallpaper.png" "$E2E_WORK/1-started.png" "$wx" $((wy + wh - 3)) "$ww" 3 ||
  e2e_fail "the bottom margin is not the wallpaper"

e2e_log "navigation menu: 来月"
tx=$((wx + $(px 80))) ty=$((wy + $(px $((y + Tn / 2)))))
xdotool mousemove "$tx" "$ty" click 1
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no menu opened at the pointer on a left click on the title"
sleep 0.3
e2e_screenshot "$E2E_WORK/2-navigation-menu.png"
xdotool key Down Down Down Return  # 今日, 先月, 来月
e2e_wait 10 today_in "$E2E_WORK/3-next-month.png" "$(before_cell 13)" ||
  e2e_fail "after 来月 the before panel's 13 March shows no today colour"
[ "$(count_in "$E2E_WORK/3-next-month.png" "$now_panel" $green)" -eq 0 ] ||
  e2e_fail "after 来月 the now panel still holds the today colour"

e2e_log "double click on the before panel: back to today"
read -r bx by _ _ <<<"$(before_cell 20)"
xdotool mousemove $((wx + bx + 3)) $((wy + by + 3)) click --repeat 2 --delay 80 1
e2e_wait 10 today_in "$E2E_WORK/4-today.png" "$(now_cell 13)" || e2e_fail "the double click did not bring today back"

e2e_log "a quick second click on the title: its menu again"
# The menu opened, closed by Escape, and the same spot clicked again within
# the double-click time: Qt delivers a double click, which opens the menu
# as a click does.
xdotool mousemove "$tx" "$ty" click 1 sleep 0.15 key Escape sleep 0.1 click 1
sleep 0.3
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no menu on a quick second click on the title"
xdotool key Escape
menu_gone() { ! e2e_window_at "$tx" "$ty"; }
e2e_wait 5 menu_gone || e2e_fail "the menu of the second click did not close"

e2e_log "resting on 21 March"
read -r cx cy cw ch <<<"$(now_cell 21)"
xdotool mousemove $((wx + cx + cw / 2)) $((wy + cy + ch / 2))
sleep 0.2
xdotool mousemove_relative 1 1
popup_seen() {
  e2e_screenshot "$E2E_WORK/5-holiday.png"
  [ "$(e2e_count "$E2E_WORK/5-holiday.png" 0 0 1024 768 255 255 128 0)" -gt 20 ]
}
e2e_wait 5 popup_seen || e2e_fail "no light-yellow popup on 21 March"
# Its left edge touches the cell's right edge.
popup_left=$(e2e_pixels "$E2E_WORK/5-holiday.png" $((wx + cx)) $((wy + cy - 30)) 200 $((ch + 60)) |
  awk '$3 == 255 && $4 == 255 && $5 == 128 {if (m == "" || $1 < m) m = $1} END {print m}')
want_left=$(e2e_round "$(awk -v l=$wx -v c=$((50 + 6 * W + W)) 'BEGIN {print l + c / 15}')")
[ "${popup_left:-none}" = "$want_left" ] || e2e_fail "popup's left edge at ${popup_left:-none}, cell's right edge $want_left"

e2e_log "壁紙取込 after 来月: a capture without the calendar in it"
# April 1998 fills cells 4 to 33, March cells 1 to 31: after the capture
# the panels are back in March, and cells 32 and 33 must show the bare
# wallpaper, not April's 29 and 30 taken along from the screen.
xdotool mousemove "$tx" "$ty" click 1
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no navigation menu for 来月"
sleep 0.3
xdotool key Down Down Down Return
e2e_wait 10 today_in "$E2E_WORK/8-april.png" "$(before_cell 13)" || e2e_fail "来月 did not move to April"
xdotool mousemove "$tx" "$ty" click 3
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no options menu for 壁紙取込"
sleep 0.3
xdotool key Up Return  # the last item
e2e_wait 10 today_in "$E2E_WORK/9-captured.png" "$(now_cell 13)" || e2e_fail "壁紙取込 did not return to today"
read -r ex ey _ _ <<<"$(now_cell 32)"
e2e_same "$E2E_WORK/wallpaper.png" "$E2E_WORK/9-captured.png" $((wx + ex)) $((wy + ey + 1)) $(px $((2 * W))) $(($(px $H) - 2)) ||
  e2e_fail "the new backdrop holds the calendar's own text"

e2e_log "a second copy is refused"
cp "$ini" "$E2E_WORK/before-second.ini"
e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/second.out" 2>&1
second=$E2E_LAST_PID
e2e_wait 20 e2e_window_shown "ﾒｯｾｰｼﾞ" || e2e_fail "the second copy showed no message"
sleep 0.3
e2e_screenshot "$E2E_WORK/6-second-copy.png"
xdotool key Return
status=0
e2e_wait 10 e2e_ended "$second" || e2e_fail "the second copy did not end"
wait "$second" || status=$?
[ "$status" -eq 1 ] || e2e_fail "the second copy ended with status $status, not 1"
cmp -s "$ini" "$E2E_WORK/before-second.ini" || e2e_fail "the second copy touched the settings file"
kill -0 "$cal" 2>/dev/null || e2e_fail "the second copy disturbed the first"

e2e_log "options menu: おわり"
xdotool mousemove "$tx" "$ty" click 3
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no menu opened at the pointer on a right click on the title"
e2e_screenshot "$E2E_WORK/7-options-menu.png"
xdotool key Down Return  # おわり
e2e_wait 10 e2e_ended "$cal" || e2e_fail "the program did not end after おわり"
status=0
wait "$cal" || status=$?
[ "$status" -eq 0 ] || e2e_fail "おわり ended the program with status $status"
app_is zettamo || e2e_fail "[load] app is not zettamo after おわり"
e2e_log "the minute timer renews the backdrop (a clock sixty times fast)"
# At interval 1 every tick captures anew: a new wallpaper reaches the
# window's margins within a few ticks, and the window comes back.
sed -i 's/^interval=0\r$/interval=1\r/' "$ini"
[ "$(e2e_ini_get "$ini" calendar interval)" = "1" ] || e2e_fail "could not set interval 1"
E2E_CLOCK="1998-03-13 12:00:00 x60" e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/timer.out" 2>&1
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window for the timer run"
sleep 0.5
hsetroot -solid '#604020' >/dev/null
new_wallpaper() {
  e2e_screenshot "$E2E_WORK/10-timer.png"
  [ "$(e2e_count "$E2E_WORK/10-timer.png" "$wx" "$wy" 3 "$wh" 96 64 32 0)" -eq $((3 * wh)) ]
}
e2e_wait 20 new_wallpaper || e2e_fail "no timed capture brought the new wallpaper into the window"
e2e_wait 5 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the window did not come back after the timed capture"

e2e_log "all checks passed; screenshots in $E2E_WORK"
