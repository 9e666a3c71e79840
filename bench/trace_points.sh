#!/usr/bin/env bash
# Where a start's time goes: the calendar's trace build (with a settings
# file) and the one-line Qt window, alternated round by round as in
# first_text.sh, each mark timed from the start of the program. Prints the
# median of every mark over the rounds, the window's map and its first
# text (XDamage watcher), side by side.
# Usage: bash bench/trace_points.sh [rounds]   (default 21)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-21}"
root="$PWD"
. "$root/bench/lib.sh"
bench_make trace hinatama bench_empty_window bench_first_text
build=$bench_build

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
bench_start_x "$work" -dpi 96
hsetroot -solid '#204060' >/dev/null 2>&1
mkdir -m 700 "$work/runtime" "$work/cal"
export XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="disabled:"
cp "$build/src/app/hinatama" "$work/cal/hinatama"
printf '[calendar]\r\ncountry=Japan\r\nleft=1500\r\ntop=80\r\nfontname=IPAPGothic\r\nfontsize=11\r\nfontcolor=16777215\r\n[data]\r\ndir=%s/\r\n' "$work" |
  iconv -f UTF-8 -t CP932 >"$work/cal/ひなたま.ini.keep"
watch_bin="$build/bench/bench_first_text"

# One start: "NAME MS" for each mark, then "map MS" and "text MS".
run() {  # line|cal
  bench_font_config "$work/fc-$1"
  local out
  if [ "$1" = cal ]; then
    cp "$work/cal/ひなたま.ini.keep" "$work/cal/ひなたま.ini"
    out=$(FIRST_TEXT_VERBOSE=1 "$watch_bin" 255 255 255 20 60 0 "$work/cal/hinatama" 2>&1)
  else
    out=$(FIRST_TEXT_VERBOSE=1 "$watch_bin" 255 255 255 20 60 0 "$build/bench/bench_empty_window" text 2>&1)
  fi
  awk '$1 == "start" {s = $2}
       $1 == "trace" && !seen[$2]++ {printf "%s %.2f\n", $2, $NF - s}
       $1 == "first-paint" {printf "first-paint %.2f\n", $2 - s}
       $1 == "map" {printf "map %s\ntext %s\n", $2, $4}' <<<"$out"
}

for name in line cal; do run "$name" >/dev/null; done  # caches and page cache
for _ in $(seq "$rounds"); do
  for name in line cal; do run "$name" | sed "s/^/$name /"; done
done >"$work/marks"

# The marks in the order of their medians, each program's column.
awk '{print $1, $2}' "$work/marks" | sort -u | while read -r name mark; do
  med=$(awk -v n="$name" -v m="$mark" '$1 == n && $2 == m {print $3}' "$work/marks" | bench_median)
  echo "$med $name $mark"
done | sort -g >"$work/medians"
echo "Machine: $(nproc) CPUs, $rounds alternated rounds, load average $(cut -d' ' -f1 /proc/loadavg); ms from the start, medians"
echo
echo "| mark | one-line window | hinatama |"
echo "|---|---|---|"
awk '{print $3}' "$work/medians" | awk '!seen[$0]++' | while read -r mark; do
  line=$(awk -v m="$mark" '$2 == "line" && $3 == m {print $1}' "$work/medians")
  cal=$(awk -v m="$mark" '$2 == "cal" && $3 == m {print $1}' "$work/medians")
  echo "| $mark | ${line:-–} | ${cal:-–} |"
done
