#!/usr/bin/env bash
# The calendar under i3 (a tiling window manager; the xterm floats): at its place, without frame or task-bar entry,
# below an xterm whatever is clicked or activated, on every workspace, bare
# parts reaching the desktop.
# Usage: desktop_i3_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin i3 i3-msg xterm xprop xdotool xrefresh

cat >"$E2E_WORK/i3.config" <<'I3'
# i3 config file (v4)
font pango:monospace 8
for_window [title="^cover$"] floating enable
I3
desk_wm_start i3 -c "$E2E_WORK/i3.config"
desk_wm_up 15 i3 i3-msg -t get_version
desk_wm_shot 1 refresh
# i3 puts new floating windows where they ask only when told.
DESK_FLOAT='i3-msg "[title=\"^cover$\"] move position $((wx + 60)) px $((wy + wh / 2)) px" >/dev/null'
desk_wm_round 24 "" "i3-msg workspace 2 >/dev/null" "i3-msg workspace 1 >/dev/null"
e2e_log "all checks passed; screenshots in $E2E_WORK"
