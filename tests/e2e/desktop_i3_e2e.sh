#!/usr/bin/env bash
# The calendar under i3 (a tiling window manager; the xterm floats): at its place, without frame or task-bar entry,
# below an xterm whatever is clicked or activated, on every workspace, bare
# parts reaching the desktop.
# Usage: desktop_i3_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/desktop_wm_lib.sh"
trap desk_wm_cleanup EXIT
desk_need i3 i3-msg xterm xprop xdotool xrefresh
desk_prepare

e2e_start_x 1024 768
desk_wallpaper
cat >"$E2E_WORK/i3.config" <<'I3'
# i3 config file (v4)
font pango:monospace 8
for_window [title="^cover$"] floating enable
I3
desk_wm_start i3 -c "$E2E_WORK/i3.config"
e2e_wait 15 i3-msg -t get_version >/dev/null 2>&1 || e2e_fail "i3 did not come up"
sleep 1
xrefresh
sleep 0.5
e2e_screenshot "$E2E_WORK/wallpaper.png"
# i3 puts new floating windows where they ask only when told.
DESK_FLOAT='i3-msg "[title=\"^cover$\"] move position $((wx + 60)) px $((wy + wh / 2)) px" >/dev/null'
desk_wm_round 24 "" "i3-msg workspace 2 >/dev/null" "i3-msg workspace 1 >/dev/null"
e2e_log "all checks passed; screenshots in $E2E_WORK"
