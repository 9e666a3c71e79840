#!/usr/bin/env bash
# The calendar under openbox with picom drawing shadows: a
# see-through window; no shadow ring, no fade, no ghost, below an xterm.
# Usage: desktop_picom_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin openbox picom xterm wmctrl xprop

e2e_start openbox >"$E2E_WORK/wm.out" 2>&1
desk_wm_up 10 openbox
e2e_start picom -c --backend xrender >"$E2E_WORK/compositor.out" 2>&1
desk_wm_shot 1
desk_round 0 32
e2e_log "all checks passed; screenshots in $E2E_WORK"
