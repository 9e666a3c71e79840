#!/usr/bin/env bash
# The calendar under fvwm with Debian's default configuration (a title bar
# and border for every window, a pager, a root menu on the left button):
# at its place, without frame or pager entry, below an xterm whatever is
# clicked, on every desk, bare parts reaching the root menu.
# Usage: desktop_fvwm_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin fvwm xterm wmctrl xprop xdotool

# No configuration of the user's own: the one Debian ships.
desk_wm_start fvwm
desk_wm_up 15 fvwm
# The banner it shows for a few seconds at start-up (over where the
# calendar will be): come and gone.
# A busy machine may take a while to show it.
banner() { xwininfo -root -children 2>/dev/null | grep -qi banner; }
e2e_wait 20 banner || e2e_log "no banner seen"
e2e_wait 15 eval '! banner' || e2e_fail "fvwm's banner stayed"
# What it leaves on the root is painted over at the next exposure.
desk_wm_shot 1 refresh
desk_wm_round 24 1 "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
