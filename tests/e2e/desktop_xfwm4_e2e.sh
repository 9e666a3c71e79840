#!/usr/bin/env bash
# The calendar under xfwm4 with its compositor: a see-through window at its
# place, no shadow, below an xterm, no ghost, a move followed, and still
# there when the desktop is shown.
# Usage: desktop_xfwm4_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/desktop_wm_lib.sh"
trap desk_wm_cleanup EXIT
desk_need xfwm4 dbus-run-session xterm wmctrl xprop
desk_prepare

e2e_start_x 1024 768
desk_wallpaper
# xfwm4 keeps its settings in xfconf, reached over a session bus of its own;
# the bus and all it starts end with the run.
desk_wm_start --bus xfwm4 --compositor=on
e2e_wait 15 wmctrl -m >/dev/null 2>&1 || e2e_fail "xfwm4 did not come up"
sleep 1  # its compositor starts after the window manager
e2e_screenshot "$E2E_WORK/wallpaper.png"
desk_round 0 32

e2e_log "show desktop"
desk_start
wmctrl -k on
sleep 0.5
e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "show desktop hid the calendar"
e2e_wait 5 desk_has_text || e2e_fail "show desktop took the calendar's text away"
wmctrl -k off
desk_stop
e2e_log "all checks passed; screenshots in $E2E_WORK"
