# The calendar on one kind of desktop: a private X server with a window
# manager, a compositor, or neither; checks what a user sees there. Sourced
# by the desktop_*_e2e.sh scripts after lib.sh, with bin and E2E_WORK set.
#
# The window: cells 450 x 300 twips at 200,100, today 13 March 1998 (a
# Sunday first, 31 days: the now panel's last row, cells 36 to 42, is
# empty, so there the window shows only what lies under it).

desk_W=450 desk_H=300
desk_left=200 desk_top=100
desk_tpp=15  # twips per screen pixel: 1440 / the screen's dpi

# Twips to whole screen pixels, an exact half to even.
desk_px() { e2e_round "$(awk -v t="$1" -v f="$desk_tpp" 'BEGIN {print t / f}')"; }

# A fresh X server in place of the last one, everything on it ended.
# Usage: desk_new_x WIDTH HEIGHT [DPI]
desk_new_x() {
  e2e_cleanup
  E2E_PIDS=()
  E2E_XVFB_PID=""
  e2e_start_x "$1" "$2"
}

# Ends with the skip status when a program the run needs is missing.
desk_need() {
  local p
  for p in "$@"; do
    command -v "$p" >/dev/null 2>&1 || { echo "skipped: $p is not installed"; exit 77; }
  done
}

# Writes the settings and copies the program. Usage: desk_prepare
desk_prepare() {
  desk_ini="$E2E_WORK/ひなたま.ini"
  mkdir -p -m 700 "$E2E_WORK/runtime"
  export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
  cp "$bin" "$E2E_WORK/hinatama"
  e2e_write_ini "$desk_ini" \
    "[calendar]" "country=Japan" "left=$desk_left" "top=$desk_top" "now_width=$desk_W" "now_height=$desk_H" \
    "fontname=IPAPGothic" "fontsize=12" "fontitalic=0" "fontbold=0" \
    "fontcolor=16777215" "suncolor=255" "satcolor=16744448" "weekcolor=12632256" "todaycolor=65280" \
    "before_font=0.7" "after_font=0.7" "week_font=0.8" "month_font=1.2" \
    "interval=0" "holiday_view=-1" "before_view=-1" "after_view=-1" \
    "[data]" "dir=$E2E_WORK/" "[load]" "app=zettamo"
  e2e_layout "$desk_W" "$desk_H" 0.7 0.8 1.2
}

# A wallpaper that shows any shift: a gradient set as the root's pixmap.
desk_wallpaper() { hsetroot -add '#203050' -add '#406090' -gradient 30 >/dev/null; }

# Starts the calendar and waits for its window; sets desk_pid, desk_id and
# wx wy ww wh (its place on the screen). Usage: desk_start [ENV=VALUE...]
desk_start() {
  E2E_CLOCK="1998-03-13 12:00:00" e2e_start env "$@" "$E2E_WORK/hinatama" >>"$E2E_WORK/hinatama.out" 2>&1
  desk_pid=$E2E_LAST_PID
  e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared"
  desk_id=$(xwininfo -name "ﾋﾅﾀﾏ" | awk '/Window id:/ {print $4}')
  read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
  # The first frame and any new backdrop the window manager's placing
  # asked for.
  sleep 1.5
}

desk_stop() {
  kill "$desk_pid" 2>/dev/null || true
  wait "$desk_pid" 2>/dev/null || true
}

# The now panel's empty last row, as "X Y W H" on the screen.
desk_empty_row() {
  # A few pixels in from its edges: scaled screens round the cells' places.
  echo "$((wx + $(desk_px 50) + 4)) $((wy + $(desk_px $((rows + 5 * desk_H))) + 4)) $(($(desk_px $((7 * desk_W))) - 8)) $(($(desk_px "$desk_H") - 8))"
}

# True when the window's bare parts (left and bottom margins, the empty
# row) show the wallpaper pixel for pixel. Usage: desk_bare_is_wallpaper SHOT
desk_bare_is_wallpaper() {
  local x y w h
  e2e_same "$E2E_WORK/wallpaper.png" "$1" "$wx" "$wy" 3 "$wh" || return 1
  e2e_same "$E2E_WORK/wallpaper.png" "$1" "$wx" $((wy + wh - 3)) "$ww" 3 || return 1
  read -r x y w h <<<"$(desk_empty_row)"
  e2e_same "$E2E_WORK/wallpaper.png" "$1" "$x" "$y" "$w" "$h"
}

# Screenshots until the bare parts are the wallpaper. Usage: desk_expect_bare NAME WHY
desk_expect_bare() {
  local shot="$E2E_WORK/$1.png"
  shoot() { e2e_screenshot "$shot"; desk_bare_is_wallpaper "$shot"; }
  e2e_wait 5 shoot || e2e_fail "$2"
}

