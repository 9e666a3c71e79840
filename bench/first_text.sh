#!/usr/bin/env bash
# First text on the screen: hinatama (with a settings file, and at a first
# start) against an empty frameless Qt window and a Qt window that draws one
# line of text in the same Japanese face, alternated round by round in one
# run on a 1920 x 1080 Xvfb screen. Each program has a fontconfig cache of
# its own and no session bus. The time runs from the start of the program
# to the mapping of its window and to the first frame on the screen that
# holds its text (for the empty window: its first frame).
# Two watchers time every start, in alternate runs: one that reads the
# screen only when the server reports the window drawn on (XDamage, the
# figures of the table), and one that reads it every millisecond from the
# map on (polling), as a watcher without XDamage does. Then the
# instruction counts (callgrind) of one start of each up to that frame.
# Usage: bash bench/first_text.sh [rounds] [program] [earlier program]
# (default 21 rounds and the hinatama of the benchmark build; an earlier
# build, when given, runs in the same rounds with a settings file; prints a
# Markdown table, then the round-by-round comparison with the one-line
# window as median and interquartile range). FIRST_TEXT_CPUS=LIST runs the
# whole benchmark (X server, watcher, programs) on those cores (taskset).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${FIRST_TEXT_CPUS:-}" ] && [ -z "${FIRST_TEXT_PINNED:-}" ]; then
  FIRST_TEXT_PINNED=1 exec taskset -c "$FIRST_TEXT_CPUS" bash "$0" "$@"
fi
rounds="${1:-21}"
root="$PWD"
. "$root/bench/lib.sh"
bench_make plain hinatama bench_empty_window bench_first_text
build=$bench_build
program="${2:-$build/src/app/hinatama}"
earlier="${3:-}"

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
bench_start_x "$work" -dpi 96
hsetroot -solid '#204060' >/dev/null 2>&1
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="disabled:"

# One fontconfig cache per program, filled by the warm-up run.
font_cache() { bench_font_config "$work/fc-$1"; }

mkdir "$work/cal" "$work/first" "$work/earlier"
cp "$program" "$work/cal/hinatama"
cp "$program" "$work/first/hinatama"
if [ -n "$earlier" ]; then cp "$earlier" "$work/earlier/hinatama"; fi
write_ini() {
  local dir=${1:-cal}
  printf '[calendar]\r\ncountry=Japan\r\nleft=1500\r\ntop=80\r\nnow_width=330\r\nnow_height=270\r\nfontname=IPAPGothic\r\nfontsize=11\r\nfontitalic=0\r\nfontbold=0\r\nfontcolor=16777215\r\nsuncolor=8421631\r\nsatcolor=16752768\r\nweekcolor=12632256\r\ntodaycolor=65535\r\nbefore_font=0.7\r\nafter_font=0.7\r\nweek_font=0.8\r\nmonth_font=1.2\r\ninterval=0\r\nholiday_view=-1\r\nbefore_view=-1\r\nafter_view=-1\r\n[data]\r\ndir=%s/\r\n' "$work" |
    iconv -f UTF-8 -t CP932 >"$work/$dir/ひなたま.ini"
}
watch_bin="$build/bench/bench_first_text"
empty_bin="$build/bench/bench_empty_window"
# The colour each program's text shows in and how many pixels of it make
# the text: the empty window's first frame is its black fill.
run() {  # NAME POLL_MS [launcher...]: one start, prints "MAP TEXT"
  local name=$1 poll=$2
  shift 2
  font_cache "$name"
  case $name in
    empty) "$watch_bin" 0 0 0 100 60 "$poll" "$@" "$empty_bin" ;;
    line) "$watch_bin" 255 255 255 20 60 "$poll" "$@" "$empty_bin" text ;;
    cal) write_ini; "$watch_bin" 255 255 255 20 60 "$poll" "$@" "$work/cal/hinatama" ;;
    earlier) write_ini earlier; "$watch_bin" 255 255 255 20 60 "$poll" "$@" "$work/earlier/hinatama" ;;
    first) rm -f "$work/first/ひなたま.ini"; "$watch_bin" 255 255 255 20 60 "$poll" "$@" "$work/first/hinatama" ;;
  esac | awk '{print $2, $4}'
}

names=(empty line cal first)
if [ -n "$earlier" ]; then names+=(earlier); fi
declare -A maps texts polled
for name in "${names[@]}"; do run "$name" 0 >/dev/null; done  # fills the caches, warms the page cache
for _ in $(seq "$rounds"); do
  for name in "${names[@]}"; do
    read -r m t < <(run "$name" 0)
    maps[$name]+="$m "
    texts[$name]+="$t "
    read -r _ t < <(run "$name" 1)
    polled[$name]+="$t "
  done
done

declare -A map_med text_med poll_med
for name in "${names[@]}"; do
  map_med[$name]=$(echo "${maps[$name]}" | bench_median)
  text_med[$name]=$(echo "${texts[$name]}" | bench_median)
  poll_med[$name]=$(echo "${polled[$name]}" | bench_median)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
