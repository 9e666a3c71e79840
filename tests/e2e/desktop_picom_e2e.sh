#!/usr/bin/env bash
# The calendar under openbox with picom drawing shadows: a
# see-through window; no shadow ring, no fade, no ghost, below an xterm.
# Usage: desktop_picom_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
trap e2e_cleanup EXIT
desk_need openbox picom xterm wmctrl xprop
desk_prepare

e2e_start_x 1024 768
desk_wallpaper
e2e_start openbox >"$E2E_WORK/wm.out" 2>&1
e2e_wait 10 wmctrl -m >/dev/null 2>&1 || e2e_fail "openbox did not come up"
e2e_start picom -c --backend xrender >"$E2E_WORK/compositor.out" 2>&1
sleep 1
e2e_screenshot "$E2E_WORK/wallpaper.png"
desk_round 0 32
e2e_log "all checks passed; screenshots in $E2E_WORK"
