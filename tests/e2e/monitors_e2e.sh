#!/bin/bash
# The dialogs and screens as a Japanese user meets them, on two monitors of
# unequal height (one wide Xvfb screen cut in two with xrandr --setmonitor,
# the lower right one primary) under a window manager (openbox) and
# LANG=ja_JP.UTF-8: the first start's place, the holiday popup at the right
# screen edge, the appearance dialog's hints and centring, the font chooser
# worked by keyboard, Qt's own dialogs in Japanese, and a click on the
# position dialog's thumbnail where no monitor shows.
# Usage: monitors_e2e.sh PATH-OF-hinatama SCRATCH-DIR
set -euo pipefail

program=$1
export E2E_WORK=$2
here=$(cd "$(dirname "$0")" && pwd)
docs="$here/../../docs"
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK/data" "$E2E_WORK/first"
# shellcheck source=lib.sh
source "$here/lib.sh"
trap e2e_cleanup EXIT

for tool in openbox xrandr xprop localedef; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# A Japanese locale of our own, so that nothing needs to be installed
# system-wide for it.
mkdir -p "$E2E_WORK/locale"
localedef -i ja_JP -f UTF-8 "$E2E_WORK/locale/ja_JP.UTF-8" >/dev/null 2>&1 ||
  e2e_fail "localedef could not build ja_JP.UTF-8"
# For the program only: the X tools here match window names in the C locale.
japanese=(env LOCPATH="$E2E_WORK/locale" LANG=ja_JP.UTF-8 LANGUAGE= LC_ALL=)

shot="$E2E_WORK/shot.png"
ini="$E2E_WORK/ひなたま.ini"

# Monitor A 1920x1080 at 0,0; monitor B 1280x720 at 1920,456, primary. The
# strip above B and the band below it are on no monitor.
e2e_start_x 3200 1176
xrandr --setmonitor A 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor '*B' 1280/339x720/190+1920+456 none >/dev/null
hsetroot -solid '#203040' >/dev/null 2>&1 || e2e_fail "hsetroot could not set the wallpaper"
openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
E2E_PIDS+=("$!")
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_wait 10 wm_up || e2e_fail "openbox did not start"

stop_program() {
  kill "$E2E_LAST_PID" 2>/dev/null || true
  e2e_wait 10 e2e_ended "$E2E_LAST_PID" || e2e_fail "the program did not end"
}

# --- first start: the top right of the primary monitor -----------------------
e2e_log "first start"
cp "$program" "$E2E_WORK/first/hinatama"
e2e_start "${japanese[@]}" "$E2E_WORK/first/hinatama" >"$E2E_WORK/first.log" 2>&1
e2e_wait 15 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the calendar did not appear at its first start"
read -r fx fy fw _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
first_ini="$E2E_WORK/first/ひなたま.ini"
[ "$(e2e_ini_get "$first_ini" calendar top)" = 496 ] ||
  e2e_fail "first start stored top=$(e2e_ini_get "$first_ini" calendar top), not 40 below monitor B's top"
[ "$fy" -eq 496 ] || e2e_fail "first start put the window at y=$fy"
# The Japanese face by the name the font dialog lists under this locale,
# as a face chosen there is written. (The list is taken whole first: under
# pipefail, grep -q ending early would fail fc-list with SIGPIPE.)
families=$(fc-list : family)
if grep -q IPAPGothic <<<"$families"; then
  [ "$(e2e_ini_get "$first_ini" calendar fontname)" = "IPA Pゴシック" ] ||
    e2e_fail "first start chose the face $(e2e_ini_get "$first_ini" calendar fontname)"
fi
[ $((fx + fw)) -eq 3160 ] || e2e_fail "first start put the window's right edge at $((fx + fw)), not 40 in from B's"
stop_program

# --- the calendar at the right screen edge of monitor B ----------------------
# Cells of 300 x 300 twips (20 px), both side panels: the now panel's title
# at 2450 twips, its rows from 3050. The window is 2200 twips (147 px) wide.
cp "$program" "$E2E_WORK/hinatama"
e2e_write_ini "$ini" "[data]" "dir=$E2E_WORK/data/" "[calendar]" \
  country=Japan left=3053 top=500 now_width=300 now_height=300 fontname=IPAGothic fontsize=12 \
  fontitalic=0 fontbold=0 fontcolor=16777215 suncolor=255 satcolor=16711680 weekcolor=65535 \
  todaycolor=65280 before_font=1 after_font=1 week_font=1 month_font=1 interval=0 \
  holiday_view=-1 before_view=-1 after_view=-1
# Wednesday 15 February 2017: the 11th, 建国記念の日, is a Saturday.
E2E_CLOCK="2017-02-15 12:00:00" e2e_start "${japanese[@]}" "$E2E_WORK/hinatama" >"$E2E_WORK/program.log" 2>&1
e2e_wait 15 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the calendar window did not appear"
sleep 1
read -r cx cy cw _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
[ $((cx + cw)) -eq 3200 ] || e2e_fail "the calendar is not at the right screen edge ($cx + $cw)"

