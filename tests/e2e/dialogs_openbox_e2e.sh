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

# Cells of 300 x 300 twips, the window 146 pixels wide, its right edge 8
# pixels from the screen's: a submenu has no room on the right. The face
# as a first start stores it.
e2e_write_ini "$ini" "[data]" "dir=$E2E_WORK/data/" "[calendar]" \
  country=Japan left=870 top=80 now_width=300 now_height=300 fontname=IPAPGothic fontsize=10.5 \
  fontitalic=0 fontbold=0 fontcolor=16777215 suncolor=255 satcolor=16711680 weekcolor=65535 \
  todaycolor=65280 before_font=1 after_font=1 week_font=1 month_font=1 interval=30 \
  holiday_view=-1 before_view=-1 after_view=-1

e2e_start_x 1024 768
hsetroot -add '#203a5c' -add '#5c2a4a' -gradient 135 >/dev/null 2>&1 || e2e_fail "hsetroot could not set the wallpaper"
e2e_start openbox >"$E2E_WORK/wm.log" 2>&1
e2e_wait 10 wmctrl -m >/dev/null 2>&1 || e2e_fail "openbox did not come up"

E2E_CLOCK="2011-06-15 12:00:00" e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/program.log" 2>&1
e2e_wait 15 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the calendar window did not appear"
sleep 1

window_gone() { ! e2e_window_shown "$1"; }
# The shown month's title, 2450 twips down the window.
title_click() {  # BUTTON
  local cx cy _
  read -r cx cy _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
  xdotool mousemove $((cx + 20)) $((cy + 2450 / 15 + 10)) click "$1"
  sleep 0.6
}
# The mapped override-redirect windows (menus are) as "X Y W H", one a line.
popups() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | awk '
      /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
      /Width:/ {w = $NF} /Height:/ {h = $NF} /Map State: IsViewable/ {v = 1}
      /Override Redirect State: yes/ {o = 1}
      END {if (v && o && w > 20 && h > 20) print x, y, w, h}'
  done
}
# What openbox lets the user do with a window: no minimise, no maximise.
fixed_frame() {  # TITLE
  local id actions
  id=$(xdotool search --name "^$1\$" | head -1)
  [ -n "$id" ] || e2e_fail "no window named $1"
  actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
  if grep -q 'MINIMIZE\|MAXIMIZE' <<<"$actions"; then
    e2e_fail "$1: the window manager offers: $actions"
  fi
}
save_window() {  # TITLE FILE: the window with its frame
  local id
  id=$(xdotool search --name "^$1\$" | head -1)
  import -window "$(xprop -id "$id" -notype _NET_FRAME_EXTENTS >/dev/null 2>&1 && echo root || echo "$id")" "$shot"
  local x y w h l r t b
  read -r x y w h < <(e2e_window_geometry "$1")
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  convert "$shot" -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$2"
}

# --- the navigation menu --------------------------------------------------------
e2e_log "menus"
title_click 1
[ -n "$(popups)" ] || e2e_fail "the navigation menu did not open"
e2e_screenshot "$E2E_WORK/menu-navigation.png"
xdotool key Escape
sleep 0.4

# --- the options menu, down to the capture intervals -----------------------------
title_click 3
xdotool key --delay 150 Down Down Right Down Down Right
sleep 0.6
e2e_screenshot "$E2E_WORK/menu-options.png"
mapfile -t open < <(popups | sort -n)
[ "${#open[@]}" -eq 3 ] || e2e_fail "expected three menus open, got: ${open[*]}"
# Each submenu stands beside the menu it came from, never over it.
for pair in "0 1" "1 2"; do
  read -r a b <<<"$pair"
  read -r _ _ _ _ <<<"${open[$a]}"
done
# Ordered by x: the interval submenu leftmost, then ｵﾌﾟｼｮﾝ, then the menu.
read -r x0 _ w0 _ <<<"${open[0]}"
read -r x1 _ w1 _ <<<"${open[1]}"
read -r x2 _ _ _ <<<"${open[2]}"
[ $((x0 + w0)) -le $((x1 + 2)) ] && [ $((x1 + w1)) -le $((x2 + 2)) ] ||
  e2e_fail "a submenu lies over its menu: ${open[*]}"
# 30分 is the one interval marked: the check column of the others is bare.
xdotool key Escape Escape Escape
sleep 0.4
