#!/usr/bin/env bash
# The calendar on KWin's bottom layer, `kwin_wayland --virtual` (a copy of
# the binary, whose file capability cannot be granted here) with a session
# bus of its own, in mount and network namespaces of its own. KWin takes no
# screenshot here, so what the compositor does with the surface is asked
# of KWin's own scripting (place, layer, every desktop), what Qt shows on
# XWayland of the X server (the menu, the holiday name, the dialog), and
# what the program sends of the protocol log (an alpha buffer, the output's
# scale). The pointer is KWin's fake input (pointer_feed). Skipped where
# the namespaces, KWin or the helper cannot be had.
# Usage: desktop_kwin_wayland_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR PATH_OF_POINTER_FEED
set -euo pipefail
bin=$1
E2E_WORK=$2
feed=${3:-}
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/desktop_lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
[ -x "$feed" ] || { echo "skipped: no virtual pointer helper (built with libwayland-client)"; exit 77; }
wl_namespaces "$0" "$@" -- kwin_wayland dbus-daemon dbus-send Xwayland xwininfo weston-terminal unshare setpriv
desk_prepare
cp "$(command -v kwin_wayland)" "$E2E_WORK/kwin_wayland"
wl_prepare_user

# The session bus, the user's own.
cat >"$E2E_WORK/bus.conf" <<EOT
<busconfig>
  <type>session</type>
  <listen>unix:path=$wl_rt/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOT
e2e_start "${wl_user[@]}" dbus-daemon --nofork --config-file="$E2E_WORK/bus.conf" >"$E2E_WORK/dbus.out" 2>&1
bus_up() { [ -S "$wl_rt/bus" ]; }
e2e_wait 10 bus_up || { echo "skipped: no session bus"; exit 77; }
export DBUS_SESSION_BUS_ADDRESS="unix:path=$wl_rt/bus"
wl_prepare_user  # the bus address in the user's commands

kwin_starts=0
# No screenshots here: the shared checks' pictures are left out.
shot() { :; }
# Starts KWin; Usage: start_kwin [SCALE]
start_kwin() {
  kwin_starts=$((kwin_starts + 1))
  kwin_log="$E2E_WORK/kwin$kwin_starts.out"
  rm -f "$wl_rt/wl-kwin" "$wl_rt/wl-kwin.lock" /tmp/.X11-unix/X* 2>/dev/null || true
  # The fake input for the test's pointer is a restricted interface.
  e2e_start "${wl_user[@]}" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_QPA_PLATFORM=offscreen \
    "$E2E_WORK/kwin_wayland" --virtual --xwayland --width 1024 --height 768 --scale "${1:-1}" --socket wl-kwin \
    >"$kwin_log" 2>&1
  kwin_pid=$E2E_LAST_PID
  kwin_up() { [ -S "$wl_rt/wl-kwin" ] && ls /tmp/.X11-unix 2>/dev/null | grep -q '^X'; }
  e2e_wait 20 kwin_up || { echo "skipped: kwin_wayland did not start ($(tail -1 "$kwin_log"))"; exit 77; }
  export WAYLAND_DISPLAY="$wl_rt/wl-kwin"
  export DISPLAY=":$(ls /tmp/.X11-unix | sed -n 's/^X//p' | head -1)"
}

