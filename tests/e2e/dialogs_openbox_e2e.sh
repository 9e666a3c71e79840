#!/bin/bash
# The menus and every dialog as a Japanese user meets them: openbox, a
# Japanese locale, the calendar near the screen's right edge. Screenshots of
# both menus (the capture-interval submenu open), the three dialogs, the
# font and colour dialogs and a message box; the window manager offers
# none of them minimising or maximising; the submenu opens beside its menu.
# Usage: dialogs_openbox_e2e.sh PATH-OF-hinatama SCRATCH-DIR
set -euo pipefail

program=$1
export E2E_WORK=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK/data"
# shellcheck source=lib.sh
source "$here/lib.sh"
trap e2e_cleanup EXIT
for tool in openbox xprop wmctrl xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

cp "$program" "$E2E_WORK/hinatama"
ini="$E2E_WORK/ひなたま.ini"
shot="$E2E_WORK/shot.png"
export LANG=ja_JP.UTF-8 LANGUAGE=ja

# Cells of 300 x 300 twips, the window's right edge 8 pixels from the
# screen's: a submenu has no room on the right. The face as a first start
# stores it, the size with a fraction. At 96 dots per inch 15 twips make a
# pixel, at 192 (Xft.dpi, as a desktop sets it) 7.5.
start_round() {  # DPI
  tpp=$(awk -v d="$1" 'BEGIN {print 1440 / d}')
  local width=$((1024 * $1 / 96)) height=$((768 * $1 / 96)) window
  window=$(awk -v t="$tpp" 'BEGIN {printf "%d", (100 + 7 * 300) / t}')
  e2e_write_ini "$ini" "[data]" "dir=$E2E_WORK/data/" "[calendar]" \
    country=Japan left=$((width - window - 8)) top=80 now_width=300 now_height=300 fontname=IPAPGothic \
    fontsize=10.5 fontitalic=0 fontbold=0 fontcolor=16777215 suncolor=255 satcolor=16711680 weekcolor=65535 \
    todaycolor=65280 before_font=1 after_font=1 week_font=1 month_font=1 interval=30 \
    holiday_view=-1 before_view=-1 after_view=-1
  E2E_PIDS=()
  e2e_start_x "$width" "$height"
  echo "Xft.dpi: $1" | xrdb -merge
  hsetroot -add '#203a5c' -add '#5c2a4a' -gradient 135 >/dev/null 2>&1 || e2e_fail "hsetroot could not set the wallpaper"
  e2e_start openbox >"$E2E_WORK/wm.log" 2>&1
  e2e_wait 10 wmctrl -m >/dev/null 2>&1 || e2e_fail "openbox did not come up"
  E2E_CLOCK="2011-06-15 12:00:00" e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/program.log" 2>&1
  e2e_wait 15 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the calendar window did not appear"
  sleep 1
}
px() { awk -v t="$1" -v f="$tpp" 'BEGIN {printf "%d", t / f}'; }