# Round by round against the one-line window of the same round: the median
# and the interquartile range of A - B (op "-") or A / B (op "/").
paired() {  # OP FORMAT LIST_A LIST_B
  paste -d' ' <(echo "$3" | tr ' ' '\n' | awk NF) <(echo "$4" | tr ' ' '\n' | awk NF) |
    awk -v op="$1" '$1+0 == $1 && $2+0 == $2 && $2 != 0 {print (op == "-" ? $1 - $2 : $1 / $2)}' | sort -g |
    awk -v f="$2" 'function at(p, h, lo) {h = (NR - 1) * p + 1; lo = int(h); return a[lo] + (h - lo) * (a[lo + 1] - a[lo])}
      {a[NR] = $1} END {if (!NR) {print "n/a"; exit}; printf f " [" f " to " f "]", at(0.5), at(0.25), at(0.75)}'
}
minus() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.1f", a - b}'; }

# Instructions of one start up to its first text, under callgrind (which
# serialises threads and counts them all).
declare -A instructions
for name in "${names[@]}"; do
  rm -f "$work/callgrind.out"
  run "$name" 0 valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" >/dev/null || true
  instructions[$name]=$(awk '/^summary:|^totals:/ {print $2; exit}' "$work/callgrind.out" 2>/dev/null || echo n/a)
done
mi() { awk -v n="$1" 'BEGIN {printf "%.1f M", n / 1e6}'; }

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')
cat <<EOT
Machine: $cpu, $(nproc) CPUs, $(uname -sr), Xvfb 1920x1080x24, $rounds alternated rounds (median), load average $(cut -d" " -f1 /proc/loadavg) at the end

| Program | window mapped | map − one-line window's | first text | first text / empty window | first text / one-line window | polling watcher: first text, / one-line window | instructions to first text |
|---|---|---|---|---|---|---|---|
| empty frameless Qt window (its first frame) | ${map_med[empty]} ms | $(minus "${map_med[empty]}" "${map_med[line]}") ms | ${text_med[empty]} ms | 1.000 | – | ${poll_med[empty]} ms, – | $(mi "${instructions[empty]}") |
| Qt window drawing one line of Japanese text | ${map_med[line]} ms | 0.0 ms | ${text_med[line]} ms | $(ratio "${text_med[line]}" "${text_med[empty]}") | 1.000 | ${poll_med[line]} ms, 1.000 | $(mi "${instructions[line]}") |
| hinatama, settings file present | ${map_med[cal]} ms | $(minus "${map_med[cal]}" "${map_med[line]}") ms | ${text_med[cal]} ms | $(ratio "${text_med[cal]}" "${text_med[empty]}") | $(ratio "${text_med[cal]}" "${text_med[line]}") | ${poll_med[cal]} ms, $(ratio "${poll_med[cal]}" "${poll_med[line]}") | $(mi "${instructions[cal]}") |
| hinatama, first start (no settings file) | ${map_med[first]} ms | $(minus "${map_med[first]}" "${map_med[line]}") ms | ${text_med[first]} ms | $(ratio "${text_med[first]}" "${text_med[empty]}") | $(ratio "${text_med[first]}" "${text_med[line]}") | ${poll_med[first]} ms, $(ratio "${poll_med[first]}" "${poll_med[line]}") | $(mi "${instructions[first]}") |
$(if [ -n "$earlier" ]; then echo "| hinatama, earlier build, settings file present | ${map_med[earlier]} ms | $(minus "${map_med[earlier]}" "${map_med[line]}") ms | ${text_med[earlier]} ms | $(ratio "${text_med[earlier]}" "${text_med[empty]}") | $(ratio "${text_med[earlier]}" "${text_med[line]}") | ${poll_med[earlier]} ms, $(ratio "${poll_med[earlier]}" "${poll_med[line]}") | $(mi "${instructions[earlier]}") |"; fi)

Round by round against the one-line window, median [interquartile range] of $rounds rounds:

| Program | map − one-line window's | first text / one-line window | polling watcher |
|---|---|---|---|
$(for name in cal first earlier; do
  case $name in cal) label="hinatama, settings file present" ;; first) label="hinatama, first start" ;; earlier) label="hinatama, earlier build" ;; esac
  [ -n "${maps[$name]:-}" ] || continue
  echo "| $label | $(paired - "%+.1f" "${maps[$name]}" "${maps[line]}") ms | $(paired / "%.3f" "${texts[$name]}" "${texts[line]}") | $(paired / "%.3f" "${polled[$name]}" "${polled[line]}") |"
done)
$(if [ -n "$earlier" ]; then echo "
Round by round against the earlier build: map $(paired - "%+.1f" "${maps[cal]}" "${maps[earlier]}") ms, first text $(paired / "%.3f" "${texts[cal]}" "${texts[earlier]}") × (polling watcher $(paired / "%.3f" "${polled[cal]}" "${polled[earlier]}") ×)."; fi)

Instructions over the one-line window: hinatama $(mi $(( ${instructions[cal]} - ${instructions[line]} ))), at a first start $(mi $(( ${instructions[first]} - ${instructions[line]} )))$(if [ -n "$earlier" ]; then echo ", earlier build $(mi $(( ${instructions[earlier]} - ${instructions[line]} )))"; fi).
EOT
