#!/usr/bin/env bash
# The calendar on an X server without a window manager: with a wallpaper
# pixmap it is read in place; with only a solid root colour (no pixmap)
# the window leaves the screen for each grab and is lowered again after
# it, so it never comes back above an xterm, and keeps its last picture
# where an xterm lay over it at a timed capture; started under an xterm, it is
# mapped below it, never above it for a moment. Once its text is up, the
# pointer over the title shows a cursor (until the first frame it is a
# blank one of the window's own).
# Usage: desktop_bare_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR MAP_STACKING POINTER_IMAGE
set -euo pipefail
bin=$1
E2E_WORK=$2
map_stacking=$3
pointer_image=$4
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/capture_lib.sh"
trap e2e_cleanup EXIT
desk_need xterm xsetroot xprop
desk_prepare

e2e_log "a wallpaper pixmap, no window manager"
e2e_start_x 1024 768
desk_wallpaper
e2e_screenshot "$E2E_WORK/wallpaper.png"
desk_round 0 24
desk_check_mapped_below "$map_stacking"

e2e_log "the pointer over the title shows a cursor once the text is up"
desk_start
e2e_wait 5 desk_has_text || e2e_fail "no text on the calendar"
shown=$("$pointer_image" $((wx + $(desk_px 80))) $((wy + $(desk_px $((y + Tn / 2))))))
[ "$(awk '{print $2}' <<<"$shown")" -gt 0 ] || e2e_fail "the pointer over the title shows nothing: $shown"
desk_stop

e2e_log "a solid root colour, no pixmap, no window manager"
desk_new_x 1024 768
xsetroot -solid '#306040'
[ -z "$(xprop -root _XROOTPMAP_ID | grep -i pixmap)" ] || e2e_fail "the fresh server names a root pixmap"
e2e_screenshot "$E2E_WORK/wallpaper.png"
desk_round 1 24
e2e_log "the timed capture under an xterm"
cap_check_timed_capture
e2e_log "all checks passed; screenshots in $E2E_WORK"
