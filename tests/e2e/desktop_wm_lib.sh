# The calendar under one window manager: the setting up and the checks a
# user would make on any of them, so that each desktop_<manager>_e2e.sh says
# only how its manager is started and what it supports. Sourced alone, with
# the script's arguments; it makes the scratch folder anew and brings lib.sh
# and desktop_lib.sh along. The script goes on with desk_wm_begin.
# Usage: . desktop_wm_lib.sh PATH_OF_HINATAMA SCRATCH_DIR

bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/desktop_lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/pointer_lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/capture_lib.sh"

# The screen's size: DESK_SIZE="WIDTH HEIGHT" (a desktop's own run may ask
# for the sizes its users have), else 1024 x 768.
read -r desk_width desk_height <<<"${DESK_SIZE:-1024 768}"

# Process groups started here (a session bus and all it starts), ended
# with the script.
desk_groups=()

desk_wm_cleanup() {
  local group _
  for group in "${desk_groups[@]}"; do kill -- "-$group" 2>/dev/null || true; done
  # A window manager that takes its time to let go of its windows (its
  # server ending under it) is not waited for long.
  for group in "${desk_groups[@]}"; do
    for _ in $(seq 40); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.05; done
    kill -KILL -- "-$group" 2>/dev/null || true
  done
  e2e_cleanup
}

# The exit trap, the programs the run needs (or the skip status), the
# settings, and an X server of DESK_SIZE showing the wallpaper.
# Usage: desk_wm_begin PROGRAM...
desk_wm_begin() {
  trap desk_wm_cleanup EXIT
  desk_need "$@"
  desk_prepare
  e2e_start_x "$desk_width" "$desk_height"
  desk_wallpaper
}

# A fresh server of DESK_SIZE in place of the last one, the window
# manager and all else on it ended.
desk_wm_new_x() {
  desk_wm_cleanup
  desk_groups=()
  desk_new_x "$desk_width" "$desk_height"
}

# A desktop that asks fonts for another dots per inch (Xft.dpi) gets the
# calendar's twips at that: the checks count in them too.
desk_follow_dpi() {
  local dpi
  dpi=$(xrdb -query 2>/dev/null | awk '$1 == "Xft.dpi:" {print $2}')
  [ -n "$dpi" ] || return 0
  desk_tpp=$(awk -v d="$dpi" 'BEGIN {print 1440 / d}')
  e2e_log "Xft.dpi $dpi: $desk_tpp twips a pixel"
}

# Runs a window manager in a process group of its own, with a private home
# and, where it wants one, a session bus of its own. Usage:
# desk_wm_start [--bus] PROGRAM [ARGS...]
desk_wm_start() {
  local bus=()
  if [ "$1" = --bus ]; then
    bus=(dbus-run-session --)
    shift
  fi
  mkdir -p "$E2E_WORK/home"
  HOME="$E2E_WORK/home" NO_AT_BRIDGE=1 setsid "${bus[@]}" "$@" >>"$E2E_WORK/wm.out" 2>&1 &
  desk_wm_pid=$!
  desk_groups+=("$desk_wm_pid")
}

