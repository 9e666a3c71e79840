#!/usr/bin/env bash
# The calendar under openbox without a compositor: the wallpaper's pixmap
# read in place. It stays below other windows, leaves no ghost, follows a
# move, survives "show desktop", comes up when started together with the
# window manager and when the window manager is replaced.
# Usage: desktop_openbox_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin openbox xterm wmctrl xprop

desk_wm_shot 0
e2e_start openbox >"$E2E_WORK/wm.out" 2>&1
desk_wm_up 10 openbox

e2e_log "round of checks"
desk_round 0 24
e2e_log "what a user clicks and activates"
wmctrl -n 2
desk_wm_round 24 3 "wmctrl -s 1" "wmctrl -s 0"

e2e_log "show desktop"
desk_check_show_desktop

e2e_log "the window manager replaced, again and again"
desk_cover
for i in 1 2 3 4 5 6; do
  e2e_start openbox --replace >>"$E2E_WORK/wm.out" 2>&1
  desk_wm_up 10 "replace $i: openbox"
  sleep 1
  e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "replace $i: the calendar is not on the screen"
  desk_check_place "replace $i:"
  e2e_wait 5 desk_cover_on_top || e2e_fail "replace $i: the calendar lies over the xterm"
  xdotool mousemove $((cx + 20)) $((cy - 6)) click 1
  sleep 0.5
  e2e_wait 5 desk_cover_on_top || e2e_fail "replace $i: after a click on the xterm's title the calendar lies over it"
  desk_check_second_workspace "replace $i:"
done
desk_uncover
desk_expect_bare replaced "after openbox --replace the bare parts are not the wallpaper"
desk_stop

e2e_log "started together with openbox"
desk_new_x 1024 768
desk_wallpaper
desk_with_manager 6 openbox
e2e_log "all checks passed; screenshots in $E2E_WORK"
