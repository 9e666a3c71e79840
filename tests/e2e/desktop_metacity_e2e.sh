#!/usr/bin/env bash
# The calendar under metacity (GNOME Flashback's window manager) with its
# default configuration, compositing as it does by default: at its place,
# without frame or task-bar entry, below an xterm whatever is clicked or
# activated, on every workspace, bare parts reaching the desktop, the
# title's menu and a holiday's popup where they belong.
# Usage: desktop_metacity_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
DESK_SIZE="1600 900"
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin metacity dbus-run-session setsid xterm wmctrl xprop xdotool xrdb

desk_wm_start --bus metacity --replace
desk_wm_up 20 metacity
desk_wm_shot 1
desk_wm_round 32 "" "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
