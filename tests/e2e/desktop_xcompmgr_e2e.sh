#!/usr/bin/env bash
# The calendar under openbox with xcompmgr drawing shadows and fades: a
# see-through window; no shadow ring, no fade, no ghost, below an xterm.
# Usage: desktop_xcompmgr_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin openbox xcompmgr xterm wmctrl xprop

e2e_start openbox >"$E2E_WORK/wm.out" 2>&1
desk_wm_up 10 openbox
desk_wm_shot 0

e2e_log "a compositor starts and stops under the running calendar"
desk_start
# The window is made anew at each change: for a moment there is none (and
# xwininfo without an id would wait for a click).
depth_is() {
  local id
  id=$(xwininfo -name "ﾋﾅﾀﾏ" 2>/dev/null | awk '/Window id:/ {print $4}')
  [ -n "$id" ] && [ "$(xwininfo -id "$id" 2>/dev/null | awk '/Depth:/ {print $2}')" = "$1" ]
}
depth_is 24 || e2e_fail "without a compositor the window is not opaque"
e2e_start xcompmgr -c -f -F >"$E2E_WORK/compositor.out" 2>&1
compositor=$E2E_LAST_PID
e2e_wait 10 depth_is 32 || e2e_fail "the window did not become see-through when the compositor started"
desk_check_place "made anew,"
e2e_wait 5 desk_has_text || e2e_fail "made anew, the window shows no text"
desk_expect_bare composited "see-through, the bare parts are not the wallpaper"
kill "$compositor"
wait "$compositor" 2>/dev/null || true
e2e_wait 10 depth_is 24 || e2e_fail "the window stayed see-through after the compositor stopped"
e2e_wait 5 desk_has_text || e2e_fail "made anew without a compositor, the window shows no text"
desk_expect_bare uncomposited "after the compositor stopped, the bare parts are not the wallpaper"

e2e_log "the compositor started and stopped again and again, an xterm over the calendar"
wmctrl -n 2
desk_cover
for i in 1 2 3 4 5; do
  e2e_start xcompmgr -c >>"$E2E_WORK/compositor.out" 2>&1
  compositor=$E2E_LAST_PID
  e2e_wait 10 depth_is 32 || e2e_fail "start $i: the window did not become see-through"
  sleep 0.5
  e2e_wait 5 desk_cover_on_top || e2e_fail "start $i: the calendar lies over the xterm"
  kill "$compositor"
  wait "$compositor" 2>/dev/null || true
  e2e_wait 10 depth_is 24 || e2e_fail "stop $i: the window stayed see-through"
  sleep 0.5
  e2e_wait 5 desk_cover_on_top || e2e_fail "stop $i: the calendar lies over the xterm"
  desk_check_place "stop $i:"
  desk_check_second_workspace "stop $i:"
done
desk_uncover
desk_stop

e2e_log "round of checks under xcompmgr"
e2e_start xcompmgr -c -f -F >>"$E2E_WORK/compositor.out" 2>&1
sleep 1
desk_round 0 32
e2e_log "what a user clicks and activates, under shadows for every window"
# xcompmgr still fades the window of the calendar just ended out for a
# moment, and a new program on the server gets the same window ids: the
# new window would stay unpainted until that is done.
sleep 3
desk_wm_round 32 3 "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