window_gone() { ! e2e_window_shown "$1"; }
# The shown month's title, 2450 twips down the window.
title_click() {  # BUTTON
  local cx cy _
  read -r cx cy _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
  xdotool mousemove $((cx + $(px 300))) $((cy + $(px 2600))) click "$1"
  sleep 0.6
}
# The mapped override-redirect windows (menus are) as "X Y W H", one a line.
popups() {
  # The calendar's own window is one too (it keeps itself at the bottom,
  # out of the window manager's hands): not counted.
  local calendar
  calendar=$(xwininfo -name "ﾋﾅﾀﾏ" 2>/dev/null | awk '/Window id:/ {print $4; exit}')
  xwininfo -root -children 2>/dev/null | awk -v skip="$calendar" '/^ +0x/ && $1 != skip {print $1}' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | awk '
      /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      /Width:/ {w = $NF} /Height:/ {h = $NF} /Map State: IsViewable/ {v = 1}
      /Override Redirect State: yes/ {o = 1}
      END {if (v && o && w > 20 && h > 20) print x, y, w, h}'
  done
}
window_id() { xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ {print $4; exit}'; }
# A frame with a title and no minimise or maximise button: the hints ask
# for a border and a title only, and the window manager allows no
# maximising. (Openbox keeps minimising among a window's functions, for
# its own key bindings, whatever the hints say: the dialogs come straight
# back from it. Its buttons follow the hints: the screenshots show them.)
fixed_frame() {  # TITLE
  local id actions hints
  id=$(window_id "$1")
  [ -n "$id" ] || e2e_fail "no window named $1"
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
  if grep -q 'MAXIMIZE' <<<"$actions"; then
    e2e_fail "$1: the window manager offers: $actions"
  fi
  # flags functions|decorations, functions move, decorations border|title.
  hints=$(xprop -id "$id" _MOTIF_WM_HINTS 2>/dev/null)
  [ "${hints#*= }" = "0x3, 0x4, 0xa, 0x0, 0x0" ] || e2e_fail "$1: motif hints $hints"
}
save_window() {  # TITLE FILE: the window with its frame
  local id x y w h l r t b
  id=$(window_id "$1")
  e2e_screenshot "$shot"
  read -r x y w h < <(e2e_window_geometry "$1")
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  convert "$shot" -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$2"
}

round_of_checks() {
# --- the navigation menu --------------------------------------------------------
e2e_log "menus"
title_click 1
[ -n "$(popups)" ] || e2e_fail "the navigation menu did not open"
e2e_screenshot "$E2E_WORK/$dpi-menu-navigation.png"
xdotool key Escape
sleep 0.4

# --- the options menu, down to the capture intervals -----------------------------
title_click 3
xdotool key --delay 150 Down Down Right Down Down Right
sleep 0.6
e2e_screenshot "$E2E_WORK/$dpi-menu-options.png"
mapfile -t open < <(popups | sort -n)
[ "${#open[@]}" -eq 3 ] || e2e_fail "expected three menus open, got: ${open[*]}"
# Ordered by x: the interval submenu leftmost, then ｵﾌﾟｼｮﾝ, then the menu:
# each submenu beside the menu it came from, none over another.
read -r x0 _ w0 _ <<<"${open[0]}"
read -r x1 _ w1 _ <<<"${open[1]}"
read -r x2 _ _ _ <<<"${open[2]}"
[ $((x0 + w0)) -le $((x1 + 2)) ] && [ $((x1 + w1)) -le $((x2 + 2)) ] ||
  e2e_fail "a submenu lies over its menu: ${open[*]}"
xdotool key Escape Escape Escape
sleep 0.4
# 表示 ▸ 祝日, checked.
title_click 3
xdotool key --delay 150 Down Down Down Right
sleep 0.6
e2e_screenshot "$E2E_WORK/$dpi-menu-view.png"
xdotool key Escape Escape
sleep 0.4

# Twips inside a window at X Y (pixels) to a screen pixel.
click_at() {  # X Y LEFT_TWIPS TOP_TWIPS
  xdotool mousemove $(($1 + $(px "$3"))) $(($2 + $(px "$4"))) click 1
  sleep 0.3
}
open_dialog() {  # TITLE BUTTON KEYS...
  local title=$1 button=$2
  shift 2
  title_click "$button"
  xdotool key --delay 150 "$@"
  e2e_wait 10 e2e_window_shown "$title" || e2e_fail "the dialog $title did not open"
  sleep 0.8
}

# --- the appearance dialog, its font and colour dialogs --------------------------
e2e_log "appearance"
open_dialog "ｲﾒｰｼﾞ" 3 Down Down Right Down Return
fixed_frame "ｲﾒｰｼﾞ"
save_window "ｲﾒｰｼﾞ" "$E2E_WORK/$dpi-dialog-appearance.png"
read -r vx vy _ < <(e2e_window_geometry "ｲﾒｰｼﾞ")
click_at "$vx" "$vy" $((60 + 1680 + 396)) $((900 + 900 + 126))  # font_button "変更"
font_title=フォントの選択
e2e_wait 10 e2e_window_shown "$font_title" || e2e_fail "the font dialog did not open"
sleep 0.8
fixed_frame "$font_title"
save_window "$font_title" "$E2E_WORK/$dpi-dialog-font.png"
xdotool key Escape
e2e_wait 5 window_gone "$font_title" || e2e_fail "the font dialog stayed open"
click_at "$vx" "$vy" $((60 + 1680 + 396)) $((2160 + 180 + 126))  # col_button(0) "変更"
colour_title=色を選択
e2e_wait 10 e2e_window_shown "$colour_title" || e2e_fail "the colour dialog did not open"
sleep 0.8
fixed_frame "$colour_title"
save_window "$colour_title" "$E2E_WORK/$dpi-dialog-colour.png"
xdotool key Escape
e2e_wait 5 window_gone "$colour_title" || e2e_fail "the colour dialog stayed open"
click_at "$vx" "$vy" $((6000 + 426)) $((4860 + 186))  # Command1(1) "ｷｬﾝｾﾙ"
e2e_wait 5 window_gone "ｲﾒｰｼﾞ" || e2e_fail "the appearance dialog stayed open"
[ "$(e2e_ini_get "$ini" calendar fontsize)" = 10.5 ] || e2e_fail "fontsize is no longer 10.5"

# --- the position dialog ------------------------------------------------------
e2e_log "position"
open_dialog "表示位置" 3 Down Down Right Return
fixed_frame "表示位置"
save_window "表示位置" "$E2E_WORK/$dpi-dialog-position.png"
read -r px py _ < <(e2e_window_geometry "表示位置")
click_at "$px" "$py" $((4200 + 396)) $((2760 + 186))  # Command1(1) "ｷｬﾝｾﾙ"
e2e_wait 5 window_gone "表示位置" || e2e_fail "the position dialog stayed open"

# --- the jump dialog and its message box ------------------------------------------
e2e_log "jump"
open_dialog "ｼﾞｬﾝﾌﾟ" 1 Up Return
fixed_frame "ｼﾞｬﾝﾌﾟ"
save_window "ｼﾞｬﾝﾌﾟ" "$E2E_WORK/$dpi-dialog-jump.png"
read -r jx jy _ < <(e2e_window_geometry "ｼﾞｬﾝﾌﾟ")
click_at "$jx" "$jy" $((60 + 600 + 246)) $((720 + 840 + 156))    # jg(3) 昭和
click_at "$jx" "$jy" $((1320 + 480 + 186)) $((720 + 1140 + 156)) # jy(9)
click_at "$jx" "$jy" $((1320 + 480 + 186)) $((720 + 1140 + 156)) # jy(9): 昭和 99
click_at "$jx" "$jy" $((4560 + 456)) $((180 + 186))              # go(0) "実行"
e2e_wait 10 e2e_window_shown "ﾒｯｾｰｼﾞ" || e2e_fail "no message for 昭和 99"
sleep 0.8
fixed_frame "ﾒｯｾｰｼﾞ"
save_window "ﾒｯｾｰｼﾞ" "$E2E_WORK/$dpi-message.png"
xdotool key Return
e2e_wait 5 window_gone "ﾒｯｾｰｼﾞ" || e2e_fail "the message box stayed open"
click_at "$jx" "$jy" $((5520 + 456)) $((180 + 186))  # go(1) "ｷｬﾝｾﾙ"
e2e_wait 5 window_gone "ｼﾞｬﾝﾌﾟ" || e2e_fail "the jump dialog stayed open"

}

for dpi in 96 192; do
  e2e_log "at $dpi dots per inch"
  start_round "$dpi"
  round_of_checks
  e2e_cleanup
done
e2e_log "dialogs under openbox: ok"
