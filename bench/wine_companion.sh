#!/usr/bin/env bash
# The calendar's writes beside Wine's own profile writer: a Windows program
# (bench/wine_companion.c, built with MinGW) calls WritePrivateProfileStringA
# every GAP_US microseconds under wine64 while the calendar's writer toggles
# [calendar] holiday_view WRITES times. Each run prints one line: our writes
# failed and undone (0 undone is the promise), and the companion's writes,
# those refused at the first try per 100 of ours, those that went through
# on a retry, those given up after RETRY_MS of retries, those lost.
# Needs wine64 and gcc-mingw-w64-x86-64-win32 (not in scripts/deps.sh: the
# measurement is run by hand, never by the tests).
# Usage: bash bench/wine_companion.sh [RUNS [WRITES [GAP_US [OUR_GAP_US [RETRY_MS]]]]]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}" writes="${2:-3000}" gap_us="${3:-1000}" our_gap_us="${4:-3000}" retry_ms="${5:-1000}"
for tool in wine x86_64-w64-mingw32-gcc; do
  command -v "$tool" >/dev/null || { echo "wine_companion: $tool is missing (apt-get install wine wine64 gcc-mingw-w64-x86-64-win32)" >&2; exit 1; }
done
. bench/lib.sh
bench_make plain bench_calendar_writes
build=$bench_build
exe="$build/bench/wine_companion.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -o "$exe" bench/wine_companion.c

work=$(mktemp -d /var/tmp/hinatama-wine-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
wine wineboot -i >/dev/null 2>&1

ini="$work/hinatama.ini"
winpath() { printf 'Z:%s' "${1//\//\\}"; }
for run in $(seq "$runs"); do
  printf '[calendar]\r\nholiday_view=-1\r\nleft=10\r\n[load]\r\napp=zettamo\r\n' >"$ini"
  rm -f "$work/stop"
  wine "$exe" "$(winpath "$ini")" "$gap_us" "$retry_ms" "$(winpath "$work/stop")" >"$work/companion" 2>/dev/null &
  companion=$!
  for _ in $(seq 200); do grep -q '^seq=' "$ini" && break; sleep 0.05; done
  read -r ours failed undone kept < <("$build/bench/bench_calendar_writes" "$ini" "$writes" "$our_gap_us")
  touch "$work/stop"
  wait "$companion"
  read -r ok first_failed retried_ok given_up lost last_ok max_tries max_wait_ms <"$work/companion"
  theirs_kept=no
  grep -q "^seq=$last_ok"$'\r'"\$" "$ini" && theirs_kept=yes
  awk -v run="$run" -v ours="$ours" -v failed="$failed" -v undone="$undone" -v kept="$kept" \
      -v ok="$ok" -v ff="$first_failed" -v rok="$retried_ok" -v gu="$given_up" -v lost="$lost" \
      -v tk="$theirs_kept" -v mt="$max_tries" -v mw="$max_wait_ms" -v gap="$gap_us" 'BEGIN {
    printf "run %d: ours %d (failed %d, undone %d, last kept %s); companion every %d us: %d writes, " \
           "refused at first %d (%.2f per 100 of ours), through on a retry %d (at most %d tries, %d ms), " \
           "given up %d, lost %d, last kept %s\n", run, ours, failed, undone, kept ? "yes" : "NO", gap,
           ok + gu, ff, 100 * ff / ours, rok, mt, mw, gu, lost, tk }'
done
