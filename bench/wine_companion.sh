#!/usr/bin/env bash
# The calendar's writes beside Wine's own profile writer: a Windows program
# (bench/wine_companion.c, built with MinGW) calls WritePrivateProfileStringA
# every GAP_US microseconds under wine64, retrying a refused write with a
# short back-off for up to RETRY_MS.
#   writes:  the calendar's writer toggles [calendar] holiday_view WRITES
#            times, OUR_GAP_US apart, RUNS times;
#   program: the real program on an Xvfb of its own, 祝日 toggled TOGGLES
#            times through its options menu.
# Each run prints one line: our writes failed and undone (0 undone is the
# promise), and the companion's writes, those refused at the first try per
# 100 of ours, those that went through on a retry, those given up, those
# lost. Needs wine64 and gcc-mingw-w64-x86-64-win32, not in scripts/deps.sh:
# the measurement is run by hand, never by the tests.
# Usage: bash bench/wine_companion.sh writes [RUNS [WRITES [GAP_US [OUR_GAP_US [RETRY_MS]]]]]
#        bash bench/wine_companion.sh program [TOGGLES [GAP_US [RETRY_MS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-writes}"
[ $# -gt 0 ] && shift
case "$mode" in
  writes) runs="${1:-3}" writes="${2:-3000}" gap_us="${3:-1000}" our_gap_us="${4:-3000}" retry_ms="${5:-1000}" ;;
  program) toggles="${1:-150}" gap_us="${2:-1000}" retry_ms="${3:-1000}" ;;
  *) echo "usage: bash bench/wine_companion.sh writes|program [...]" >&2; exit 64 ;;
esac
for tool in wine x86_64-w64-mingw32-gcc; do
  command -v "$tool" >/dev/null || { echo "wine_companion: $tool is missing (apt-get install wine wine64 gcc-mingw-w64-x86-64-win32)" >&2; exit 1; }
done
. bench/lib.sh