# True when the text is drawn: the today colour on 13 March.
desk_has_text() {
  e2e_screenshot "$E2E_WORK/text.png"
  [ "$(e2e_count "$E2E_WORK/text.png" "$wx" "$wy" "$ww" "$wh" 0 255 0 60)" -gt 0 ]
}

# No shadow: a ring of 12 pixels round the window is the wallpaper.
desk_check_no_ring() {
  local shot="$E2E_WORK/$1.png" r=12
  e2e_screenshot "$shot"
  e2e_same "$E2E_WORK/wallpaper.png" "$shot" $((wx - r)) $((wy - r)) $((ww + 2 * r)) "$r" &&
    e2e_same "$E2E_WORK/wallpaper.png" "$shot" $((wx - r)) $((wy + wh)) $((ww + 2 * r)) "$r" &&
    e2e_same "$E2E_WORK/wallpaper.png" "$shot" $((wx - r)) "$wy" "$r" "$wh" &&
    e2e_same "$E2E_WORK/wallpaper.png" "$shot" $((wx + ww)) "$wy" "$r" "$wh" ||
    e2e_fail "a ring round the window is not the wallpaper (a shadow?)"
}

# Where the window shows no text the pointer is on the desktop below (the
# root window takes it); on a title it is on the calendar.
desk_check_input_shape() {
  local root ex ey ew eh
  root=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))
  under() { xdotool mousemove "$1" "$2" getmouselocation --shell | awk -F= '$1 == "WINDOW" {print $2}'; }
  read -r ex ey ew eh <<<"$(desk_empty_row)"
  local at
  at=$(under $((wx + 1)) $((wy + wh / 2)))
  [ "$at" = "$root" ] || e2e_fail "the pointer on the bare margin is on window $at, not on the desktop $root ($(xwininfo -root -tree | grep -i -B2 "$(printf "0x%x" "$at")" | tr -s " " | head -3))"
  [ "$(under $((ex + ew / 2)) $((ey + eh / 2)))" = "$root" ] || e2e_fail "the pointer on the empty row is not on the desktop"
  [ "$(under $((wx + $(desk_px 80))) $((wy + $(desk_px $((y + Tn / 2))))))" != "$root" ] ||
    e2e_fail "the pointer on the title went through to the desktop"
}

# 壁紙取込 from the options menu at the now panel's title.
desk_capture_now() {
  local tx=$((wx + $(desk_px 80))) ty=$((wy + $(desk_px $((y + Tn / 2)))))
  xdotool mousemove "$tx" "$ty" click 3
  near() { e2e_window_at "$tx" "$ty" || { declare -F ptr_window_near >/dev/null && ptr_window_near "$tx" "$ty" 2; }; }
  e2e_wait 5 near || e2e_fail "no options menu at the title"
  sleep 0.3
  xdotool key Up Return  # the last item
  sleep 1
}

# A magenta xterm over the lower right of the window, then 壁紙取込: the
# xterm stays on top; once it is closed no trace of it is left.
# Usage: desk_check_xterm GRAB(0|1)
desk_check_xterm() {
  local grab=$1 xid ox oy ow oh
  e2e_start xterm -bg magenta -fg magenta -T cover -geometry 40x12+$((wx + 60))+$((wy + wh / 2))
  local xterm_pid=$E2E_LAST_PID
  e2e_wait 10 e2e_window_shown cover || e2e_fail "the xterm did not appear"
  sleep 0.5
  read -r ox oy ow oh < <(e2e_window_geometry cover)
  # The part of the xterm over the calendar.
  local cx=$ox cy=$oy cw=$((wx + ww - ox)) ch=$((wy + wh - oy))
  [ "$cw" -gt "$ow" ] && cw=$ow
  [ "$ch" -gt "$oh" ] && ch=$oh
  desk_capture_now
  local magenta
  magenta() {
    e2e_screenshot "$E2E_WORK/covered.png"
    [ "$(e2e_count "$E2E_WORK/covered.png" $((cx + 10)) $((cy + 10)) $((cw - 20)) $((ch - 20)) 255 0 255 0)" -eq \
      $(((cw - 20) * (ch - 20))) ]
  }
  e2e_wait 5 magenta || e2e_fail "the calendar came over the xterm after a capture"
  kill "$xterm_pid"
  wait "$xterm_pid" 2>/dev/null || true
  # A screen grab keeps the last backdrop where the xterm lay.
  if [ "$grab" = 1 ]; then
    desk_expect_bare after-xterm "a closed xterm left a ghost in the calendar's screen grab"
  else
    desk_expect_bare after-xterm "a closed xterm left a ghost in the calendar"
  fi
}

