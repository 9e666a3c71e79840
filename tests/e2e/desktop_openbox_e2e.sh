#!/usr/bin/env bash
# The calendar under openbox without a compositor: the wallpaper's pixmap
# read in place. It stays below other windows, leaves no ghost, follows a
# move, survives "show desktop", comes up when started together with the
# window manager and when the window manager is replaced.
# Usage: desktop_openbox_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/desktop_wm_lib.sh"
trap desk_wm_cleanup EXIT
desk_need openbox xterm wmctrl xprop
desk_prepare

e2e_start_x 1024 768
desk_wallpaper
e2e_screenshot "$E2E_WORK/wallpaper.png"
e2e_start openbox >"$E2E_WORK/wm.out" 2>&1
e2e_wait 10 wmctrl -m >/dev/null 2>&1 || e2e_fail "openbox did not come up"

e2e_log "round of checks"
desk_round 0 24
e2e_log "what a user clicks and activates"
wmctrl -n 2
desk_wm_round 24 3 "wmctrl -s 1" "wmctrl -s 0"

e2e_log "show desktop"
desk_start
wmctrl -k on
sleep 0.5
e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "show desktop hid the calendar"
e2e_wait 5 desk_has_text || e2e_fail "show desktop took the calendar's text away"
wmctrl -k off

e2e_log "the window manager replaced, again and again"
desk_cover
for i in 1 2 3 4 5 6; do
  e2e_start openbox --replace >>"$E2E_WORK/wm.out" 2>&1
  e2e_wait 10 wmctrl -m >/dev/null 2>&1 || e2e_fail "replace $i: openbox did not come up"
  sleep 1
  e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "replace $i: the calendar is not on the screen"
  read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
  [ "$wx $wy" = "$desk_left $desk_top" ] || e2e_fail "replace $i: the window is at $wx,$wy"
  e2e_wait 5 desk_cover_on_top || e2e_fail "replace $i: the calendar lies over the xterm"
  xdotool mousemove $((cx + 20)) $((cy - 6)) click 1
  sleep 0.5
  e2e_wait 5 desk_cover_on_top || e2e_fail "replace $i: after a click on the xterm's title the calendar lies over it"
  wmctrl -s 1 && sleep 0.5
  e2e_wait 5 desk_has_text || e2e_fail "replace $i: the calendar is not on the second workspace"
  wmctrl -s 0
done
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null || true
desk_expect_bare replaced "after openbox --replace the bare parts are not the wallpaper"
desk_stop

e2e_log "started together with openbox"
desk_new_x 1024 768
desk_wallpaper
desk_with_manager 6 openbox
e2e_log "all checks passed; screenshots in $E2E_WORK"