# Waits for the window manager to answer CHECK (by default wmctrl -m: it
# has set up its part of the EWMH); fails with "NAME did not come up".
# Usage: desk_wm_up SECONDS NAME [CHECK...]
desk_wm_up() {
  local seconds=$1 name=$2
  shift 2
  [ $# -gt 0 ] || set -- wmctrl -m
  e2e_wait "$seconds" "$@" >/dev/null 2>&1 || e2e_fail "$name did not come up"
}

# The desktop as the calendar's bare parts must show it (wallpaper.png),
# taken SECONDS after the manager came up, once it has drawn its bars and
# any background of its own; with "refresh", after an exposure of the whole
# screen, which paints over what the manager left on the root.
# Usage: desk_wm_shot SECONDS [refresh]
desk_wm_shot() {
  sleep "$1"
  if [ "${2:-}" = refresh ]; then
    xrefresh
    sleep 0.5
  fi
  e2e_screenshot "$E2E_WORK/wallpaper.png"
}

# The id of the top-level window at a point, as xdotool says (decimal).
desk_window_under() { xdotool mousemove "$1" "$2" getmouselocation --shell | awk -F= '$1 == "WINDOW" {print $2}'; }

# The mapped children of the root, one id a line.
desk_mapped_children() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

# True when a mapped top-level window not in the list (a file) has its
# top-left corner within a few pixels of X Y, or with "over" as fourth
# argument, when it lies over X Y or within a few pixels of it (GTK opens a
# menu a pixel off the click). Usage: desk_new_near LIST X Y [over]
desk_new_near() {
  local id x y w h
  for id in $(desk_mapped_children); do
    grep -qx "$id" "$1" && continue
    read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
      /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
    [ -n "$h" ] || continue
    if [ "${4:-}" = over ]; then
      if [ "$2" -ge $((x - 6)) ] && [ "$2" -lt $((x + w + 6)) ] && [ "$3" -ge $((y - 6)) ] && [ "$3" -lt $((y + h + 6)) ]; then return 0; fi
    elif [ $((x - $2)) -ge -6 ] && [ $((x - $2)) -le 6 ] && [ $((y - $3)) -ge -6 ] && [ $((y - $3)) -le 6 ]; then
      return 0
    fi
  done
  return 1
}

# No frame round the calendar (or one no larger than the window: no
# border or title), and no task-bar or pager entry: not in the manager's
# list of clients, or there with the states that keep it out of them.
desk_check_unframed() {
  local root parent
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  parent=$(xwininfo -id "$desk_id" -tree | awk '/Parent window id:/ {print $4}')
  if [ "$(($parent))" != "$(($root))" ]; then
    local outer
    outer=$(xwininfo -id "$parent" | awk '/Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
      /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
    [ "$outer" = "$wx $wy $ww $wh" ] || e2e_fail "the calendar is inside a frame $outer larger than it ($wx $wy $ww $wh)"
  fi
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | tr -c '0-9a-fx\n' ' ' | tr ' ' '\n' | grep '^0x'); do
    [ "$((id))" = "$((desk_id))" ] || continue
    xprop -id "$desk_id" _NET_WM_STATE | grep _NET_WM_STATE_SKIP_TASKBAR | grep -q _NET_WM_STATE_SKIP_PAGER ||
      e2e_fail "the calendar has a task-bar or pager entry"
  done
}

# A magenta xterm over the lower right of the calendar; DESK_FLOAT, when
# set, is run to make it a floating window (tiling managers). Sets
# cover_pid and cx cy cw ch (the part of the xterm over the calendar).
desk_cover() {
  e2e_start xterm -bg magenta -fg magenta -T cover -geometry 40x12+$((wx + 60))+$((wy + wh / 2))
  cover_pid=$E2E_LAST_PID
  e2e_wait 10 e2e_window_shown cover || e2e_fail "the xterm did not appear"
  if [ -n "${DESK_FLOAT:-}" ]; then
    eval "$DESK_FLOAT"
    sleep 0.5
  fi
  sleep 0.5
  local ox oy ow oh
  read -r ox oy ow oh < <(e2e_window_geometry cover)
  cx=$ox cy=$oy cw=$((wx + ww - ox)) ch=$((wy + wh - oy))
  [ "$cw" -gt "$ow" ] && cw=$ow
  [ "$ch" -gt "$oh" ] && ch=$oh
  [ "$cw" -gt 30 ] && [ "$ch" -gt 30 ] || e2e_fail "the xterm at $ox,$oy does not lie over the calendar"
}

# The xterm of desk_cover closed.
desk_uncover() {
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null || true
}

# True when the xterm's part over the calendar is all magenta.
desk_cover_on_top() {
  e2e_screenshot "$E2E_WORK/covered.png"
  [ "$(e2e_count "$E2E_WORK/covered.png" $((cx + 10)) $((cy + 10)) $((cw - 20)) $((ch - 20)) 255 0 255 0)" -eq \
    $(((cw - 20) * (ch - 20))) ]
}

# The calendar stays below the xterm whatever is clicked or activated: a
# click on the xterm's title (or its top edge where it has none), the
# calendar asked to the front as a task bar would, a click on the calendar
# itself, 壁紙取込.
desk_check_below() {
  desk_cover
  e2e_wait 5 desk_cover_on_top || e2e_fail "the calendar lies over a new xterm"
  local ox oy ow oh
  read -r ox oy ow oh < <(e2e_window_geometry cover)
  xdotool mousemove $((ox + 40)) $((oy - 6)) click 1
  sleep 0.7
  e2e_wait 5 desk_cover_on_top || e2e_fail "after a click on the xterm's title the calendar lies over it"
  xdotool windowactivate "$desk_id" 2>/dev/null || true
  sleep 0.7
  e2e_wait 5 desk_cover_on_top || e2e_fail "after the calendar was activated it lies over the xterm"
  xdotool windowraise "$desk_id" 2>/dev/null || true
  sleep 0.7
  e2e_wait 5 desk_cover_on_top || e2e_fail "after the calendar was raised it lies over the xterm"
  desk_capture_now
  e2e_wait 5 desk_cover_on_top || e2e_fail "after 壁紙取込 the calendar lies over the xterm"
  desk_uncover
  # A screen grab took the xterm along; the next capture leaves it out.
  sleep 0.5
  desk_capture_now
}

# The calendar on another workspace: switched with SWITCH, back with BACK;
# an empty SWITCH skips the check (its reason said by the caller).
# Usage: desk_check_workspace SWITCH BACK
desk_check_workspace() {
  [ -n "$1" ] || return 0
  eval "$1"
  sleep 1
  [ "$(xwininfo -id "$desk_id" | awk '/Map State:/ {print $NF}')" = IsViewable ] ||
    e2e_fail "on another workspace the calendar is not on the screen"
  e2e_wait 5 desk_has_text || e2e_fail "on another workspace the calendar shows no text"
  eval "$2"
  sleep 0.5
}

# The calendar's window, found anew (a manager or compositor coming or
# going may have made it anew), at its stored place; WHAT begins the
# failure. Usage: desk_check_place WHAT
desk_check_place() {
  read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
  [ "$wx $wy" = "$desk_left $desk_top" ] || e2e_fail "$1 the window is at $wx,$wy"
  desk_id=$(xwininfo -name "ﾋﾅﾀﾏ" | awk '/Window id:/ {print $4}')
}

# The calendar, with its text, on the second workspace; then back on the
# first. WHAT begins the failure. Usage: desk_check_second_workspace WHAT
desk_check_second_workspace() {
  wmctrl -s 1 && sleep 0.5
  e2e_wait 5 desk_has_text || e2e_fail "$1 the calendar is not on the second workspace"
  wmctrl -s 0
}

# "Show desktop" on: the calendar stays on the screen with its text. It is
# left running, "show desktop" off.
desk_check_show_desktop() {
  desk_start
  wmctrl -k on
  sleep 0.5
  e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "show desktop hid the calendar"
  e2e_wait 5 desk_has_text || e2e_fail "show desktop took the calendar's text away"
  wmctrl -k off
}

# A click where the calendar shows no text reaches the desktop: the
# pointer is on the root window there (or the desktop's own window), and
# with a BUTTON that opens the manager's root menu, that menu opens at the
# click. Usage: desk_check_bare_click [BUTTON]
desk_check_bare_click() {
  # The desktop: the root, or the window of type desktop (or its frame)
  # where one draws the wallpaper.
  local desktop=() id
  desktop+=("$(($(xwininfo -root | awk '/Window id:/ {print $4}')))")
  for id in $(xdotool search --name '^desktop$' 2>/dev/null) $(cap_desktop_windows); do
    desktop+=("$(($id))" "$(($(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4}')))")
  done
  # What covers the whole screen for the manager beneath every window
  # (mutter's guard window) is the desktop as the pointer finds it.
  for id in $(xdotool search --name '^mutter guard window$' 2>/dev/null); do desktop+=("$id"); done
  # Enlightenment draws the desktop on its compositor's canvas window, in
  # the window the root's _E_COMP_WINDOW names, and takes its clicks there.
  for id in $(xprop -root _E_COMP_WINDOW 2>/dev/null | awk '/CARDINAL/ {print $NF}'); do
    for id in $(xwininfo -id "$id" -children | awk '$1 ~ /^0x/ {print $1}'); do desktop+=("$(($id))"); done
  done
  on_desktop() { local d; for d in "${desktop[@]}"; do [ "$1" = "$d" ] && return 0; done; return 1; }
  local ex ey ew eh at
  read -r ex ey ew eh <<<"$(desk_empty_row)"
  at=$(desk_window_under $((wx + 1)) $((wy + wh / 2)))
  on_desktop "$at" || e2e_fail "the pointer on the bare margin is on window $at, not on the desktop (${desktop[*]})"
  at=$(desk_window_under $((ex + ew / 2)) $((ey + eh / 2)))
  on_desktop "$at" || e2e_fail "the pointer on the empty row is on window $at, not on the desktop"
  at=$(desk_window_under $((wx + $(desk_px 80))) $((wy + $(desk_px $((y + Tn / 2))))))
  ! on_desktop "$at" || e2e_fail "the pointer on the title went through to the desktop"
  [ -n "${1:-}" ] || return 0
  local ex ey ew eh px py
  read -r ex ey ew eh <<<"$(desk_empty_row)"
  px=$((ex + ew / 2)) py=$((ey + eh / 2))
  desk_mapped_children >"$E2E_WORK/before-click.txt"
  e2e_screenshot "$E2E_WORK/before-click.png"
  xdotool mousemove "$px" "$py" click "$1"
  # A window over the click; with DESK_MENU_DRAWN (a manager drawing its
  # menus on its compositor's canvas, making no window for them), most of
  # the screen just below and right of the click changed.
  root_menu() {
    desk_new_near "$E2E_WORK/before-click.txt" "$px" "$py" over && return 0
    [ -n "${DESK_MENU_DRAWN:-}" ] || return 1
    e2e_screenshot "$E2E_WORK/root-menu.png"
    local changed
    changed=$(compare -metric AE -crop 100x100+$((px + 8))+$((py + 8)) "$E2E_WORK/before-click.png" \
      "$E2E_WORK/root-menu.png" null: 2>&1 >/dev/null || true)
    [ "${changed%% *}" -gt 5000 ] 2>/dev/null
  }
  e2e_wait 5 root_menu || e2e_fail "a click with button $1 on the calendar's bare part opened no root menu at $px,$py"
  xdotool key Escape
  sleep 0.5
}

# A left click on the now panel's title opens the navigation menu at the
# click; Escape closes it.
desk_check_nav_menu() {
  local tx=$((wx + $(desk_px 80))) ty=$((wy + $(desk_px $((y + Tn / 2)))))
  desk_mapped_children >"$E2E_WORK/before-menu.txt"
  xdotool mousemove "$tx" "$ty" click 1
  nav_menu() { desk_new_near "$E2E_WORK/before-menu.txt" "$tx" "$ty"; }
  e2e_wait 5 nav_menu || e2e_fail "a click on the title opened no menu at $tx,$ty"
  xdotool key Escape
  sleep 0.5
}

# The whole round under a window manager. DEPTH as for desk_round;
# BUTTON the one that opens the manager's root menu ("" none); SWITCH and
# BACK change the workspace. Usage: desk_wm_round DEPTH BUTTON SWITCH BACK
desk_wm_round() {
  desk_start
  [ "$wx $wy" = "$desk_left $desk_top" ] || e2e_fail "window at $wx,$wy, stored $desk_left,$desk_top"
  # A see-through window the compositor shows black is made anew without
  # an alpha channel a moment after its first frame: found anew.
  local depth
  has_depth() {
    desk_id=$(xwininfo -name "ﾋﾅﾀﾏ" 2>/dev/null | awk '/Window id:/ {print $4}')
    depth=$(xwininfo -id "$desk_id" 2>/dev/null | awk '/Depth:/ {print $2}')
    [ "$depth" = "$1" ] && e2e_window_shown "ﾋﾅﾀﾏ"
  }
  e2e_wait 5 has_depth "$1" || e2e_fail "the window has depth $depth, not $1"
  e2e_wait 5 desk_has_text || e2e_fail "no text on the calendar"
  desk_expect_bare started "the bare parts of the window are not the desktop under them"
  desk_check_unframed
  desk_check_bare_click "$2"
  desk_check_nav_menu
  ptr_check_popup holiday
  cap_check_popup_back
  cap_check_capture_covered
  desk_check_below
  desk_check_workspace "$3" "$4"
  desk_expect_bare at-end "after the checks the bare parts are not the desktop under them"
  desk_stop
}