# The window put elsewhere (as a window manager or Alt+drag would): the
# new place shows the wallpaper of the new place; the stored place stays.
desk_check_move() {
  xdotool windowmove "$desk_id" $((wx + 70)) $((wy + 45))
  moved() {
    read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
    [ "${wx:-}" = $((desk_left + 70)) ] && [ "${wy:-}" = $((desk_top + 45)) ]
  }
  e2e_wait 5 moved || e2e_fail "the window did not move"
  desk_expect_bare moved "after a move the window does not show the wallpaper of its new place"
  [ "$(e2e_ini_get "$desk_ini" calendar left) $(e2e_ini_get "$desk_ini" calendar top)" = "$desk_left $desk_top" ] ||
    e2e_fail "a move rewrote the stored place"
}

# The whole round of checks on one running desktop; DEPTH is the window's
# colour depth: 32 where it is see-through, 24 where it draws a picture.
# Usage: desk_round GRAB DEPTH
desk_round() {
  desk_start
  [ "$wx $wy" = "$desk_left $desk_top" ] || e2e_fail "window at $wx,$wy, stored $desk_left,$desk_top"
  local depth
  depth=$(xwininfo -id "$desk_id" | awk '/Depth:/ {print $2}')
  [ "$depth" = "$2" ] || e2e_fail "the window has depth $depth, not $2"
  e2e_wait 5 desk_has_text || e2e_fail "no text on the calendar"
  desk_expect_bare started "the bare parts of the window are not the wallpaper"
  desk_check_no_ring ring
  desk_check_input_shape
  desk_check_xterm "$1"
  desk_check_move
  desk_stop
}

# Started with an xterm already over its place, the window is mapped below
# it: the stack as the server had it when it told of the map, before the
# program could move the window again. Usage: desk_check_mapped_below
# MAP_STACKING_HELPER
desk_check_mapped_below() {
  e2e_start xterm -bg magenta -fg magenta -T cover -geometry 40x12+$((desk_left + 60))+$((desk_top + 60))
  local xterm_pid=$E2E_LAST_PID
  e2e_wait 10 e2e_window_shown cover || e2e_fail "the xterm did not appear"
  "$1" "ﾋﾅﾀﾏ" 20 >"$E2E_WORK/stacking.out" &
  local watch=$!
  e2e_wait 10 grep -q ready "$E2E_WORK/stacking.out" || e2e_fail "the stacking watch did not start"
  E2E_CLOCK="1998-03-13 12:00:00" e2e_start "$E2E_WORK/hinatama" >>"$E2E_WORK/hinatama.out" 2>&1
  desk_pid=$E2E_LAST_PID
  wait "$watch" || e2e_fail "the calendar was not mapped"
  local above
  above=$(awk '/^above/ {print $2}' "$E2E_WORK/stacking.out")
  [ "${above:-0}" -ge 1 ] || e2e_fail "the calendar was mapped above the xterm: $(tail -1 "$E2E_WORK/stacking.out")"
  e2e_log "mapped below the xterm ($(tail -1 "$E2E_WORK/stacking.out"))"
  desk_stop
  kill "$xterm_pid"
  wait "$xterm_pid" 2>/dev/null || true
}

# The calendar started together with the window manager, and just before
# it, several times: it appears at its place. Usage:
# desk_with_manager RUNS WM...
desk_with_manager() {
  local runs=$1 i lead wm_pid
  shift
  for i in $(seq "$runs"); do
    lead=$([ $((i % 2)) = 0 ] && echo 0.05 || echo 0)
    E2E_CLOCK="1998-03-13 12:00:00" e2e_start "$E2E_WORK/hinatama" >>"$E2E_WORK/hinatama.out" 2>&1
    desk_pid=$E2E_LAST_PID
    sleep "$lead"
    e2e_start "$@" >>"$E2E_WORK/wm.out" 2>&1
    wm_pid=$E2E_LAST_PID
    managed() {
      local id
      id=$(xwininfo -name "ﾋﾅﾀﾏ" 2>/dev/null | awk '/Window id:/ {print $4}')
      [ -n "$id" ] && xwininfo -id "$id" | grep -q IsViewable &&
        [ "$(e2e_window_geometry "ﾋﾅﾀﾏ" | cut -d' ' -f1,2)" = "$desk_left $desk_top" ]
    }
    e2e_wait 15 managed || e2e_fail "run $i: started with the window manager, the calendar did not appear at its place"
    desk_stop
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  done
  e2e_log "appeared in each of $runs starts together with the window manager"
}
