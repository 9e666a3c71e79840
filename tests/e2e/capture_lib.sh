# What a capture takes in and what the pointer brings back, as a user sees
# them: 壁紙取込 chosen while an xterm lies over part of the calendar leaves
# neither the xterm nor the options menu in the backdrop, nor does the
# timed capture leave the xterm; the holiday popup
# comes back when the pointer leaves the window straight from a holiday's
# cell and returns to it; a file manager's desktop window is waited for.
# Sourced by desktop_wm_lib.sh, after desktop_lib.sh; the checks want the
# window's place in wx wy ww wh and its start's screenshot in started.png
# (desk_expect_bare started).
. "$(dirname "${BASH_SOURCE[0]}")/pointer_lib.sh"

# 壁紙取込 with a magenta xterm over the calendar; once the xterm is closed
# the whole window is what it was at the start, with no other capture in
# between: nothing of the xterm, nor of the menu the item was chosen from.
cap_check_capture_covered() {
  desk_cover
  e2e_wait 5 desk_cover_on_top || e2e_fail "the calendar lies over a new xterm"
  desk_capture_now
  e2e_wait 5 desk_cover_on_top || e2e_fail "after 壁紙取込 the calendar lies over the xterm"
  desk_uncover
  cap_same() {
    e2e_screenshot "$E2E_WORK/capture-covered.png"
    e2e_same "$E2E_WORK/started.png" "$E2E_WORK/capture-covered.png" "$wx" "$wy" "$ww" "$wh"
  }
  e2e_wait 5 cap_same ||
    e2e_fail "after 壁紙取込 under an xterm, the closed xterm or the menu stays in the calendar (capture-covered.png against started.png)"
}

# A magenta xterm over the lower right of the calendar, as desk_cover
# puts it where no window manager runs; cap_uncover closes it.
cap_cover() {
  e2e_start xterm -bg magenta -fg magenta -T cover -geometry 40x12+$((wx + 60))+$((wy + wh / 2))
  cap_cover_pid=$E2E_LAST_PID
  e2e_wait 10 e2e_window_shown cover || e2e_fail "the xterm did not appear"
  sleep 0.5
}
cap_uncover() {
  kill "$cap_cover_pid"
  wait "$cap_cover_pid" 2>/dev/null || true
}

# The timed capture with an xterm over the calendar: interval 1, the
# program's clock twenty times as fast (a capture every three seconds). The
# month is moved on first, so that the capture shows (it brings the panels
# back to today's month); once the xterm is closed the whole window is what
# it was at the start. The settings' interval is put back afterwards.
cap_check_timed_capture() {
  cp "$desk_ini" "$E2E_WORK/interval-0.ini"
  iconv -f CP932 -t UTF-8 "$E2E_WORK/interval-0.ini" | sed 's/^interval=0/interval=1/' | iconv -f UTF-8 -t CP932 >"$desk_ini"
  E2E_CLOCK="1998-03-13 12:00:00 x20" e2e_start "$E2E_WORK/hinatama" >>"$E2E_WORK/hinatama.out" 2>&1
  desk_pid=$E2E_LAST_PID
  e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared"
  desk_id=$(xwininfo -name "ﾋﾅﾀﾏ" | awk '/Window id:/ {print $4}')
  read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
  e2e_wait 5 desk_has_text || e2e_fail "with a capture every minute the calendar shows no text"
  desk_expect_bare timed-started "with a capture every minute the bare parts are not the desktop"
  cap_cover
  # A right click on 5 April, in the after panel's Sunday column, left of
  # the xterm: one month on.
  xdotool mousemove $((wx + $(desk_px $((50 + Wb / 2))))) $((wy + $(desk_px $((y2 + 2 * Ta + Ha * 3 / 2)))))
  cap_title_is_march() {
    e2e_screenshot "$E2E_WORK/timed.png"
    e2e_same "$E2E_WORK/timed-started.png" "$E2E_WORK/timed.png" "$wx" $((wy + $(desk_px "$y"))) $(desk_px $((3 * desk_W))) \
      $(desk_px "$Tn")
  }
  # A capture due just after the click brings March back before a
  # screenshot can see April: the click is tried again.
  local moved=no try
  for try in 1 2 3; do
    xdotool click 3
    if e2e_wait 3 eval '! cap_title_is_march'; then moved=yes; break; fi
  done
  [ "$moved" = yes ] || e2e_fail "a right click on the after panel did not move the month"
  e2e_wait 10 cap_title_is_march || e2e_fail "no timed capture brought today's month back"
  cap_uncover
  cap_same_as_start() {
    e2e_screenshot "$E2E_WORK/timed-uncovered.png"
    e2e_same "$E2E_WORK/timed-started.png" "$E2E_WORK/timed-uncovered.png" "$wx" "$wy" "$ww" "$wh"
  }
  e2e_wait 5 cap_same_as_start ||
    e2e_fail "after a timed capture under an xterm, the closed xterm stays in the calendar (timed-uncovered.png)"
  desk_stop
  cp "$E2E_WORK/interval-0.ini" "$desk_ini"
}

# The popup of 21 March 1998 (a Saturday, in the column at the window's
# right edge) beside its cell; the pointer straight out of the window and
# straight back to the same place: the popup is there again.
cap_check_popup_back() {
  ptr_rest_on_holiday popup
  xdotool mousemove $((wx + ww + 80)) "$ptr_cy"
  sleep 0.5
  xdotool mousemove "$ptr_cx" "$ptr_cy"
  e2e_wait 5 ptr_popup_beside || e2e_fail "back on the holiday's cell from outside the window, no popup"
  e2e_screenshot "$E2E_WORK/popup-back.png"
  xdotool mousemove $((wx + 1)) $((wy + 1))
}

# The managed windows of type desktop (a file manager's), one id a line.
cap_desktop_windows() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | tr -c '0-9a-fx\n' ' ' | tr ' ' '\n' | grep '^0x'); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DESKTOP && echo "$id"
  done
}

# True when a mapped window of type desktop covers the whole screen.
cap_desktop_window_up() {
  local id
  for id in $(cap_desktop_windows); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    [ "$(cap_geometry_of "$id" | cut -d' ' -f3,4)" = "$(xdpyinfo | awk '/dimensions:/ {print $2}' | tr x ' ')" ] &&
      return 0
  done
  return 1
}

# The geometry of a window by its id, as e2e_window_geometry gives it.
cap_geometry_of() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

# Waits for a file manager's desktop window and for its picture to settle
# (two screenshots half a second apart agree), then keeps that screenshot
# as the desktop the calendar's bare parts must show (wallpaper.png).
# Usage: cap_wait_desktop SECONDS NAME
cap_wait_desktop() {
  e2e_wait "$1" cap_desktop_window_up || e2e_fail "$2 put up no desktop window"
  local _
  e2e_screenshot "$E2E_WORK/wallpaper.png"
  for _ in $(seq $(($1 * 2))); do
    sleep 0.5
    e2e_screenshot "$E2E_WORK/desktop-next.png"
    if e2e_same "$E2E_WORK/wallpaper.png" "$E2E_WORK/desktop-next.png" 0 0 \
      $(xdpyinfo | awk '/dimensions:/ {print $2}' | tr x ' '); then
      return 0
    fi
    mv "$E2E_WORK/desktop-next.png" "$E2E_WORK/wallpaper.png"
  done
  e2e_fail "$2's desktop did not settle"
}
