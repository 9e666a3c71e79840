#!/usr/bin/env bash
# The calendar under KWin (X11), compositing off and then on: at its place,
# without frame or task-bar entry, below an xterm whatever is clicked or
# activated, on every virtual desktop, bare parts reaching the desktop.
# Composited, KWin paints no wallpaper of its own: the desktop is a window
# of type desktop drawing the picture, as Plasma's is, and the calendar
# lies just above it, see-through.
# Usage: desktop_kwin_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin kwin_x11 dbus-run-session setsid wish xterm wmctrl xprop xdotool

# Usage: kwin_up COMPOSE (O2: compositing with OpenGL, N: none)
kwin_up() {
  KWIN_COMPOSE=$1 desk_wm_start --bus kwin_x11
  desk_wm_up 30 kwin_x11
  sleep 2
  wmctrl -n 2
  sleep 0.5
}

e2e_log "compositing off"
kwin_up N
desk_wm_shot 0
desk_wm_round 24 "" "wmctrl -s 1" "wmctrl -s 0"
e2e_log "show desktop"
desk_start
wmctrl -k on
sleep 1
e2e_wait 5 desk_has_text || e2e_fail "show desktop took the calendar away"
wmctrl -k off
desk_stop

e2e_log "KWin started under a running calendar"
desk_wm_new_x
desk_wallpaper
desk_start
kwin_up N
managed() { xprop -id "$desk_id" WM_STATE 2>/dev/null | grep -q Normal; }
# The window is made anew for KWin, which manages it.
desk_id=""
new_managed() {
  desk_id=$(xwininfo -name "ﾋﾅﾀﾏ" 2>/dev/null | awk '/Window id:/ {print $4}')
  [ -n "$desk_id" ] && managed && e2e_window_shown "ﾋﾅﾀﾏ"
}
e2e_wait 10 new_managed || e2e_fail "KWin started late does not manage the calendar"
desk_check_place "with KWin started late"
desk_cover
e2e_wait 5 desk_cover_on_top || e2e_fail "with KWin started late the calendar lies over an xterm"
xdotool windowactivate "$desk_id" 2>/dev/null || true
sleep 0.7
e2e_wait 5 desk_cover_on_top || e2e_fail "with KWin started late the calendar, activated, lies over an xterm"
desk_uncover
desk_stop

e2e_log "compositing on, over a desktop window"
desk_wm_new_x
convert -size 1024x768 gradient:'#305020-#90a060' "$E2E_WORK/desktop.png"
cat >"$E2E_WORK/desktop.tcl" <<TCL
wm attributes . -type desktop
wm title . desktop
wm geometry . 1024x768+0+0
image create photo picture -file {$E2E_WORK/desktop.png}
pack [label .l -image picture -borderwidth 0 -highlightthickness 0]
TCL
kwin_up O2
e2e_start wish "$E2E_WORK/desktop.tcl"
e2e_wait 10 e2e_window_shown desktop || e2e_fail "the desktop window did not appear"
desk_wm_shot 1
desk_wm_round 32 "" "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
