#!/usr/bin/env bash
# The calendar on LXQt, as its session starts it: openbox, pcmanfm-qt
# --desktop drawing the wallpaper in a window of its own (no root pixmap),
# lxqt-panel. The backdrop is that window's own picture: at its place,
# without frame or task-bar entry, below an xterm whatever is clicked, on
# every workspace; 壁紙取込 under an xterm leaves neither the xterm nor the
# menu in it; a new wallpaper set with pcmanfm-qt --set-wallpaper is
# followed at once.
# Usage: desktop_lxqt_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/desktop_wm_lib.sh" "$1" "$2"
trap desk_wm_cleanup EXIT
desk_need openbox pcmanfm-qt lxqt-panel dbus-run-session xterm wmctrl xprop xdotool
desk_prepare
e2e_start_x 1600 900

# The wallpapers: the one the user chose, and the one set later.
convert -size 1600x900 gradient:'#203050-#406090' "$E2E_WORK/first.png"
convert -size 1600x900 gradient:'#705020-#a06040' "$E2E_WORK/second.png"
mkdir -p "$E2E_WORK/home/.config/pcmanfm-qt/lxqt"
printf '%s\n' "[Desktop]" "Wallpaper=$E2E_WORK/first.png" "WallpaperMode=stretch" \
  >"$E2E_WORK/home/.config/pcmanfm-qt/lxqt/settings.conf"
# The session's bus, for pcmanfm-qt --set-wallpaper to reach the desktop.
export E2E_WORK
desk_wm_start --bus sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$E2E_WORK/bus"
  openbox & pcmanfm-qt --desktop --profile=lxqt & lxqt-panel & wait'
desk_wm_up 20 openbox
cap_wait_desktop 20 pcmanfm-qt
wmctrl -n 2
# pcmanfm-qt opens no menu of its own at a click here, even where no
# calendar runs: the bare click is checked to reach its window.
desk_wm_round 24 "" "wmctrl -s 1" "wmctrl -s 0"
e2e_log "the timed capture under an xterm"
cap_check_timed_capture

e2e_log "a new wallpaper from pcmanfm-qt --set-wallpaper"
# Usage: set_wallpaper FILE
set_wallpaper() {
  HOME="$E2E_WORK/home" DBUS_SESSION_BUS_ADDRESS=$(cat "$E2E_WORK/bus") \
    pcmanfm-qt --profile=lxqt --set-wallpaper="$1" --wallpaper-mode=stretch >>"$E2E_WORK/wm.out" 2>&1
}
# The desktop as pcmanfm-qt draws the second picture, then the first again.
cp "$E2E_WORK/wallpaper.png" "$E2E_WORK/first-desktop.png"
set_wallpaper "$E2E_WORK/second.png"
cap_wait_desktop 10 "pcmanfm-qt with the second wallpaper"
cp "$E2E_WORK/wallpaper.png" "$E2E_WORK/second-desktop.png"
set_wallpaper "$E2E_WORK/first.png"
cap_wait_desktop 10 "pcmanfm-qt with the first wallpaper again"
desk_start
desk_expect_bare before-new "the bare parts are not the desktop"
set_wallpaper "$E2E_WORK/second.png"
started=$(date +%s%N)
cp "$E2E_WORK/second-desktop.png" "$E2E_WORK/wallpaper.png"
desk_expect_bare new-wallpaper "after pcmanfm-qt --set-wallpaper the bare parts are not the new wallpaper"
e2e_log "the new wallpaper behind the calendar $((($(date +%s%N) - started) / 1000000)) ms after it was set"
desk_stop
e2e_log "all checks passed; screenshots in $E2E_WORK"