e2e_log "popup at the right edge"
# 1 February 2017 is a Wednesday: the 11th is cell 14, column 6, row 1.
cell_left=$((cx + (50 + 6 * 300) / 15))
xdotool mousemove $((cell_left - 10)) $((cy + (3050 + 300 + 150) / 15))
sleep 0.3
xdotool mousemove $((cell_left + 10)) $((cy + (3050 + 300 + 150) / 15))
sleep 0.8
e2e_screenshot "$shot"
# The popup's light yellow, alone on the screen: its bounding box.
box=$(convert "$shot" -fill black +opaque 'rgb(255,255,128)' -trim -format '%w %h %X %Y' info: 2>/dev/null)
read -r bw bh bx by <<<"${box//+/}"
[ "${bw:-0}" -gt 20 ] && [ "${bh:-0}" -gt 8 ] || e2e_fail "no holiday popup is seen ($box)"
[ $((bx + bw)) -le 3200 ] || e2e_fail "the popup sticks out of the screen: $box"
# Its right edge touches the cell's left edge.
[ $((bx + bw - cell_left)) -ge -1 ] && [ $((bx + bw - cell_left)) -le 1 ] ||
  e2e_fail "the popup is not left of the cell: $box, cell at $cell_left"
convert "$shot" -crop "200x$((bh + 120))+3000+$((by - 60))" +repage "$E2E_WORK/popup-edge.png"
xdotool mousemove $((cx + 10)) $((cy + 5))
sleep 0.3

# Opens a dialog through the options menu on the shown month's title.
open_dialog() {  # TITLE KEYS...
  local title=$1
  shift
  xdotool mousemove $((cx + 20)) $((cy + 2450 / 15 + 10)) click 3
  sleep 0.6
  xdotool key --delay 120 "$@"
  e2e_wait 10 e2e_window_shown "$title" || e2e_fail "the dialog $title did not open"
  sleep 0.8
}
window_id() { xwininfo -name "$1" | awk '/Window id:/ {print $4}'; }
# The window manager's frame around a window: "LEFT RIGHT TOP BOTTOM".
frame_of() { xprop -id "$(window_id "$1")" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }
# Saves a window with its frame in the scratch folder and, with a third
# argument "docs" and HINATAMA_SAVE_DOCS set, its inside (as the other
# dialog pictures) in docs/.
save_framed() {  # TITLE FILE [docs]
  local x y w h l r t b
  read -r x y w h < <(e2e_window_geometry "$1")
  read -r l r t b < <(frame_of "$1")
  e2e_screenshot "$shot"
  convert "$shot" -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$2"
  if [ -n "${HINATAMA_SAVE_DOCS:-}" ] && [ "${3:-}" = docs ]; then
    mkdir -p "$docs"
    convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "$docs/$(basename "$2")"
  fi
}
at() {  # X Y LEFT_TWIPS TOP_TWIPS: a point inside a window, twips to pixels
  awk -v x="$1" -v y="$2" -v l="$3" -v t="$4" 'BEGIN {printf "%d %d\n", x + l / 15, y + t / 15}'
}
click_at() {  # X Y LEFT_TWIPS TOP_TWIPS
  # shellcheck disable=SC2046
  xdotool mousemove $(at "$1" "$2" "$3" "$4") click 1
  sleep 0.3
}

# --- the appearance dialog: hints and place ----------------------------------
e2e_log "appearance dialog"
open_dialog "ｲﾒｰｼﾞ" Down Down Right Down Return
id=$(window_id "ｲﾒｰｼﾞ")
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || e2e_fail "the dialog has a task-bar entry"
# Motif hints: functions and decorations given; moving only; border and title.
[ "$(xprop -id "$id" _MOTIF_WM_HINTS | sed 's/.*= //')" = "0x3, 0x4, 0xa, 0x0, 0x0" ] ||
  e2e_fail "the dialog's Motif hints are $(xprop -id "$id" _MOTIF_WM_HINTS)"
# Centred by its frame on monitor B, which holds the calendar.
read -r vx vy vw vh < <(e2e_window_geometry "ｲﾒｰｼﾞ")
read -r l r t b < <(frame_of "ｲﾒｰｼﾞ")
[ "$t" -gt 0 ] || e2e_fail "openbox put no frame around the dialog"
ox=$((1920 + (1280 - (vw + l + r)) / 2))
oy=$((456 + (720 - (vh + t + b)) / 2))
dx=$((vx - l - ox)) dy=$((vy - t - oy))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
  e2e_fail "the dialog's frame is at $((vx - l)),$((vy - t)), not centred at $ox,$oy"
