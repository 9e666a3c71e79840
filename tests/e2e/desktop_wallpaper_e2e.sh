#!/usr/bin/env bash
# The calendar under openbox (and fluxbox) without a compositor, its
# backdrop read from the wallpaper's pixmap, while the wallpaper setters do
# what they do: a root painted over by xsetroot without a new pixmap (after
# hsetroot, after fluxbox's own background), a pixmap of another
# depth, one smaller than the screen, an id that names a window; and the
# screen shrunk under the window. Each time the window's bare parts show
# what the desktop shows, never the old picture, black or a plain grey.
# Usage: desktop_wallpaper_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR PATH_OF_ROOT_PIXMAP
set -euo pipefail
bin=$1
E2E_WORK=$2
setter=${3:-}
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
trap e2e_cleanup EXIT
desk_need openbox hsetroot xsetroot xprop wmctrl
[ -x "$setter" ] || { echo "skipped: no root_pixmap helper given"; exit 77; }
desk_prepare

e2e_start_x 1024 768
e2e_start openbox >"$E2E_WORK/wm.out" 2>&1
e2e_wait 10 wmctrl -m >/dev/null 2>&1 || e2e_fail "openbox did not come up"

# True when the window's bare parts (its left margin and the now panel's
# empty row) are all of one colour. Usage: bare_is NAME R G B
bare_is() {
  local shot="$E2E_WORK/$1.png" x y w h
  e2e_screenshot "$shot"
  [ "$(e2e_count "$shot" "$wx" "$wy" 3 "$wh" "$2" "$3" "$4" 0)" -eq $((3 * wh)) ] || return 1
  read -r x y w h <<<"$(desk_empty_row)"
  [ "$(e2e_count "$shot" "$x" "$y" "$w" "$h" "$2" "$3" "$4" 0)" -eq $((w * h)) ]
}
# Waits for that, then for the text: the window is on the screen, not
# hidden for a grab. Usage: expect_bare NAME R G B WHY
expect_bare() {
  e2e_wait 3 bare_is "$1" "$2" "$3" "$4" || e2e_fail "$5"
  e2e_wait 3 desk_has_text || e2e_fail "$5: the calendar shows no text"
}

e2e_log "a picture set with hsetroot -fill, then the root painted with xsetroot -solid"
convert -size 1024x768 gradient:'#203050-#406090' "$E2E_WORK/picture.png"
hsetroot -fill "$E2E_WORK/picture.png" >/dev/null
e2e_screenshot "$E2E_WORK/wallpaper.png"
desk_start
desk_expect_bare started "the bare parts are not the wallpaper"
[ "$(xwininfo -id "$desk_id" | awk '/Depth:/ {print $2}')" = 24 ] || e2e_fail "the window is not drawn opaque"
# xsetroot -solid paints the root without a word to anyone (no property,
# no expose): the calendar sees it at its next timed capture, or at 壁紙取込.
xsetroot -solid '#a04020'
desk_capture_now
expect_bare captured 160 64 32 "after 壁紙取込 the calendar does not show the root's colour"

e2e_log "a new picture again"
# The same picture as at the start, so the screenshot taken then (before the
# calendar ran) is still what the desktop shows: one taken now could catch
# the calendar before it follows.
hsetroot -fill "$E2E_WORK/picture.png" >/dev/null
desk_expect_bare picture-again "after a new hsetroot the bare parts are not the wallpaper"
desk_stop

# The root painted one colour, then a setter names a picture the root does
# not show. Usage: bad_pixmap NAME SETTER_ARGS...
bad_pixmap() {
  local name=$1
  shift
  xsetroot -solid '#307050'
  "$setter" "$@" >/dev/null
  desk_start
  expect_bare "$name" 48 112 80 "with $name named as the wallpaper the backdrop is not what the desktop shows"
  # And while the calendar runs.
  xsetroot -solid '#506030'
  "$setter" "$@" >/dev/null
  expect_bare "$name-running" 80 96 48 "with $name named while the calendar runs the backdrop is not the desktop"
  desk_stop
}
e2e_log "a pixmap of depth 1"
bad_pixmap depth-1 pixmap 1 1024 768
e2e_log "a pixmap of depth 8"
bad_pixmap depth-8 pixmap 8 1024 768
e2e_log "a pixmap smaller than the screen"
bad_pixmap small pixmap 24 300 200
e2e_log "an id that names a window"
bad_pixmap window window
e2e_log "fluxbox's own background, then the root painted with xsetroot -solid"
if ! command -v fluxbox >/dev/null 2>&1; then
  e2e_log "skipped: fluxbox is not installed"
