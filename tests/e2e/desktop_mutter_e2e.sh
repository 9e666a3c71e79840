#!/usr/bin/env bash
# The calendar started as a user of GNOME on Wayland starts it: mutter as
# the Wayland compositor with XWayland beside it, Qt's Wayland platform
# installed and QT_QPA_PLATFORM unset. The calendar runs on XWayland, the
# navigation menu opens at the click on the middle title, the holiday
# popup beside its cell, and おわり from the options menu ends the program.
# In mount and network namespaces of their own (mutter's XWayland takes the
# first free display). Skipped where any of it cannot be had.
# Usage: desktop_mutter_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
if [ "${DESK_IN_NAMESPACE:-}" != 1 ]; then
  rm -rf "$E2E_WORK"
  mkdir -p "$E2E_WORK"
  for p in mutter Xwayland dbus-daemon unshare xdotool xwininfo; do
    command -v "$p" >/dev/null 2>&1 || { echo "skipped: $p is not installed"; exit 77; }
  done
  ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
    { echo "skipped: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }
  unshare --mount --net --fork true 2>/dev/null || { echo "skipped: no mount and network namespaces here"; exit 77; }
  DESK_IN_NAMESPACE=1 exec unshare --mount --net --fork bash "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/pointer_lib.sh"
bus_pid=""
stop_bus() {
  e2e_cleanup
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
}
trap stop_bus EXIT
mount -t tmpfs tmpfs /tmp/.X11-unix 2>/dev/null || { echo "skipped: cannot mount a private /tmp/.X11-unix"; exit 77; }
desk_prepare
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
unset WAYLAND_DISPLAY DISPLAY QT_QPA_PLATFORM XAUTHORITY

# mutter wants a session bus: a private one.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { echo "skipped: no session bus could be started"; exit 77; }
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
bus_pid=$(sed -n 2p <<<"$bus")

e2e_start mutter --wayland --headless --virtual-monitor 1024x768 --wayland-display wl-e2e >"$E2E_WORK/mutter.out" 2>&1
x_up() { ls /tmp/.X11-unix 2>/dev/null | grep -q '^X' && ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* >/dev/null 2>&1; }
e2e_wait 20 x_up || { echo "skipped: mutter started no XWayland"; exit 77; }
export DISPLAY=":$(ls /tmp/.X11-unix | sed -n 's/^X//p' | sort -n | head -1)"
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1)
export XAUTHORITY WAYLAND_DISPLAY=wl-e2e
e2e_wait 10 xdpyinfo >/dev/null 2>&1 || { echo "skipped: XWayland does not answer"; exit 77; }
e2e_wait 10 test -S "$XDG_RUNTIME_DIR/wl-e2e" || { echo "skipped: mutter offers no Wayland socket"; exit 77; }

# XWayland keeps the compositor's picture from X clients: the windows are
# taken one by one, the calendar and the menu or popup the check found,
# side by side.
shoot() {
  import -window "$desk_id" "$E2E_WORK/calendar-part.png"
  import -window "$ptr_found" "$E2E_WORK/found-part.png"
  convert "$E2E_WORK/calendar-part.png" "$E2E_WORK/found-part.png" +append "$1"
}

# As a user starts it: nothing chooses the platform.
desk_start
e2e_log "the calendar is an X client on XWayland at $wx,$wy"
grep -q "Buggy client" "$E2E_WORK/mutter.out" && e2e_fail "mutter refused a popup of the calendar"

e2e_log "the navigation menu at the click"
ptr_check_menu navigation shoot
e2e_log "the holiday popup beside its cell"
ptr_check_popup holiday shoot

e2e_log "おわり ends the program"
tx=$((wx + $(desk_px 80))) ty=$((wy + $(desk_px $((y + Tn / 2)))))
xdotool mousemove "$tx" "$ty"
sleep 0.2
xdotool click 3
e2e_wait 5 ptr_window_near "$tx" "$ty" 4 || e2e_fail "no options menu at the click"
sleep 0.3
shoot "$E2E_WORK/options.png"
xdotool key Down Return  # おわり, the first item
e2e_wait 5 e2e_ended "$desk_pid" || e2e_fail "おわり did not end the program"
grep -q "Buggy client" "$E2E_WORK/mutter.out" && e2e_fail "mutter refused a popup of the calendar"
e2e_log "all checks passed; screenshots in $E2E_WORK"
