#!/usr/bin/env bash
# Measures the backdrop on three kinds of desktop, each on its own
# 1920 x 1080 Xvfb without a window manager: see-through (xcompmgr runs),
# the wallpaper pixmap read in place (hsetroot), and the screen grab (a
# solid root colour, no pixmap). For each: the time from a new wallpaper
# to the new background painted (all of it, and our own work after the
# burst of changes has settled), the blink of 壁紙取込 (the window off the
# screen), and resident memory after the captures.
# Usage: bash bench/backdrop.sh [runs]   (prints a Markdown table)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10}"
root="$PWD"
. "$root/bench/lib.sh"
build="${BENCH_BUILD:-}"
if [ -z "$build" ]; then
  bench_make trace hinatama
  build=$bench_build
fi

work="$(mktemp -d)"
xvfb=""
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build/src/app/hinatama" "$work/hinatama"
printf '[calendar]\r\ncountry=Japan\r\nleft=1500\r\ntop=80\r\nnow_width=330\r\nnow_height=270\r\nfontname=IPAPGothic\r\nfontsize=11\r\nfontitalic=0\r\nfontbold=0\r\nfontcolor=16777215\r\nsuncolor=8421631\r\nsatcolor=16752768\r\nweekcolor=12632256\r\ntodaycolor=65535\r\nbefore_font=0.7\r\nafter_font=0.7\r\nweek_font=0.8\r\nmonth_font=1.2\r\ninterval=0\r\nholiday_view=-1\r\nbefore_view=-1\r\nafter_view=-1\r\n[data]\r\ndir=%s/\r\n' "$work" |
  iconv -f UTF-8 -t CP932 >"$work/ひなたま.ini"

now_ms() { date +%s.%N | awk '{printf "%.3f\n", $1 * 1000}'; }

new_x() {
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  bench_start_x "$work"
  xvfb=$bench_xvfb
}

compositor=""
start_compositor() {
  if [ -z "$compositor" ]; then
    xcompmgr >/dev/null 2>&1 &
    compositor=$!
  fi
}

# One desktop: NAME SETUP FOLLOWS, FOLLOWS 1 when a new wallpaper is
# followed there (a setter's pixmap would change the kind of desktop of
# the third). Prints one table row.
measure() {
  local name=$1 setup=$2 follows=$3 pid wid title tx ty
  new_x
  eval "$setup"
  sleep 0.5
  : >"$work/cal.out"
  "$work/hinatama" >"$work/cal.out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q 'trace first-paint' "$work/cal.out" && break; sleep 0.01; done
  sleep 0.5
  wid=$(xdotool search --name 'ﾋﾅﾀﾏ' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  title=$(awk '/trace now-title/ {print $3, $4; exit}' "$work/cal.out")
  tx=$((X + ${title% *})) ty=$((Y + ${title#* }))

  # A new wallpaper, runs times: hsetroot's start to the next paint.
  local totals=() own=() colours=('#204060' '#604020')
  for i in $(seq "$runs"); do
    [ "$follows" = 1 ] || break
    local lines t0
    lines=$(wc -l <"$work/cal.out")
    t0=$(now_ms)
    hsetroot -add "${colours[$((i % 2))]}" -add '#406090' -gradient 30 >/dev/null
    for _ in $(seq 200); do
      tail -n +"$((lines + 1))" "$work/cal.out" | grep -q 'trace nav-painted' && break
      sleep 0.01
    done
    totals+=("$(tail -n +"$((lines + 1))" "$work/cal.out" | awk -v t0="$t0" '/trace nav-painted/ {print $3 - t0; exit}')")
    own+=("$(tail -n +"$((lines + 1))" "$work/cal.out" |
      awk '/trace wallpaper-changed/ {w=$3} /trace nav-painted/ && w {print $3 - w; exit}')")
    sleep 0.3
  done
  # The setup's own wallpaper back, for the captures below.
  eval "$setup"
  sleep 0.5

  # 壁紙取込, runs times: the window's time off the screen.
  for _ in $(seq "$runs"); do
    xdotool mousemove "$tx" "$ty" click 3; sleep 0.4
    xdotool key Up Return; sleep 0.6
  done
  local gaps unmaps rss
  gaps=$(awk '/trace hide/ {h=$3} /trace show/ && h {print $3 - h; h=0}' "$work/cal.out" | bench_median)
  [ "$gaps" = "n/a" ] && gaps=0
  unmaps=$(grep -c 'trace hide' "$work/cal.out" || true)
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local total_m own_m
  total_m=$(printf '%s\n' "${totals[@]:-}" | awk NF | bench_median)
  own_m=$(printf '%s\n' "${own[@]:-}" | awk NF | bench_median)
  if [ "$follows" = 1 ]; then total_m="$total_m ms" own_m="$own_m ms"; else total_m="not followed" own_m="–"; fi
  echo "| $name | ${total_m} | ${own_m} | ${gaps} ms ($unmaps hides) | ${rss} kB |"
}

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')
echo "Machine: $cpu, $(nproc) CPUs, $(uname -sr), Xvfb 1920x1080x24, no window manager, $runs runs (median)"
echo
echo "| Desktop | new wallpaper to new background | of which our own work | blink of 壁紙取込 | resident memory after |"
echo "|---|---|---|---|---|"
measure "see-through (xcompmgr)" "hsetroot -add '#203050' -add '#406090' -gradient 30 >/dev/null; start_compositor" 1
kill "$compositor" 2>/dev/null || true
compositor=""
measure "wallpaper pixmap read in place" "hsetroot -add '#203050' -add '#406090' -gradient 30 >/dev/null" 1
measure "screen grab (no pixmap)" "xsetroot -solid '#306040'" 0
