#!/usr/bin/env bash
# The calendar under muffin, Cinnamon's window manager, run alone as
# `muffin --replace`, default configuration: at its place, without frame or
# task-bar entry, below an xterm whatever is clicked or activated, bare
# parts reaching the desktop past muffin's guard window, the title's menu
# and a holiday's popup where they belong. The workspace is checked under
# Cinnamon (desktop_cinnamon_e2e.sh): muffin's own plugin, run alone, leaves
# every window on all workspaces (an xterm made sticky too) off the screen
# after a switch.
# Usage: desktop_muffin_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
DESK_SIZE="1600 900"
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin muffin dbus-run-session setsid xterm wmctrl xprop xdotool xrdb

desk_wm_start --bus muffin --replace
desk_wm_up 30 muffin
desk_wm_shot 1
e2e_log "no workspace switch: muffin alone hides sticky windows after one"
desk_wm_round 32 "" "" ""
e2e_log "all checks passed; screenshots in $E2E_WORK"
