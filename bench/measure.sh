#!/usr/bin/env bash
# Measures hinatama against an empty frameless Qt window (the toolkit's
# floor) on a 1920 x 1080 Xvfb screen: start-up to the first painted frame,
# the capture gap of "壁紙取込", the navigation work of "来月", peak
# resident memory, and CPU time and wake-ups while idle in each backdrop
# mode (IDLE_SECONDS each, 300 by default).
# Usage: bash bench/measure.sh [runs]   (prints a Markdown table)
#        IDLE_ONLY=1 [IDLE_MODES="grab wallpaper see-through"] bash bench/measure.sh
#        (the idle rows alone)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10}"
root="$PWD"
. "$root/bench/lib.sh"
bench_make trace hinatama bench_empty_window
build=$bench_build

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
bench_start_x "$work"
hsetroot -solid '#204060' >/dev/null 2>&1 || true

cp "$build/src/app/hinatama" "$work/hinatama"
ini="$work/ひなたま.ini"
write_ini() {
  printf '[calendar]\r\ncountry=Japan\r\nleft=1500\r\ntop=80\r\nnow_width=330\r\nnow_height=270\r\nfontname=IPAPGothic\r\nfontsize=11\r\nfontitalic=0\r\nfontbold=0\r\nfontcolor=16777215\r\nsuncolor=8421631\r\nsatcolor=16752768\r\nweekcolor=12632256\r\ntodaycolor=65535\r\nbefore_font=0.7\r\nafter_font=0.7\r\nweek_font=0.8\r\nmonth_font=1.2\r\ninterval=%s\r\nholiday_view=-1\r\nbefore_view=-1\r\nafter_view=-1\r\n[data]\r\ndir=%s/\r\n' "$1" "$work" | iconv -f UTF-8 -t CP932 > "$ini"
}

now_ms() { date +%s%3N; }
vmhwm_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }

