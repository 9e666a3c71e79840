#!/usr/bin/env bash
# The calendar under KWin (X11) compositing through OpenGL on Mesa's
# software renderer, with pcmanfm drawing the desktop and its wallpaper (as
# LXQt with KWin has it): KWin's scene draws a window's clear parts black
# there, so the calendar becomes an opaque window with a picture of the
# screen. At its place, without frame or task-bar entry, below an xterm
# whatever is clicked or activated, on every desktop, bare parts showing
# and reaching the desktop, the title's menu and a holiday's popup where
# they belong.
# Usage: desktop_kwin_pcmanfm_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
DESK_SIZE="1600 900"
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
desk_wm_begin kwin_x11 pcmanfm dbus-run-session setsid xterm wmctrl xprop xdotool xrdb

# pcmanfm's wallpaper, as its preferences keep it.
convert -size 1600x900 gradient:'#305020-#90a060' "$E2E_WORK/desktop.png"
mkdir -p "$E2E_WORK/home/.config/pcmanfm/default"
printf '[*]\nwallpaper_mode=stretch\nwallpaper_common=1\nwallpaper=%s\n' "$E2E_WORK/desktop.png" \
  >"$E2E_WORK/home/.config/pcmanfm/default/desktop-items-0.conf"
KWIN_COMPOSE=O LIBGL_ALWAYS_SOFTWARE=1 desk_wm_start --bus sh -c 'pcmanfm --desktop & exec kwin_x11 --replace'
desk_wm_up 30 kwin_x11
pcmanfm_up() { [ -n "$(cap_desktop_windows)" ]; }
e2e_wait 20 pcmanfm_up || e2e_fail "pcmanfm drew no desktop window"
wmctrl -n 2
desk_wm_shot 2
desk_wm_round 24 "" "wmctrl -s 1" "wmctrl -s 0"
e2e_log "all checks passed; screenshots in $E2E_WORK"