save_framed "ｲﾒｰｼﾞ" "$E2E_WORK/dialog-appearance-framed.png"
# openbox offers minimising whatever the hints say: the modal dialog comes
# straight back rather than leaving the calendar blocked with nothing shown.
xdotool windowminimize "$id"
sleep 1
e2e_window_shown "ｲﾒｰｼﾞ" || e2e_fail "the minimised appearance dialog stayed out of sight"
read -r vx2 vy2 _ < <(e2e_window_geometry "ｲﾒｰｼﾞ")
[ "$vx2" -eq "$vx" ] && [ "$vy2" -eq "$vy" ] || e2e_fail "the dialog came back elsewhere ($vx2,$vy2)"

# --- the font chooser, by keyboard -------------------------------------------
e2e_log "font chooser"
click_at "$vx" "$vy" $((60 + 1680 + 396)) $((900 + 900 + 126))  # font_button "変更"
e2e_wait 10 e2e_window_shown "フォントの選択" || e2e_fail "no font dialog titled フォントの選択 (Qt's texts in Japanese)"
sleep 0.6
save_framed "フォントの選択" "$E2E_WORK/dialog-font-start.png"
# The face list has the focus: Tab to 太字 and tick it; Alt+S to the size
# box, where 10.5 is typed; Return presses OK.
xdotool key --delay 150 Tab space
xdotool key --delay 150 alt+s ctrl+a
xdotool type --delay 150 10.5
sleep 0.3
save_framed "フォントの選択" "$E2E_WORK/dialog-font.png" docs
xdotool key Return
font_gone() { ! e2e_window_shown "フォントの選択"; }
e2e_wait 5 font_gone || e2e_fail "the font dialog stayed open"
sleep 0.5

# --- the colour dialog: Qt's own, in Japanese --------------------------------
e2e_log "colour dialog"
click_at "$vx" "$vy" $((60 + 1680 + 396)) $((2160 + 180 + 126))  # col_button(0) "変更"
e2e_wait 10 e2e_window_shown "色を選択" || e2e_fail "no colour dialog titled 色を選択"
sleep 0.6
save_framed "色を選択" "$E2E_WORK/dialog-colour.png" docs
xdotool key Escape
colour_gone() { ! e2e_window_shown "色を選択"; }
e2e_wait 5 colour_gone || e2e_fail "the colour dialog stayed open"
sleep 0.3

click_at "$vx" "$vy" $((5100 + 426)) $((4860 + 186))  # "更新"
appearance_gone() { ! e2e_window_shown "ｲﾒｰｼﾞ"; }
e2e_wait 5 appearance_gone || e2e_fail "the appearance dialog stayed open"
[ "$(e2e_ini_get "$ini" calendar fontsize)" = 10.5 ] || e2e_fail "fontsize is $(e2e_ini_get "$ini" calendar fontsize)"
[ "$(e2e_ini_get "$ini" calendar fontbold)" = -1 ] || e2e_fail "fontbold is $(e2e_ini_get "$ini" calendar fontbold)"
[ "$(e2e_ini_get "$ini" calendar fontname)" = IPAGothic ] || e2e_fail "fontname is $(e2e_ini_get "$ini" calendar fontname), though the face was left alone"
[ "$(e2e_ini_get "$ini" calendar fontitalic)" = 0 ] || e2e_fail "fontitalic is $(e2e_ini_get "$ini" calendar fontitalic)"
[ "$(e2e_ini_get "$ini" calendar fontcolor)" = 16777215 ] || e2e_fail "a cancelled colour dialog changed fontcolor"
e2e_wait 10 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the calendar was not rebuilt"
sleep 1

# --- the position dialog: a click where no monitor shows ---------------------
e2e_log "position dialog"
read -r cx cy _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
open_dialog "表示位置" Down Down Right Return
read -r px py _ < <(e2e_window_geometry "表示位置")
save_framed "表示位置" "$E2E_WORK/dialog-position-monitors.png"
# The thumbnail holds the 3200 x 1176 desktop at 4092 / 3199 twips a pixel:
# screen point 2800,100 lies in the strip above monitor B.
scale=$(awk 'BEGIN {print 4092 / 3199}')
click_at "$px" "$py" "$(awk -v s="$scale" 'BEGIN {print 60 + 2800 * s}')" "$(awk -v s="$scale" 'BEGIN {print 60 + 100 * s}')"
click_at "$px" "$py" $((4200 + 396)) $((2340 + 186))  # "更新"
position_gone() { ! e2e_window_shown "表示位置"; }
e2e_wait 5 position_gone || e2e_fail "the position dialog stayed open"
top=$(e2e_ini_get "$ini" calendar top)
left=$(e2e_ini_get "$ini" calendar left)
awk -v t="$top" 'BEGIN {exit !(t >= 455.99 && t <= 456.01)}' || e2e_fail "[calendar] top is $top, not monitor B's top 456"
awk -v l="$left" 'BEGIN {exit !(l > 2780 && l < 2820)}' || e2e_fail "[calendar] left is $left, not near the click"
on_b() { read -r _ y _ < <(e2e_window_geometry "ﾋﾅﾀﾏ"); [ "${y:-0}" -eq 456 ]; }
e2e_wait 10 on_b || e2e_fail "the calendar did not come back on monitor B"

e2e_log "monitors: ok"
