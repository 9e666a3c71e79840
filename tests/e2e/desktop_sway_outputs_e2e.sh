#!/usr/bin/env bash
# The calendar on sway's bottom layer follows the outputs: stored on a
# second output that is not there yet, it stands on the first, kept on it;
# the output added, it moves to its stored place there; drawn sharp when
# that output's scale becomes 2; the output unplugged, it is rescued onto
# the one left, and back when another output takes its place. Sway headless in namespaces
# of its own, as an unprivileged user (sway refuses root); grim's
# screenshots. Skipped where the namespaces or sway cannot be had.
# Usage: desktop_sway_outputs_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
wl_namespaces "$0" "$@" -- sway swaymsg swaybg grim Xwayland unshare setpriv convert
# The stored place is on the second output, right of the first.
desk_left=1224 desk_top=100
desk_prepare
wl_prepare_user

# Sway's headless outputs can be added but not taken away (their
# disabling fails to commit in sway 1.7): the sway under test runs nested
# in a headless one, each of its outputs a window there, which ends the
# output when it is closed, as a monitor unplugged.
cat >"$E2E_WORK/parent.config" <<EOT
output HEADLESS-1 resolution 2048x1024 position 0 0
output * bg #000000 solid_color
for_window [app_id="^wlroots$"] floating enable
xwayland disable
EOT
wl_start_sway parent
parent_sock=$SWAYSOCK parent_display=$WAYLAND_DISPLAY
parent_sm() { wl_as_user SWAYSOCK="$parent_sock" swaymsg "$@" >/dev/null; }

cat >"$E2E_WORK/sway.config" <<EOT
output WL-1 resolution 1024x768 position 0 0
# The outputs create_output makes, once there are.
output WL-2 resolution 800x600 position 1024 0
output WL-3 resolution 800x600 position 1024 0
output * bg #204060 solid_color
xwayland enable
EOT
wl_start_sway sway WLR_BACKENDS=wayland WAYLAND_DISPLAY="$parent_display"

# Where the calendar's drawing is on an output, in layout pixels from
# its corner: "X Y W H" of what is not the wallpaper in a screenshot of
# that output at one pixel a layout pixel (grim leaves the edges of a
# scaled-down output part transparent). Usage: drawing NAME OUTPUT
drawing() {
  wl_as_user WAYLAND_DISPLAY="$WAYLAND_DISPLAY" grim -s 1 -o "$2" "$E2E_WORK/$1.png" || return 1
  convert "$E2E_WORK/$1.png" -alpha off -fuzz 3% -trim -format '%X %Y %w %h\n' info: | tr -d +
}
# True when the drawing begins just inside LEFT,TOP of the output (the
# first text lies a few pixels in from the window's corner).
# Usage: drawn_at NAME OUTPUT LEFT TOP
drawn_at() {
  local x y
  read -r x y drawn_w drawn_h < <(drawing "$1" "$2") || return 1
  drawn_x=$x drawn_y=$y
  [ "$x" -ge "$3" ] && [ "$x" -le $(($3 + 12)) ] && [ "$y" -ge "$4" ] && [ "$y" -le $(($4 + 12)) ]
}
alive() { kill -0 "$wl_calendar_pid" 2>/dev/null || e2e_fail "the program ended ($(tail -3 "$E2E_WORK/hinatama.out"))"; }

wl_start_calendar
started() { read -r drawn_x drawn_y drawn_w drawn_h < <(drawing first WL-1) && [ "$drawn_w" -gt 100 ]; }
wl_wait 20 started || e2e_fail "no calendar on the screen ($(tail -3 "$E2E_WORK/hinatama.out"))"
sleep 1
read -r x y w h < <(drawing first WL-1)
e2e_log "one output: drawn at $x,$y, ${w}x$h"
# Kept on the first output, its right edge (a few pixels beyond the
# drawing's) against the output's, at the stored height.
[ $((x + w)) -le 1024 ] && [ $((x + w)) -ge 1010 ] && [ "$y" -ge 100 ] && [ "$y" -le 112 ] ||
  e2e_fail "with the second output missing the calendar is drawn at $x,$y, ${w}x$h, not against the first output's right edge"
rescued_x=$x

e2e_log "a second output"
sm create_output
# 1224,100 of the layout is 200,100 of the new output.
wl_wait 10 drawn_at added WL-2 200 100 ||
  e2e_fail "the calendar did not move to its stored place 1224,100 on the new output (drawn at $drawn_x,$drawn_y there)"
[ "$(convert "$E2E_WORK/added.png" -format '%w %h' info:)" = "800 600" ] || e2e_fail "the new output is not 800x600"
wl_as_user WAYLAND_DISPLAY="$WAYLAND_DISPLAY" grim -o WL-1 "$E2E_WORK/added-h1.png"
[ "$(e2e_count "$E2E_WORK/added-h1.png" 0 0 1024 768 "$wl_bg_r" "$wl_bg_g" "$wl_bg_b" 3)" -eq $((1024 * 768)) ] ||
  e2e_fail "the calendar is still drawn on the first output"

e2e_log "the second output at scale 2"
sm output WL-2 resolution 1600x1200 scale 2
sleep 1.5
alive
shot scale2 WL-2
wl_check_sharp "$E2E_WORK/scale2.png" 2
drawn_at scale2-layout WL-2 200 100 || e2e_fail "at scale 2 the calendar is drawn at $drawn_x,$drawn_y of its output, not at 200,100"

e2e_log "the second output unplugged"
parent_sm '[title="WL-2$"] kill'
gone() { ! wl_as_user SWAYSOCK="$SWAYSOCK" swaymsg -t get_outputs | grep -q '"WL-2"'; }
e2e_wait 10 gone || e2e_fail "the second output did not go"
wl_wait 10 drawn_at unplugged WL-1 "$rescued_x" 100 ||
  e2e_fail "with its output gone the calendar is not back on the first output (drawn at $drawn_x,$drawn_y)"
alive

e2e_log "another output in its place"
sm create_output
wl_wait 10 drawn_at plugged WL-3 200 100 ||
  e2e_fail "the calendar did not come back to 1224,100 on the new output (drawn at $drawn_x,$drawn_y there)"

wl_check_ends_with sway "$sway_pid"
e2e_log "all checks passed; screenshots in $E2E_WORK"