# --- idle: interval 0, in each backdrop mode ---
# Wake-ups: the context switches of every thread (Qt's X reader and the
# font thread included), voluntary and not; CPU: user and system time.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
cpu_ticks() { cat /proc/"$1"/task/*/stat 2>/dev/null | awk '{n += $14 + $15} END {print n + 0}'; }
idle_seconds="${IDLE_SECONDS:-300}"
# One mode: a desktop set up for it, the calendar settled, then the count.
# Prints "wake-ups-per-minute cpu-ms-per-minute". Usage: idle_mode MODE
idle_mode() {
  local mode=$1 comp="" pid w0 w1 c0 c1
  case "$mode" in
    grab)  # no wallpaper pixmap named on the root: a screen grab
      xsetroot -solid '#204060'
      xprop -root -remove _XROOTPMAP_ID
      xprop -root -remove ESETROOT_PMAP_ID ;;
    wallpaper) hsetroot -solid '#204060' >/dev/null 2>&1 ;;
    see-through)
      hsetroot -solid '#204060' >/dev/null 2>&1
      xcompmgr >/dev/null 2>&1 &
      comp=$!
      sleep 1 ;;
  esac
  write_ini 0
  "$work/hinatama" > "$work/idle-$mode.out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q 'trace first-paint' "$work/idle-$mode.out" && break; sleep 0.01; done
  sleep 3
  w0=$(wakeups $pid); c0=$(cpu_ticks $pid)
  sleep "$idle_seconds"
  w1=$(wakeups $pid); c1=$(cpu_ticks $pid)
  kill $pid; wait $pid 2>/dev/null || true
  if [ -n "$comp" ]; then kill "$comp"; wait "$comp" 2>/dev/null || true; fi
  awk -v w=$((w1 - w0)) -v c=$((c1 - c0)) -v s="$idle_seconds" -v t="$(getconf CLK_TCK)" \
    'BEGIN {printf "%.1f %.0f\n", w * 60 / s, c * 1000 / t * 60 / s}'
}
idle_rows=""
for mode in ${IDLE_MODES:-grab wallpaper see-through}; do
  read -r w c < <(idle_mode "$mode")
  idle_rows+="| idle ${idle_seconds} s, interval 0, backdrop ${mode}: wake-ups per minute (all threads) | – | – | $w | ≤ 2 |"$'\n'
  idle_rows+="| idle ${idle_seconds} s, interval 0, backdrop ${mode}: CPU per minute | – | – | $c ms | ~0 |"$'\n'
done
[ -n "${IDLE_ONLY:-}" ] && { printf '%s' "$idle_rows"; exit 0; }

# --- start-up: exec to the first painted frame ---
empty_times=(); cal_times=(); empty_mem=(); cal_mem=(); text_times=(); text_mem=()
floor() {  # MODE: one run of the empty window, "ms kB"
  local t0 t1 pid
  t0=$(now_ms)
  "$build/bench/bench_empty_window" $1 > "$work/empty.out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q first-paint "$work/empty.out" && break; sleep 0.01; done
  t1=$(awk '/first-paint/ {print $2; exit}' "$work/empty.out")
  sleep 0.3
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}') $(vmhwm_kb $pid)"
  kill $pid; wait $pid 2>/dev/null || true
}
for _ in $(seq "$runs"); do
  read -r t m < <(floor "")
  empty_times+=("$t"); empty_mem+=("$m")
  read -r t m < <(floor text)
  text_times+=("$t"); text_mem+=("$m")

  write_ini 0
  t0=$(now_ms)
  "$work/hinatama" > "$work/cal.out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q 'trace first-paint' "$work/cal.out" && break; sleep 0.01; done
  t1=$(awk '/trace first-paint/ {print $3; exit}' "$work/cal.out")
  sleep 0.3; cal_mem+=("$(vmhwm_kb $pid)")
  kill $pid; wait $pid 2>/dev/null || true
  cal_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')")
done
empty_start=$(printf '%s\n' "${empty_times[@]}" | bench_median)
cal_start=$(printf '%s\n' "${cal_times[@]}" | bench_median)
empty_rss=$(printf '%s\n' "${empty_mem[@]}" | bench_median)
text_start=$(printf '%s\n' "${text_times[@]}" | bench_median)
text_rss=$(printf '%s\n' "${text_mem[@]}" | bench_median)
cal_rss=$(printf '%s\n' "${cal_mem[@]}" | bench_median)

# --- capture gap and navigation, driven through the menus ---
write_ini 0
"$work/hinatama" > "$work/cal.out" 2>&1 &
pid=$!
for _ in $(seq 300); do grep -q 'trace first-paint' "$work/cal.out" && break; sleep 0.01; done
sleep 0.5
wid=$(xdotool search --name 'ﾋﾅﾀﾏ' | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
tx=$((X + 10)); ty=$((Y + 8))   # inside the now title (no before panel row there? see below)
# The now title sits below the before panel: find it from the layout trace.
title=$(awk '/trace now-title/ {print $3, $4; exit}' "$work/cal.out")
if [ -n "$title" ]; then tx=$((X + ${title% *})); ty=$((Y + ${title#* })); fi
for _ in $(seq "$runs"); do
  xdotool mousemove "$tx" "$ty" click 3; sleep 0.4
  xdotool key Up Return; sleep 0.6
  xdotool mousemove "$tx" "$ty" click 1; sleep 0.4
  xdotool key Down Down Down Return; sleep 0.4
done
gaps=$(awk '/trace hide/ {h=$3} /trace show/ && h {print $3 - h; h=0}' "$work/cal.out" | bench_median)
grabs=$(awk '/trace capture-start/ {c=$3} /trace capture-end/ && c {print $3 - c; c=0}' "$work/cal.out" | bench_median)
navs=$(awk '/trace nav-start/ {n=$3} /trace nav-painted/ && n {print $3 - n; n=0}' "$work/cal.out" | bench_median)

kill $pid; wait $pid 2>/dev/null || true

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')
cat <<EOT
Machine: $cpu, $(nproc) CPUs, $(uname -sr), Xvfb 1920x1080x24, $runs runs (median)

| Measure | empty Qt window | empty window with one line of text | hinatama | target |
|---|---|---|---|---|
| start-up, exec to first painted frame | ${empty_start} ms | ${text_start} ms | ${cal_start} ms | ≤ 1.2 × empty |
| capture gap of 壁紙取込 (window off screen) | – | – | ${gaps} ms | < 100 ms |
| of which the capture itself | – | – | ${grabs} ms | a few ms |
| navigation 来月, our own work (fill, mark, paint) | – | – | ${navs} ms | < 5 ms |
| peak resident memory | ${empty_rss} kB | ${text_rss} kB | ${cal_rss} kB | ≤ empty + 2048 kB |
EOT
printf '%s' "$idle_rows"