work=$(mktemp -d /var/tmp/hinatama-wine-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  # shellcheck disable=SC2046 # one process id a word
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
exe="$work/wine_companion.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -o "$exe" bench/wine_companion.c
(unset DISPLAY WAYLAND_DISPLAY; wine wineboot -i >/dev/null 2>&1)

winpath() { printf 'Z:%s' "${1//\//\\}"; }
# Starts the companion on the file (by an ASCII name: the profile functions
# take the path in the ANSI code page); companion holds its process.
start_companion() {  # FILE
  rm -f "$work/stop"
  (unset DISPLAY WAYLAND_DISPLAY
    exec wine "$exe" "$(winpath "$1")" "$gap_us" "$retry_ms" "$(winpath "$work/stop")" >"$work/companion" 2>/dev/null) &
  companion=$!
  for _ in $(seq 200); do grep -aq '^seq=' "$1" && break; sleep 0.05; done
}
# Stops it; companion_said is the companion's half of the line.
stop_companion() {  # FILE OUR_WRITES
  touch "$work/stop"
  wait "$companion"
  local ok first_failed retried_ok given_up lost last_ok max_tries max_wait_ms theirs_kept=no
  read -r ok first_failed retried_ok given_up lost last_ok max_tries max_wait_ms <"$work/companion"
  grep -aq "^seq=$last_ok"$'\r'"\$" "$1" && theirs_kept=yes
  companion_said=$(awk -v ours="$2" -v ok="$ok" -v ff="$first_failed" -v rok="$retried_ok" -v gu="$given_up" -v lost="$lost" \
      -v tk="$theirs_kept" -v mt="$max_tries" -v mw="$max_wait_ms" -v gap="$gap_us" 'BEGIN {
    printf "companion every %d us: %d writes, refused at first %d (%.2f per 100 of ours), " \
           "through on a retry %d (at most %d tries, %d ms), given up %d, lost %d, last kept %s\n",
           gap, ok + gu, ff, ours ? 100 * ff / ours : 0, rok, mt, mw, gu, lost, tk }')
}

if [ "$mode" = writes ]; then
  bench_make plain bench_calendar_writes
  ini="$work/hinatama.ini"
  for run in $(seq "$runs"); do
    printf '[calendar]\r\nholiday_view=-1\r\nleft=10\r\n[load]\r\napp=zettamo\r\n' >"$ini"
    start_companion "$ini"
    read -r ours failed undone kept < <("$bench_build/bench/bench_calendar_writes" "$ini" "$writes" "$our_gap_us")
    stop_companion "$ini" "$ours"
    printf 'run %d: ours %d (failed %d, undone %d, last kept %s); %s\n' "$run" "$ours" "$failed" "$undone" \
      "$([ "$kept" = 1 ] && echo yes || echo NO)" "$companion_said"
  done
  exit 0
fi

# The program's own run: 祝日 toggled through the menus, as a user does.
bench_make trace hinatama
prog="$work/program"
mkdir "$prog"
cp "$bench_build/src/app/hinatama" "$prog/hinatama"
ini="$prog/ひなたま.ini"
printf '[calendar]\r\ncountry=Japan\r\nleft=600\r\ntop=80\r\nnow_width=330\r\nnow_height=270\r\nfontname=IPAPGothic\r\nfontsize=11\r\nfontitalic=0\r\nfontbold=0\r\nfontcolor=16777215\r\nsuncolor=8421631\r\nsatcolor=16752768\r\nweekcolor=12632256\r\ntodaycolor=65535\r\nbefore_font=0.7\r\nafter_font=0.7\r\nweek_font=0.8\r\nmonth_font=1.2\r\ninterval=0\r\nholiday_view=-1\r\nbefore_view=-1\r\nafter_view=-1\r\n[data]\r\ndir=%s/\r\n[load]\r\napp=zettamo\r\n' "$prog" |
  iconv -f UTF-8 -t CP932 >"$ini"
ln -s ひなたま.ini "$prog/hinatama.ini"
bench_font_config "$work/fonts"
bench_start_x "$work"
"$prog/hinatama" >"$work/cal.out" 2>&1 &
for _ in $(seq 300); do grep -q 'trace now-title' "$work/cal.out" && break; sleep 0.02; done
wid=$(xdotool search --name 'ﾋﾅﾀﾏ' | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
title=$(awk '/trace now-title/ {print $3, $4; exit}' "$work/cal.out")
tx=$((X + ${title% *})) ty=$((Y + ${title#* }))
# The value as the file holds it, read until two reads agree (the
# companion rewrites the file in place).
holiday_view() {
  local a b
  for _ in $(seq 50); do
    a=$(grep -a '^holiday_view=' "$ini" | tr -d '\r' | cut -d= -f2)
    b=$(grep -a '^holiday_view=' "$ini" | tr -d '\r' | cut -d= -f2)
    [ -n "$a" ] && [ "$a" = "$b" ] && { echo "$a"; return; }
    sleep 0.01
  done
}
for _ in $(seq 100); do [ "$(grep -a '^app=' "$ini" | tr -d '\r' | iconv -f CP932 -t UTF-8)" = "app=ﾋﾅﾀﾏ" ] && break; sleep 0.05; done
start_companion "$prog/hinatama.ini"
done_toggles=0 missed=0 undone=0
want=$(holiday_view)
for _ in $(seq "$toggles"); do
  want=$([ "$want" = -1 ] && echo 0 || echo -1)
  xdotool mousemove "$tx" "$ty" click 3
  sleep 0.25
  xdotool key Down Down Down Right Return
  written=no
  for _ in $(seq 100); do [ "$(holiday_view)" = "$want" ] && { written=yes; break; }; sleep 0.02; done
  if [ "$written" = no ]; then
    missed=$((missed + 1))
    want=$(holiday_view)
    continue
  fi
  done_toggles=$((done_toggles + 1))
  sleep 0.2
  [ "$(holiday_view)" = "$want" ] || { undone=$((undone + 1)); want=$(holiday_view); }
done
said=$(grep -c "cannot save" "$work/cal.out" || true)
stop_companion "$ini" "$done_toggles"
printf 'program: toggles %d (not written %d, failures said %d, undone %d); %s\n' "$done_toggles" "$missed" "$said" \
  "$undone" "$companion_said"