# Runs a KWin script; what it prints, each line. Usage: kwin_js CODE
kwin_js() {
  # Counted in a file: callers run this in pipes, in subshells.
  local round
  round=$(($(cat "$E2E_WORK/rounds" 2>/dev/null || echo 0) + 1))
  echo "$round" >"$E2E_WORK/rounds"
  local script="$E2E_WORK/script$round.js"
  printf 'function say(text) { print("OUT%s " + text); }\n%s\n' "$round" "$1" >"$script"
  chmod 644 "$script"
  wl_as_user dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.loadScript string:"$script" string:"script$round" >/dev/null
  wl_as_user dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
  sleep 0.5
  wl_as_user dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.unloadScript string:"script$round" >/dev/null
  grep -a "OUT$round " "$kwin_log" | sed "s/^.*OUT$round //"
}
# KWin's own word on its windows, one line each:
# "caption|class x y w h all_desktops layer".
kwin_windows() {
  kwin_js 'var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
  var w = all[i], g = w.frameGeometry;
  say(w.caption + "|" + w.resourceClass + " " + g.x + " " + g.y + " " + g.width + " " + g.height + " " +
      w.onAllDesktops + " " + w.layer);
}'
}
calendar_line() { kwin_windows | grep '|hinatama ' | head -1; }

# The X windows Qt shows, mapped: "id x y w h" each.
x_shown() {
  wl_as_user DISPLAY="$DISPLAY" xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r id; do
    wl_as_user DISPLAY="$DISPLAY" xwininfo -id "$id" 2>/dev/null |
      awk -v id="$id" '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
                       /Height:/ {h=$2} /Map State: IsViewable/ {v=1} END {if (v) print id, x, y, w, h}'
  done
}

start_kwin 1
wl_start_feed "$feed" 1024 768
wl_feed move 700 600
WAYLAND_DEBUG=1 wl_start_calendar
drawn() { calendar_line | grep -q .; }
wl_wait 20 drawn || e2e_fail "KWin shows no surface of the calendar ($(tail -2 "$E2E_WORK/hinatama.out"))"

e2e_log "place, layer, every desktop"
read -r _ x y w h all layer < <(calendar_line)
[ "$x $y" = "200 100" ] || e2e_fail "the calendar is at $x,$y, not at its stored place 200,100"
[ "$all" = true ] || e2e_fail "the calendar is not on every desktop"
[ "$layer" -lt 2 ] || e2e_fail "the calendar is in KWin's layer $layer, not below the windows"
grep -q 'create_buffer(.*, 0)' "$E2E_WORK/hinatama.out" || e2e_fail "the calendar's buffer has no alpha (ARGB8888)"

# 21 March, 春分の日: its name beside the cell, gone when the pointer
# leaves. Usage: check_popup WHEN
kwin_popup() { x_shown | awk '$4 > 10 && $4 < 200 && $5 > 5 && $5 < 40' | head -1; }
check_popup() {
  e2e_log "hover popup $1"
  wl_feed move "$wl_holiday_x" "$wl_holiday_y"
  wl_feed move $((wl_holiday_x + 1)) "$wl_holiday_y"
  sleep 1
  popup=$(kwin_popup)
  [ -n "$popup" ] || e2e_fail "$1: no holiday name beside 21 March (shown: $(x_shown | tr "\n" ";"))"
  read -r _ px py _ ph <<<"$popup"
  [ "$px" -ge 405 ] && [ "$px" -le 420 ] && [ $((py + ph / 2 - wl_holiday_y)) -ge -8 ] &&
    [ $((py + ph / 2 - wl_holiday_y)) -le 8 ] || e2e_fail "$1: the holiday name is at $px,$py, not beside its cell"
  wl_feed move 700 600
  sleep 1
  [ -z "$(kwin_popup)" ] || e2e_fail "$1: the holiday name stayed after the pointer left"
}
check_popup "at the start"

