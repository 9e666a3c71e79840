#!/usr/bin/env bash
# The real program left on the desktop. A new wallpaper reaches the window
# within a second without waiting for a timed capture, and the month the
# user moved to stays shown. With interval 1 and a clock sixty times fast
# the window renews its backdrop every second for a quarter of a program
# hour, passes midnight into 29 February, and its resident memory does not
# grow from one capture to the next. A change of screens needs RandR's
# xrandr; without it that part is skipped.
# Usage: soak_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

# Cells 450 x 300 twips, side panels at 0.7, today in pure green (nothing
# else is green).
left=200 top=100 W=450 H=300 side=0.7 week=0.8 month=1.2
green="0 255 0"
ini="$E2E_WORK/ひなたま.ini"
mkdir -m 700 "$E2E_WORK/runtime"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
cp "$bin" "$E2E_WORK/hinatama"
write_settings() {  # INTERVAL
  e2e_write_ini "$ini" \
    "[calendar]" "country=Japan" "left=$left" "top=$top" "now_width=$W" "now_height=$H" \
    "fontname=IPAPGothic" "fontsize=12" "fontitalic=0" "fontbold=0" \
    "fontcolor=16777215" "suncolor=255" "satcolor=16744448" "weekcolor=12632256" "todaycolor=65280" \
    "before_font=$side" "after_font=$side" "week_font=$week" "month_font=$month" \
    "interval=$1" "holiday_view=-1" "before_view=-1" "after_view=-1" \
    "[data]" "dir=$E2E_WORK/" "[load]" "app=zettamo"
}

e2e_layout "$W" "$H" "$side" "$week" "$month"
px() { e2e_px "$1"; }
# A cell of the now panel as "X Y W H" in window pixels; cell = first
# weekday - 1 + day.
now_cell() { local c=$((($1 - 1) % 7)) w=$((($1 - 1) / 7)); echo "$(px $((50 + c * W))) $(px $((rows + w * H))) $(px $W) $(px $H)"; }

e2e_start_x 1024 768
hsetroot -add '#203050' -add '#406090' -gradient 30 >/dev/null

start_calendar() {  # CLOCK
  E2E_CLOCK="$1" e2e_start "$E2E_WORK/hinatama" >>"$E2E_WORK/hinatama.out" 2>&1
  cal=$E2E_LAST_PID
  e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window named ﾋﾅﾀﾏ appeared"
  read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
}
stop_calendar() {
  kill "$cal" 2>/dev/null || true
  wait "$cal" 2>/dev/null || true
}
count_in() {  # FILE "X Y W H" (window pixels) R G B
  local x y w h
  read -r x y w h <<<"$2"
  e2e_count "$1" $((wx + x)) $((wy + y)) "$w" "$h" "$3" "$4" "$5" 60
}
green_in() {  # FILE "X Y W H": takes a screenshot, true when the area holds the today colour
  e2e_screenshot "$1"
  [ "$(count_in "$1" "$2" $green)" -gt 0 ]
}
# True when the window's left margin (3 pixels wide, no text there) shows
# the solid colour R G B throughout.
margin_is() {  # FILE R G B
  e2e_screenshot "$1"
  [ "$(e2e_count "$1" "$wx" "$wy" 3 "$wh" "$2" "$3" "$4" 0)" -eq $((3 * wh)) ]
}
now_ms() { date +%s%3N; }

e2e_log "a new wallpaper, with no timed capture to wait for"
write_settings 0
start_calendar "2024-02-13 12:00:00"
before_panel="0 0 $ww $(px $((50 + Tb + 6 * Hb)))"
now_panel="0 $(px $rows) $ww $(px $((6 * H)))"
# February 2024 begins on a Thursday: the 13th is cell 4 + 13.
e2e_wait 10 green_in "$E2E_WORK/1-started.png" "$(now_cell 17)" || e2e_fail "13 February shows no today colour"
# 来月 from the navigation menu on the now title: the 13th moves to the
# before panel.
tx=$((wx + $(px 80))) ty=$((wy + $(px $((y + Tn / 2)))))
xdotool mousemove "$tx" "$ty" click 1
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no navigation menu opened"
sleep 0.3
xdotool key Down Down Down Return  # 今日, 先月, 来月
e2e_wait 10 green_in "$E2E_WORK/2-march.png" "$before_panel" || e2e_fail "来月 did not move to March"
xdotool mousemove 900 700
sleep 0.3
set_at=$(now_ms)
hsetroot -solid '#604020' >/dev/null
seen=""
# The new picture comes at once (interval 0 would never bring it); the limit
# only ends a run that went wrong, and the time taken is logged, not judged.
while [ $(($(now_ms) - set_at)) -le 10000 ]; do
  if margin_is "$E2E_WORK/3-new-wallpaper.png" 96 64 32; then
    seen=$(($(now_ms) - set_at))
    break
  fi
