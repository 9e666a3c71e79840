#!/usr/bin/env bash
# The calendar under icewm with Debian's configuration: at its place, without frame or task-bar entry,
# below an xterm whatever is clicked or activated, on every workspace, bare
# parts reaching the desktop (its root menu opens there).
# Usage: desktop_icewm_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin icewm wmctrl xterm xprop xdotool xrefresh

desk_wm_start icewm
desk_wm_up 15 icewm
# Its task bar and background.
desk_wm_shot 2 refresh
desk_wm_round 24 3 "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
