#!/usr/bin/env bash
# The calendar on a 3840 x 2160 screen at Xft.dpi 192 over a wallpaper of
# one-pixel lines: the backdrop equals the wallpaper pixel for pixel (no
# resampling, no shift), and QT_SCALE_FACTOR=2 on top does not make the
# window twice as large.
# Usage: desktop_hidpi_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
trap e2e_cleanup EXIT
desk_need xrdb
desk_prepare
desk_tpp=7.5  # 1440 / 192

e2e_start_x 3840 2160
echo "Xft.dpi: 192" | xrdb -merge
# Four colours in a 2 x 2 tile: any pixel off, or any smoothing, shows.
convert -size 2x2 xc:white -fill black -draw "point 1,0" -fill red -draw "point 0,1" \
  -fill blue -draw "point 1,1" "$E2E_WORK/tile.png"
hsetroot -tile "$E2E_WORK/tile.png" >/dev/null
e2e_screenshot "$E2E_WORK/wallpaper.png"

want_w=$(desk_px $((100 + 7 * desk_W)))
want_h=$(desk_px $((50 + bottom)))
for scale in 1 2; do
  e2e_log "Xft.dpi 192, QT_SCALE_FACTOR=$scale"
  desk_start QT_SCALE_FACTOR=$scale
  # Each device pixel of the window's size is worth 7.5 twips; Qt's own
  # rounding of logical pixels may add or take a few.
  [ $((ww - want_w)) -ge -4 ] && [ $((ww - want_w)) -le 4 ] && [ $((wh - want_h)) -ge -4 ] &&
    [ $((wh - want_h)) -le 4 ] || e2e_fail "window ${ww}x$wh at scale $scale, the layout gives ${want_w}x$want_h"
  e2e_wait 5 desk_has_text || e2e_fail "no text on the calendar"
  desk_expect_bare "scale-$scale" "at scale $scale the bare parts of the window are not the wallpaper pixel for pixel"
  desk_stop
done
e2e_log "all checks passed; screenshots in $E2E_WORK"
