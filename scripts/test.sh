#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: a normal
# build, and one with AddressSanitizer and UndefinedBehaviorSanitizer. Then
# fuzzes the settings reader and writer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs="$(nproc)"
root="$PWD"

# The tests must leave the system's font cache as they found it (every Qt
# program they start gets a cache of its own): its files' checksums now,
# compared at the end.
font_cache_sums() {
  if [ -d /var/cache/fontconfig ]; then
    find /var/cache/fontconfig -type f -print0 | sort -z | xargs -0r sha256sum
  fi
}
font_cache_before="$(font_cache_sums)"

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
if [ "$(font_cache_sums)" != "$font_cache_before" ]; then
  echo "FAIL: the tests changed the system font cache in /var/cache/fontconfig:" >&2
  diff <(echo "$font_cache_before") <(font_cache_sums) >&2 || true
  exit 1
fi
echo "the system font cache is unchanged"
echo "all tests passed"
