#!/usr/bin/env bash
# The calendar on sway's bottom layer, sway headless in mount and network
# namespaces of its own, run as an unprivileged user (sway refuses root):
# at the stored place, see-through, below a native window that overlaps it
# (also after a click on its title), on every workspace, the navigation
# menu at the click and 来月 working, ｲﾒｰｼﾞ… opening, the hover popup beside
# its cell, sharp at an output scale of 2, and the end of the program when
# sway goes. The pointer is a virtual one (pointer_feed): headless sway has
# no input device. Skipped where the namespaces, sway or the helper cannot
# be had.
# Usage: desktop_sway_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR [PATH_OF_POINTER_FEED]
set -euo pipefail
bin=$1
E2E_WORK=$2
feed=${3:-}
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
[ -x "$feed" ] || { echo "skipped: no virtual pointer helper (built with libwayland-client)"; exit 77; }
wl_namespaces "$0" "$@" -- sway swaymsg swaybg grim Xwayland xwininfo weston-terminal unshare setpriv convert
desk_prepare
wl_prepare_user

cat >"$E2E_WORK/sway.config" <<EOT
output HEADLESS-1 resolution 1024x768 position 0 0
# The wallpaper, drawn by the swaybg sway starts.
output * bg #204060 solid_color
xwayland enable
for_window [title="^Wayland Terminal$"] floating enable, resize set 400 300
EOT
wl_start_sway sway
wl_start_feed "$feed" 1024 768
# The pointer away from everything the checks look at.
wl_feed move 700 600
wallpaper_up() { shot wallpaper && [ "$(e2e_count "$E2E_WORK/wallpaper.png" 0 0 1024 768 32 64 96 2)" -gt 780000 ]; }
wl_wait 10 wallpaper_up || e2e_fail "swaybg showed no wallpaper"

wl_start_calendar
wl_wait 20 wl_calendar_drawn || e2e_fail "no calendar on the screen ($(tail -3 "$E2E_WORK/hinatama.out"))"
grep -q 'ﾋﾅﾀﾏ' < <(xwininfo -root -tree 2>/dev/null) && xwininfo -name "ﾋﾅﾀﾏ" 2>/dev/null | grep -q IsViewable &&
  e2e_fail "the calendar is an X window, not a layer surface"

wl_check_calendar_look first
place_native() { sm '[title="^Wayland Terminal$"] move absolute position 300 200' 2>/dev/null || true; }
wl_check_below_window weston-terminal weston-terminal
e2e_log "workspace 2"
sm workspace 2
sleep 0.5
wl_check_calendar_look workspace2
[ "$(e2e_count "$E2E_WORK/workspace2.png" 300 200 400 300 0 0 0 8)" -lt 100 ] ||
  e2e_fail "the terminal of workspace 1 still shows on workspace 2"
wl_check_menus
e2e_log "a click on the calendar beside its menu"
wl_click "$wl_title_x" "$wl_title_y"
sleep 1
shot menu-again
[ "$(wl_light "$E2E_WORK/menu-again.png" 235 235 60 60)" -gt 1000 ] || e2e_fail "the second click on the title opened no menu"
e2e_log "a holiday under the pointer beside the open menu"
wl_feed move "$wl_holiday_x" "$wl_holiday_y"
wl_feed move $((wl_holiday_x + 1)) "$wl_holiday_y"
sleep 1
shot menu-hover
[ "$(e2e_count "$E2E_WORK/menu-hover.png" 408 $((wl_holiday_y - 15)) 120 30 255 255 128 8)" -lt 20 ] ||
  e2e_fail "a holiday was named while the menu was open"
wl_click 212 330
sleep 1
shot menu-closed
[ "$(wl_light "$E2E_WORK/menu-closed.png" 235 235 60 60)" -lt 200 ] || e2e_fail "a click on the calendar left its menu open"
wl_check_popup
wl_check_place_dialog

e2e_log "output scale 2"
sm output HEADLESS-1 resolution 2048x1536 scale 2
sleep 1.5
shot scale2
wl_check_sharp "$E2E_WORK/scale2.png" 2
# The dialogs on XWayland, with the layout unchanged by the scale.
wl_check_appearance_dialog

wl_check_ends_with sway "$sway_pid"
e2e_log "all checks passed; screenshots in $E2E_WORK"
