#!/usr/bin/env bash
# The X11 helpers where the program's first look at the desktop is not
# there to answer (let go, or failed): every atom, the window's kind, the
# window manager, the compositor and the wallpaper are asked of the server,
# promptly, and the hints reach the window, a state the look never learnt
# among them. On a bare server, then with a wallpaper and openbox.
# Usage: x11_asked_e2e.sh PATH_OF_X11_ASKED SCRATCH_DIR
set -euo pipefail
helper=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

# Runs the helper (which must answer within seconds) and checks its
# answers. Usage: asked KIND MANAGER COMPOSITOR PIXMAP
asked() {
  # As e2e_start runs the program: the X11 keyboard library reads counted
  # strings that a sanitizer's strict string checks take for overflows.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
    timeout 20 "$helper" >"$E2E_WORK/asked.out" 2>"$E2E_WORK/asked.err" ||
    e2e_fail "the helper did not answer in time or failed ($?): $(cat "$E2E_WORK/asked.out" "$E2E_WORK/asked.err")"
  local want line
  for want in "kind $1" "manager $2" "compositor $3" "pixmap $4"; do
    grep -qx -- "$want" "$E2E_WORK/asked.out" || e2e_fail "not \"$want\": $(cat "$E2E_WORK/asked.out")"
  done
  line=$(grep '^states' "$E2E_WORK/asked.out")
  for want in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER _NET_WM_STATE_STICKY _NET_WM_STATE_BELOW \
    _NET_WM_STATE_ABOVE; do
    [[ " $line " == *" $want "* ]] || e2e_fail "the window's states lack $want: $line"
  done
  e2e_log "answered: $(paste -sd';' "$E2E_WORK/asked.out")"
}

e2e_log "a bare X server"
e2e_start_x 800 600
asked unmanaged '"" none' none none

e2e_log "a wallpaper and openbox"
command -v openbox >/dev/null || { echo "openbox is not installed" >&2; exit 77; }
hsetroot -solid '#305070' >/dev/null 2>&1
e2e_start openbox --config-file /dev/null
have_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_wait 10 have_manager || e2e_fail "openbox did not start"
asked unmanaged '"Openbox" running' none shown
e2e_log "all checks passed"
