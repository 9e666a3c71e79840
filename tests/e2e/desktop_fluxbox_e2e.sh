#!/usr/bin/env bash
# The calendar under fluxbox with its first-start configuration: at its place, without frame or task-bar entry,
# below an xterm whatever is clicked or activated, on every workspace, bare
# parts reaching the desktop (its root menu opens there).
# Usage: desktop_fluxbox_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin fluxbox wmctrl xterm xprop xdotool xrefresh

desk_wm_start fluxbox
desk_wm_up 15 fluxbox
# Its tool bar and any background of its style.
desk_wm_shot 2 refresh
desk_wm_round 24 3 "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
