#!/usr/bin/env bash
# The calendar under Enlightenment, as `enlightenment_start` runs it past
# the first-run wizard: the wizard's choice of the standard profile made
# beforehand with -profile standard. Enlightenment composites and draws its
# own wallpaper, and asks for 75 dots per inch. At its place, without frame
# or task-bar entry, below an xterm whatever is clicked or activated, on
# every desk, the pointer on its bare parts on the desktop, the title's
# menu and a holiday's popup where they belong.
# Usage: desktop_enlightenment_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
DESK_SIZE="1600 900"
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin enlightenment_start dbus-run-session setsid xterm wmctrl xprop xdotool xrdb

desk_wm_start --bus enlightenment_start -profile standard
desk_wm_up 40 enlightenment
# Its shelf and wallpaper come a moment after it answers.
e_drawn() { xrdb -query 2>/dev/null | grep -q '^Xft.dpi:'; }
e2e_wait 20 e_drawn || e2e_fail "Enlightenment set up no desktop"
desk_follow_dpi
# Its wallpaper fades in: the shot is taken once the screen holds still
# where the calendar will be.
still() {
  e2e_screenshot "$E2E_WORK/wallpaper.png"
  sleep 0.5
  e2e_screenshot "$E2E_WORK/wallpaper-again.png"
  e2e_same "$E2E_WORK/wallpaper.png" "$E2E_WORK/wallpaper-again.png" 0 0 600 600
}
e2e_wait 20 still || e2e_fail "Enlightenment's desktop did not hold still"
# Enlightenment's main menu on the left button opens on the bare desktop,
# but not through the calendar's bare parts: its compositor finds the
# window's own picture under the pointer there whatever the input shape
# says. The pointer is checked there, not the menu.
e2e_log "no root-menu click: Enlightenment's compositor keeps it from the window's bare parts"
desk_wm_round 32 "" "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
