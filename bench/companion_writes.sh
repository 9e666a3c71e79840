#!/usr/bin/env bash
# The calendar's writes beside a companion that writes the file as Wine's
# profile writer does (open O_RDWR|O_NONBLOCK, truncate, write in place):
# the companion's failed and lost writes per 100 of the calendar's, and
# how long the calendar holds its lease.
#   common: a user toggling 表示▸祝日 (a write every 30 ms), the companion
#           writing a key every 15 ms;
#   heavy:  the calendar writing back to back, the companion every 15 ms,
#           the disk kept busy with synced writes;
#   extreme: as heavy, the companion every millisecond;
#   start-ups: ten in a row (every key read, then the identity written),
#           the companion every 15 ms.
# Usage: bash bench/companion_writes.sh [runs]   (prints one line a run)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-3}"
. bench/lib.sh
bench_make plain bench_companion_writes
build=$bench_build
bench="$build/bench/bench_companion_writes"
for i in $(seq "$runs"); do echo "common $i: $("$bench" 100 30 15000 0)"; done
for i in $(seq "$runs"); do echo "heavy $i: $("$bench" 1000 0 15000 1)"; done
echo "extreme: $("$bench" 300 0 1000 1)"
for i in $(seq "$runs"); do echo "10 start-ups $i: $("$bench" 0 0 15000 0 10)"; done
