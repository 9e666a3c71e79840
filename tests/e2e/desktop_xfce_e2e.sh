#!/usr/bin/env bash
# The calendar on Xfce without its compositor, as xfce4-session starts it:
# xfwm4 --compositor=off, and xfdesktop drawing the wallpaper and the icons
# in a window of its own (its root pixmap is of another depth than the
# screen). The backdrop is that window's own picture: at its place, without
# frame or task-bar entry, below an xterm whatever is clicked, on every
# workspace, and 壁紙取込 under an xterm leaves neither the xterm nor the
# menu in it.
# Usage: desktop_xfce_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
trap desk_wm_cleanup EXIT
desk_need xfwm4 xfdesktop dbus-run-session xterm wmctrl xprop xdotool
desk_prepare
e2e_start_x 1600 900

# Both on the session's bus, where xfconf keeps their settings.
desk_wm_start --bus sh -c 'xfwm4 --compositor=off & xfdesktop & wait'
desk_wm_up 20 xfwm4
cap_wait_desktop 20 xfdesktop
desk_wm_round 24 3 "wmctrl -s 1" "wmctrl -s 0"
e2e_log "the timed capture under an xterm"
cap_check_timed_capture
e2e_log "all checks passed; screenshots in $E2E_WORK"
