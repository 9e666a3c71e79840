#!/usr/bin/env bash
# The calendar on XWayland under sway (headless, as an unprivileged user:
# sway refuses root), in mount and network namespaces of their own: where
# sway puts the window is its own affair, but the navigation menu opens at
# the click on the middle title and the holiday popup beside its cell,
# wherever the window is. Screenshots with grim. Skipped where any of it
# cannot be had.
# Usage: desktop_sway_xwayland_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
sway_user=nobody
if [ "${DESK_IN_NAMESPACE:-}" != 1 ]; then
  rm -rf "$E2E_WORK"
  mkdir -p "$E2E_WORK"
  for p in sway Xwayland grim setpriv unshare xdotool xwininfo xhost; do
    command -v "$p" >/dev/null 2>&1 || { echo "skipped: $p is not installed"; exit 77; }
  done
  id -u "$sway_user" >/dev/null 2>&1 || { echo "skipped: no user $sway_user to run sway as"; exit 77; }
  unshare --mount --net --fork true 2>/dev/null || { echo "skipped: no mount and network namespaces here"; exit 77; }
  DESK_IN_NAMESPACE=1 exec unshare --mount --net --fork bash "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/pointer_lib.sh"
trap e2e_cleanup EXIT
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix 2>/dev/null || { echo "skipped: cannot mount a private /tmp/.X11-unix"; exit 77; }
desk_prepare
unset WAYLAND_DISPLAY DISPLAY QT_QPA_PLATFORM XAUTHORITY

# sway's own folder, its runtime folder its user's alone.
sway_home="$E2E_WORK/sway"
mkdir -p -m 700 "$sway_home/runtime"
printf 'output * bg #204060 solid_color\noutput * resolution 1024x768\nxwayland force\n' >"$sway_home/config"
chown -R "$sway_user" "$sway_home"
chmod 711 "$E2E_WORK"
as_sway() {
  env -i PATH="$PATH" HOME="$sway_home" XDG_RUNTIME_DIR="$sway_home/runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "$@"
}
# Started by name, not through the function above, so that the process
# the script ends at its close is sway itself.
e2e_start env -i PATH="$PATH" HOME="$sway_home" XDG_RUNTIME_DIR="$sway_home/runtime" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  setpriv --reuid="$sway_user" --regid="$(id -g "$sway_user")" --clear-groups \
  sway -c "$sway_home/config" >"$E2E_WORK/sway.out" 2>&1
x_up() { ls /tmp/.X11-unix 2>/dev/null | grep -q '^X'; }
e2e_wait 20 x_up || { echo "skipped: sway started no XWayland"; exit 77; }
export DISPLAY=":$(ls /tmp/.X11-unix | sed -n 's/^X//p' | sort -n | head -1)"
# XWayland lets in its own user alone; that user lets this one in.
as_sway_x() { as_sway DISPLAY="$DISPLAY" setpriv --reuid="$sway_user" --regid="$(id -g "$sway_user")" --clear-groups "$@"; }
e2e_wait 10 as_sway_x xhost "+si:localuser:$(id -un)" >/dev/null 2>&1 || { echo "skipped: XWayland does not answer"; exit 77; }
e2e_wait 10 xdpyinfo >/dev/null 2>&1 || { echo "skipped: XWayland does not let this user in"; exit 77; }
wayland=$(ls "$sway_home/runtime" | grep -E '^wayland-[0-9]+$' | head -1)
[ -n "$wayland" ] || { echo "skipped: sway offers no Wayland socket"; exit 77; }

# What the compositor shows, taken by grim as sway's user.
shoot() {
  as_sway WAYLAND_DISPLAY="$wayland" setpriv --reuid="$sway_user" --regid="$(id -g "$sway_user")" --clear-groups \
    grim "$sway_home/shot.png"
  cp "$sway_home/shot.png" "$1"
}

# The calendar as an X client, its platform chosen for it.
E2E_CLOCK="1998-03-13 12:00:00" e2e_start env QT_QPA_PLATFORM=xcb "$E2E_WORK/hinatama" --window xwayland >>"$E2E_WORK/hinatama.out" 2>&1
desk_pid=$E2E_LAST_PID
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared on XWayland"
desk_id=$(xwininfo -name "ﾋﾅﾀﾏ" | awk '/Window id:/ {print $4}')
sleep 1.5
read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
e2e_log "sway put the calendar at $wx,$wy (stored $desk_left,$desk_top)"
shoot "$E2E_WORK/started.png"

e2e_log "the navigation menu at the click"
ptr_check_menu navigation shoot
e2e_log "the holiday popup beside its cell"
ptr_check_popup holiday shoot
desk_stop
e2e_log "all checks passed; screenshots in $E2E_WORK"
