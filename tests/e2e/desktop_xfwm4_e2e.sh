#!/usr/bin/env bash
# The calendar under xfwm4 with its compositor: a see-through window at its
# place, no shadow, below an xterm, no ghost (壁紙取込 under an xterm
# included), a move followed, the holiday popup back after the pointer
# left, and still there when the desktop is shown.
# Usage: desktop_xfwm4_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin xfwm4 dbus-run-session xterm wmctrl xprop

# xfwm4 keeps its settings in xfconf, reached over a session bus of its own;
# the bus and all it starts end with the run.
desk_wm_start --bus xfwm4 --compositor=on
desk_wm_up 15 xfwm4
# Its compositor starts after the window manager.
desk_wm_shot 1
desk_round 0 32
e2e_log "壁紙取込 under an xterm, the popup coming back"
desk_start
desk_expect_bare started "the bare parts of the window are not the wallpaper"
cap_check_capture_covered
cap_check_popup_back
desk_stop

e2e_log "show desktop"
desk_check_show_desktop
desk_stop
e2e_log "all checks passed; screenshots in $E2E_WORK"
