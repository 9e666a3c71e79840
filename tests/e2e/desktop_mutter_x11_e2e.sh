#!/usr/bin/env bash
# The calendar under mutter as the X11 window manager and compositor
# (GNOME on Xorg), default configuration: at its place, without frame or
# task-bar entry, below an xterm whatever is clicked or activated, on every
# workspace; the pointer on its text reaches it past mutter's full-screen
# guard window, on its bare parts the desktop; the title's menu and a
# holiday's popup where they belong.
# Usage: desktop_mutter_x11_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
DESK_SIZE="1920 1080"
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin mutter dbus-run-session setsid xterm wmctrl xprop xdotool xrdb

desk_wm_start --bus mutter --x11 --replace
desk_wm_up 30 mutter
desk_wm_shot 1
desk_wm_round 32 "" "wmctrl -s 1" "wmctrl -s 0"

# Asked for unmanaged, the window still lies above the guard window, never
# beneath it: the title's menu opens.
e2e_log "unmanaged, above mutter's guard window"
E2E_CLOCK="1998-03-13 12:00:00" e2e_start "$E2E_WORK/hinatama" --window unmanaged >>"$E2E_WORK/hinatama.out" 2>&1
desk_pid=$E2E_LAST_PID
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared"
desk_check_place "unmanaged"
sleep 1
desk_check_nav_menu
desk_stop
e2e_log "all checks passed; screenshots in $E2E_WORK"
