#!/usr/bin/env bash
# The calendar on Cinnamon as Linux Mint starts it on X11: `cinnamon
# --replace` (muffin inside, its panel) and nemo-desktop drawing the
# desktop's window (told to run for root, as nemo refuses otherwise). At its
# place, without frame or task-bar entry, below an xterm whatever is clicked
# or activated, on every workspace, a right click on its bare part opening
# nemo's desktop menu, the title's menu and a holiday's popup where they
# belong.
# Usage: desktop_cinnamon_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
DESK_SIZE="1920 1080"
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin cinnamon nemo-desktop gsettings dbus-run-session setsid xterm wmctrl xprop xdotool xrdb

desk_wm_start --bus sh -c 'gsettings set org.nemo.preferences treat-root-as-normal true
  cinnamon --replace &
  until wmctrl -m >/dev/null 2>&1; do sleep 0.2; done
  exec nemo-desktop'
desk_wm_up 40 cinnamon
nemo_up() { [ -n "$(cap_desktop_windows)" ]; }
e2e_wait 30 nemo_up || e2e_fail "nemo-desktop drew no desktop window"
desk_wm_shot 2
desk_wm_round 32 3 "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
