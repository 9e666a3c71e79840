#!/usr/bin/env bash
# The old calendar's speed: hinatama-cal koyomi and ics --koyomi over every
# year they answer (1900-2100), and one year, the work the popup does the
# first time it is asked about a year. Wall milliseconds of each run of a
# release build, the median and the slowest of RUNS.
# Usage: bash bench/koyomi.sh [runs]   (default 21; prints a Markdown table)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-21}"
. bench/lib.sh
bench_make plain hinatama-cal
cal="$bench_build/tools/hinatama-cal"

now_ns() { date +%s%N; }
# The milliseconds of each run of a command, its output thrown away.
times_of() {
  local i start
  for i in $(seq "$runs"); do
    start=$(now_ns)
    "$@" >/dev/null
    echo $((($(now_ns) - start) / 1000))
  done | awk '{printf "%.1f\n", $1 / 1000}'
}
row() {  # WHAT COMMAND...
  local what=$1 all
  shift
  all=$(times_of "$@")
  echo "| $what | $(echo "$all" | bench_median) | $(echo "$all" | sort -n | tail -1) |"
}

echo "| $runs runs, ms | median | slowest |"
echo "|---|---|---|"
row "hinatama-cal koyomi 1900 2100 (73414 days)" "$cal" koyomi 1900 2100
row "hinatama-cal ics --koyomi 1900 2100" env SOURCE_DATE_EPOCH=0 "$cal" ics --koyomi 1900 2100
row "hinatama-cal koyomi 2027 (one year)" "$cal" koyomi 2027
row "hinatama-cal holidays 2027 (the tool's start)" "$cal" holidays 2027