e2e_log "below weston-terminal"
e2e_start "${wl_user[@]}" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" weston-terminal >"$E2E_WORK/weston-terminal.out" 2>&1
terminal() { kwin_windows | grep -a '^Wayland Terminal|' | head -1; }
# Usage: place_terminal X Y; first over the calendar's right part, its
# title left free.
place_terminal() {
  kwin_js "var all = workspace.clientList();
for (var i = 0; i < all.length; i++)
  if (all[i].caption == 'Wayland Terminal') all[i].frameGeometry = {x: $1, y: $2, width: 400, height: 300};" >/dev/null
  terminal | grep -q " $1 $2 "
}
wl_wait 20 place_terminal 300 200 || { echo "skipped: weston-terminal showed no window"; exit 77; }
read -r _ _ tx ty tw th _ tlayer < <(terminal | sed 's/^Wayland Terminal|/T /')
[ "$tlayer" -gt "$layer" ] || e2e_fail "the terminal (layer $tlayer) is not above the calendar (layer $layer)"
wl_click "$wl_title_x" "$wl_title_y"
sleep 1
wl_click $((wl_title_x + 30)) $((wl_title_y + wl_nav_today))
sleep 1
read -r _ _ _ _ _ _ layer2 < <(calendar_line)
[ "$layer2" = "$layer" ] || e2e_fail "after a click on its title the calendar moved to layer $layer2"
# Off the calendar now: its cells are the pointer's again.
wl_wait 10 place_terminal 600 450 || e2e_fail "the terminal could not be moved off the calendar"

e2e_log "navigation menu"
wl_click "$wl_title_x" "$wl_title_y"
sleep 1
menu=$(x_shown | awk '$4 > 60 && $5 > 60' | head -1)
[ -n "$menu" ] || e2e_fail "a click on the title opened no menu"
read -r _ mx my mw mh <<<"$menu"
e2e_log "menu at $mx,$my, ${mw}x$mh"
# Qt's menus on this XWayland may draw at another size than sway's, where
# the items' offsets were measured (its navigation menu 136 high there).
scaled() { echo $(($1 * mh / 136)); }
wl_nav_today=$(scaled "$wl_nav_today") wl_nav_month_before=$(scaled "$wl_nav_month_before")
wl_nav_month_after=$(scaled "$wl_nav_month_after")
wl_opt_options=$(scaled "$wl_opt_options") wl_opt_image_dx=$(scaled "$wl_opt_image_dx")
wl_opt_image_dy=$(scaled "$wl_opt_image_dy")
[ $((mx - wl_title_x)) -ge -3 ] && [ $((mx - wl_title_x)) -le 3 ] && [ $((my - wl_title_y)) -ge -3 ] &&
  [ $((my - wl_title_y)) -le 3 ] || e2e_fail "the menu opened at $mx,$my, not at the click $wl_title_x,$wl_title_y"
# Closed through its first item (今日); the pointer then comes back
# onto the calendar's cells.
wl_click $((wl_title_x + 30)) $((wl_title_y + wl_nav_today))
sleep 1
check_popup "after a menu"
# A click on the calendar beside an open menu closes the menu, as on X11.
wl_click "$wl_title_x" "$wl_title_y"
sleep 1
[ -n "$(x_shown | awk '$4 > 60 && $5 > 60')" ] || e2e_fail "the second click on the title opened no menu"
wl_click 212 330
sleep 1
[ -z "$(x_shown | awk '$4 > 60 && $5 > 60')" ] || e2e_fail "a click on the calendar left its menu open"
check_popup "after a menu closed by a click on the calendar"

wl_check_place_dialog no-shots
wl_check_appearance_dialog

wl_check_ends_with KWin "$kwin_pid"

e2e_log "output scale 2"
rm -f "$E2E_WORK/pointer.in"
exec 7>&-
start_kwin 2
WAYLAND_DEBUG=1 wl_start_calendar
wl_wait 20 drawn || e2e_fail "no calendar at scale 2"
sleep 1
read -r _ x y w h _ _ < <(calendar_line)
[ "$x $y" = "200 100" ] || e2e_fail "at scale 2 the calendar is at $x,$y"
grep -q "set_buffer_scale(2)" "$E2E_WORK/hinatama.out" &&
  grep -q "create_buffer(.*, $((w * 2)), $((h * 2)), $((w * 8)), 0)" "$E2E_WORK/hinatama.out" ||
  e2e_fail "at scale 2 the calendar's buffer is not drawn at the output's pixels ($w x $h)"
e2e_log "all checks passed"
