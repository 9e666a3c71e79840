#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: a normal
# build, and one with AddressSanitizer and UndefinedBehaviorSanitizer. Then
# fuzzes the settings reader and writer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs="$(nproc)"
root="$PWD"

# No test may write to the system's font cache (every Qt program they start
# gets a cache of its own): the folder is watched for writes during the
# whole run, and any write fails it.
font_cache=/var/cache/fontconfig
font_cache_log="$(mktemp)"
watcher=""
end_watch() { if [ -n "$watcher" ]; then kill "$watcher" 2>/dev/null || true; wait "$watcher" 2>/dev/null || true; watcher=""; fi; }
trap 'end_watch; rm -f "$font_cache_log" "$font_cache_log.err"' EXIT
if [ -d "$font_cache" ]; then
  inotifywait -m -e modify,attrib,close_write,create,delete,move --timefmt %T --format '%T %e %f' \
    "$font_cache" >"$font_cache_log" 2>"$font_cache_log.err" &
  watcher=$!
  for _ in $(seq 200); do
    grep -q 'Watches established' "$font_cache_log.err" && break
    kill -0 "$watcher" 2>/dev/null || { cat "$font_cache_log.err" >&2; exit 1; }
    sleep 0.05
  done
  grep -q 'Watches established' "$font_cache_log.err" || { echo "FAIL: cannot watch $font_cache" >&2; exit 1; }
fi

# Every process the tests start carries this mark in its environment; none
# may be left running at the end (the check below).
HINATAMA_TEST_RUN="$$.$(date +%s%N)"
export HINATAMA_TEST_RUN
# The list of processes is taken before the grep and awk below exist: they
# carry the mark too.
left_running() {
  local processes=(/proc/[0-9]*/environ)
  { grep -lzxF "HINATAMA_TEST_RUN=$HINATAMA_TEST_RUN" "${processes[@]}" 2>/dev/null || true; } |
    awk -F/ -v self="$$" -v sub_="$BASHPID" '$3 != self && $3 != sub_ {print $3}'
}

echo "== normal build"
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHINATAMA_TESTS=ON
cmake --build build/normal -j"$jobs"
ctest --test-dir build/normal --output-on-failure -j"$jobs"

echo "== sanitizer build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DHINATAMA_SANITIZE=ON -DHINATAMA_TESTS=ON
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"

if [ -d fuzz ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  echo "== fuzz"
  CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DHINATAMA_FUZZ=ON -DHINATAMA_TESTS=OFF
  cmake --build build/fuzz -j"$jobs" --target hinatama_fuzz_targets
  for f in build/fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    mkdir -p "build/fuzz/corpus/$(basename "$f")"
    "$f" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 "build/fuzz/corpus/$(basename "$f")" fuzz/seeds
  done
fi

end_watch
if [ -s "$font_cache_log" ]; then
  echo "FAIL: the tests wrote to the system font cache in $font_cache:" >&2
  cat "$font_cache_log" >&2
  exit 1
fi
echo "nothing was written to the system font cache"
left="$(left_running)"
if [ -n "$left" ]; then
  echo "FAIL: the tests left processes running (now ended):" >&2
  # shellcheck disable=SC2086 # one process id a word
  ps -o pid=,ppid=,args= -p "$(echo $left | tr ' ' ,)" >&2 || true
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null || true
  exit 1
fi
echo "no process of the tests is left running"
echo "all tests passed"