else
  desk_new_x 1024 768
  mkdir -p "$E2E_WORK/fluxbox-home"
  HOME="$E2E_WORK/fluxbox-home" e2e_start fluxbox >"$E2E_WORK/fluxbox.out" 2>&1
  fluxbox_pid=$E2E_LAST_PID
  fluxbox_ready() { xprop -root _XROOTPMAP_ID 2>/dev/null | grep -q 'pixmap id' && wmctrl -m >/dev/null 2>&1; }
  e2e_wait 10 fluxbox_ready || e2e_fail "fluxbox did not come up with its background"
  sleep 0.5
  e2e_screenshot "$E2E_WORK/wallpaper.png"
  desk_start
  desk_expect_bare fluxbox "under fluxbox the bare parts are not its background"
  xsetroot -solid '#a04020'
  desk_capture_now
  expect_bare fluxbox-painted-over 160 64 32 "after xsetroot -solid and 壁紙取込 under fluxbox the calendar still shows the old background"
  desk_stop
  # fluxbox may hang in its own handler of the end signal.
  kill "$fluxbox_pid" 2>/dev/null || true
  e2e_wait 3 e2e_ended "$fluxbox_pid" || kill -9 "$fluxbox_pid" 2>/dev/null || true
  wait "$fluxbox_pid" 2>/dev/null || true
fi

e2e_log "the screen shrinks under the window"
# Xvfb cannot change its size; Xephyr, inside it, can.
if ! command -v Xephyr >/dev/null 2>&1; then
  e2e_log "skipped: Xephyr is not installed"
else
  desk_new_x 1280 1024
  : >"$E2E_WORK/xephyr.display"
  e2e_start Xephyr -displayfd 3 -screen 1024x768 -resizeable -dpi 96 -noreset -nolisten tcp \
    3>"$E2E_WORK/xephyr.display" >"$E2E_WORK/xephyr.log" 2>&1
  e2e_wait 10 grep -q '[0-9]' "$E2E_WORK/xephyr.display" || e2e_fail "Xephyr did not start"
  export DISPLAY=":$(tr -dc '0-9' <"$E2E_WORK/xephyr.display")"
  e2e_wait 10 xdpyinfo >/dev/null 2>&1 || e2e_fail "Xephyr does not answer"
  e2e_start openbox >>"$E2E_WORK/wm.out" 2>&1
  e2e_wait 10 wmctrl -m >/dev/null 2>&1 || e2e_fail "openbox did not come up in Xephyr"
  # Stored where the smaller screen no longer reaches.
  desk_left=805 desk_top=330
  desk_prepare
  desk_wallpaper
  e2e_screenshot "$E2E_WORK/wallpaper.png"
  desk_start
  xrandr -s 800x600 >/dev/null 2>&1 || true
  started=$(date +%s%N)
  [ "$(xdpyinfo | awk '/dimensions:/ {print $2}')" = 800x600 ] || e2e_fail "Xephyr did not shrink its screen"
  on_screen() {
    read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
    [ -n "${wx:-}" ] && [ $((wx + ww)) -le 800 ] && [ $((wy + wh)) -le 600 ]
  }
  e2e_wait 5 on_screen || e2e_fail "the window stayed off the smaller screen"
  bare_shown() { e2e_screenshot "$E2E_WORK/shrunk.png" && desk_bare_is_wallpaper "$E2E_WORK/shrunk.png"; }
  e2e_wait 5 bare_shown || e2e_fail "on the smaller screen the window's backdrop is not the wallpaper"
  e2e_log "the window at $wx,$wy with the wallpaper behind it $((($(date +%s%N) - started) / 1000000)) ms after the change"
  desk_stop
fi
e2e_log "all checks passed; screenshots in $E2E_WORK"
