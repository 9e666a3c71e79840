#!/usr/bin/env bash
# The calendar on XWayland under weston's headless backend, in mount and
# network namespaces of its own (weston hands XWayland the first free
# display, which must not be anyone else's): the window is see-through,
# the compositor shows its background through it (not a black box), and
# it stays mapped. Skipped where the namespaces or weston cannot be had.
# Usage: desktop_weston_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
if [ "${DESK_IN_NAMESPACE:-}" != 1 ]; then
  rm -rf "$E2E_WORK"
  mkdir -p "$E2E_WORK"
  for p in weston weston-screenshooter Xwayland unshare; do
    command -v "$p" >/dev/null 2>&1 || { echo "skipped: $p is not installed"; exit 77; }
  done
  unshare --mount --net --fork true 2>/dev/null || { echo "skipped: no mount and network namespaces here"; exit 77; }
  DESK_IN_NAMESPACE=1 exec unshare --mount --net --fork bash "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
trap e2e_cleanup EXIT
# The X sockets of this namespace alone.
mount -t tmpfs tmpfs /tmp/.X11-unix 2>/dev/null || { echo "skipped: cannot mount a private /tmp/.X11-unix"; exit 77; }
desk_prepare
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
unset WAYLAND_DISPLAY DISPLAY

printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff204060\npanel-position=none\n' >"$E2E_WORK/weston.ini"
e2e_start weston --config="$E2E_WORK/weston.ini" --backend=headless-backend.so --use-pixman --xwayland --debug \
  --width=1024 --height=768 --socket=wl-e2e >"$E2E_WORK/weston.out" 2>&1
x_up() { ls /tmp/.X11-unix 2>/dev/null | grep -q '^X'; }
e2e_wait 20 x_up || { echo "skipped: weston started no XWayland"; exit 77; }
export DISPLAY=":$(ls /tmp/.X11-unix | sed -n 's/^X//p' | head -1)"
export WAYLAND_DISPLAY=wl-e2e
e2e_wait 10 xdpyinfo >/dev/null 2>&1 || { echo "skipped: XWayland does not answer"; exit 77; }

E2E_CLOCK="1998-03-13 12:00:00" e2e_start env QT_QPA_PLATFORM=xcb "$E2E_WORK/hinatama" >"$E2E_WORK/hinatama.out" 2>&1
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared on XWayland"
id=$(xwininfo -name "ﾋﾅﾀﾏ" | awk '/Window id:/ {print $4}')
depth=$(xwininfo -id "$id" | awk '/Depth:/ {print $2}')
[ "$depth" = 32 ] || e2e_fail "on XWayland the window has depth $depth: not see-through"
sleep 2
e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the window left the screen"

# What the compositor shows: weston's own screenshot.
shot() {
  (cd "$E2E_WORK" && rm -f wayland-screenshot*.png && weston-screenshooter >/dev/null 2>&1)
  ls "$E2E_WORK"/wayland-screenshot*.png >/dev/null 2>&1
}
e2e_wait 10 shot || e2e_fail "weston took no screenshot"
mv "$E2E_WORK"/wayland-screenshot*.png "$E2E_WORK/xwayland.png"
read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
# The window's bare left margin shows weston's background, the text is
# drawn in it.
[ "$(e2e_count "$E2E_WORK/xwayland.png" "$wx" "$wy" 3 "$wh" 32 64 96 2)" -eq $((3 * wh)) ] ||
  e2e_fail "the window's margin is not the compositor's background (a black box?)"
[ "$(e2e_count "$E2E_WORK/xwayland.png" "$wx" "$wy" "$ww" "$wh" 0 255 0 60)" -gt 0 ] ||
  e2e_fail "no today colour in the window"
if grep -q 'trace hide' "$E2E_WORK/hinatama.out"; then e2e_fail "the window was hidden on XWayland"; fi
e2e_log "all checks passed; screenshots in $E2E_WORK"
