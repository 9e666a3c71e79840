#!/usr/bin/env bash
# The calendar under fluxbox with its first-start configuration: at its place, without frame or task-bar entry,
# below an xterm whatever is clicked or activated, on every workspace, bare
# parts reaching the desktop (its root menu opens there).
# Usage: desktop_fluxbox_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/desktop_wm_lib.sh"
trap desk_wm_cleanup EXIT
desk_need fluxbox wmctrl xterm xprop xdotool xrefresh
desk_prepare

e2e_start_x 1024 768
desk_wallpaper
desk_wm_start fluxbox
e2e_wait 15 wmctrl -m >/dev/null 2>&1 || e2e_fail "fluxbox did not come up"
# Its tool bar and any background of its style.
sleep 2
xrefresh
sleep 0.5
e2e_screenshot "$E2E_WORK/wallpaper.png"
desk_wm_round 24 3 "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