done
[ -n "$seen" ] || e2e_fail "the window did not take the new wallpaper"
e2e_log "new wallpaper in the window after at most $seen ms"
e2e_wait 5 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the window did not come back after the new backdrop"
green_in "$E2E_WORK/4-kept.png" "$before_panel" || e2e_fail "the new backdrop took the panels back from March"
[ "$(count_in "$E2E_WORK/4-kept.png" "$now_panel" $green)" -eq 0 ] || e2e_fail "the now panel shows today again"
# A second setter run in quick succession: the last picture wins.
hsetroot -solid '#205020' >/dev/null
hsetroot -solid '#602060' >/dev/null
e2e_wait 10 margin_is "$E2E_WORK/5-last-wallpaper.png" 96 32 96 || e2e_fail "the last of two wallpapers is not in the window"
stop_calendar

e2e_log "interval 1, the clock sixty times fast: a capture every second"
write_settings 1
hsetroot -add '#203050' -add '#406090' -gradient 30 >/dev/null
# With the wallpaper's pixmap named on the root window the backdrop is
# read in place and the window never leaves the screen; without it every
# capture is a screen grab that unmaps and maps the window, which is what
# this run counts.
xprop -root -remove _XROOTPMAP_ID
xprop -root -remove ESETROOT_PMAP_ID
start_calendar "2024-02-28 23:56:00 x60"
# Every capture takes the window off the screen and back: its map events
# count them.
id=$(xwininfo -name "ﾋﾅﾀﾏ" | awk '/Window id:/ {print $4}')
xev -id "$id" -event structure >"$E2E_WORK/xev.log" 2>&1 &
E2E_PIDS+=("$!")
sleep 0.2
maps() { grep -c '^MapNotify' "$E2E_WORK/xev.log" || true; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$cal/status"; }
want=16
samples=()
seen_maps=$(maps)
deadline=$(($(now_ms) + 40000))
while [ "${#samples[@]}" -lt "$want" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  kill -0 "$cal" 2>/dev/null || e2e_fail "the program ended during the long run"
  m=$(maps)
  if [ "$m" -gt "$seen_maps" ]; then
    seen_maps=$m
    sleep 0.15  # the repaint after the capture
    samples+=("$(rss_kb)")
  fi
  sleep 0.05
done
[ "${#samples[@]}" -ge "$want" ] || e2e_fail "only ${#samples[@]} captures in 40 seconds"
e2e_log "VmRSS after each capture (kB): ${samples[*]}"
# Midnight has passed: 29 February (cell 4 + 29) holds today.
e2e_wait 10 green_in "$E2E_WORK/6-leap-day.png" "$(now_cell 33)" || e2e_fail "29 February shows no today colour"
[ "$(count_in "$E2E_WORK/6-leap-day.png" "$(now_cell 32)" $green)" -eq 0 ] || e2e_fail "28 February is still today"

# The rule: the first four captures warm caches up (fonts, image
# buffers) and are left out; of the rest, the median of the later half may
# exceed the median of the earlier half by at most 768 kB. The allocator
# may grow its heap once or twice by about a backdrop (340 kB here), which
# passes; a backdrop kept per capture, or any leak above about 128 kB a
# capture (six captures lie between the medians), fails. Small leaks are
# the model soak test's to find.
if ldd "$bin" 2>/dev/null | grep -q 'libasan' || nm "$bin" 2>/dev/null | grep -q ' __asan_init'; then
  e2e_log "sanitizer build: freed memory sits in quarantine, so resident memory is only logged"
else
  growth=$(printf '%s\n' "${samples[@]:4}" | awk '
    function median(from, to,   i, j, t, n, a) {
      n = 0
      for (i = from; i <= to; i++) a[++n] = s[i]
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {t = a[j]; a[j] = a[j - 1]; a[j - 1] = t}
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    {s[NR] = $1}
    END {half = int(NR / 2); print median(NR - half + 1, NR) - median(1, half)}')
  e2e_log "resident growth between the halves of the last $((${#samples[@]} - 4)) captures: $growth kB"
  awk -v g="$growth" 'BEGIN {exit !(g <= 768)}' || e2e_fail "resident memory grew by $growth kB from capture to capture"
fi
stop_calendar

e2e_log "screens change"
if ! command -v xrandr >/dev/null 2>&1 || ! xrandr --query >/dev/null 2>&1; then
  e2e_log "skipped: no xrandr, or the server lacks RandR"
else
  # The window stored beyond a smaller desktop comes onto it.
  left=900
  write_settings 0
  start_calendar "2024-02-13 12:00:00"
  if xrandr --fb 800x600 >/dev/null 2>&1; then
    inside() {
      read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
      [ -n "${wx:-}" ] && [ "$wx" -ge 0 ] && [ $((wx + ww)) -le 800 ] && [ $((wy + wh)) -le 600 ]
    }
    e2e_wait 5 inside || e2e_fail "the window stayed off the smaller screen"
  else
    e2e_log "skipped: the server cannot resize its screen"
  fi
  stop_calendar
fi

e2e_log "all checks passed; screenshots in $E2E_WORK"
