# shellcheck shell=bash
# Shared by the benchmark scripts: their builds, a screen of their own, and
# the median.

# A release build of the targets, with the trace marks (trace: build/trace)
# or without them (plain: build/bench), each in a folder of its own: the
# option is set every time, so that one benchmark never measures the other's
# kind of build, nor rebuilds it. Sets bench_build to the folder. Usage:
# bench_make plain|trace TARGET...
bench_make() {
  local kind=$1 trace=OFF
  shift
  bench_build="$PWD/build/bench"
  if [ "$kind" = trace ]; then
    trace=ON
    bench_build="$PWD/build/trace"
  fi
  cmake -S . -B "$bench_build" -DCMAKE_BUILD_TYPE=Release -DHINATAMA_TESTS=OFF -DHINATAMA_BENCH=ON \
    -DHINATAMA_TRACE="$trace" >/dev/null
  cmake --build "$bench_build" -j"$(nproc)" --target "$@" >/dev/null
}

# An Xvfb of 1920 x 1080 on the first free display, so that no one's
# display is ever taken; DISPLAY is set to it and bench_xvfb holds its
# process. Usage: bench_start_x WORK_DIR [MORE_XVFB_ARGUMENTS...]
bench_start_x() {
  local work=$1 _
  shift
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 "$@" -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  # shellcheck disable=SC2034 # read by the scripts that restart the screen
  bench_xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=":$(tr -dc 0-9 <"$work/display")"
  export DISPLAY
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
}

# The median of the numbers read (one a line, or separated by blanks);
# "n/a" when there are none.
bench_median() {
  tr ' ' '\n' | awk NF | sort -n |
    awk '{a[NR]=$1} END {if (NR==0) print "n/a"; else if (NR%2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'
}

# A fontconfig cache of the benchmark's own and no other (the system's
# configuration with its cache folders left out), so that the figures never
# depend on the state of the system's cache (a test run elsewhere may have
# left it stale) and nothing is written there: FONTCONFIG_FILE points at it.
# Usage: bench_font_config DIR
bench_font_config() {
  mkdir -p "$1/cache"
  if [ ! -e "$1/fonts.conf" ]; then
    bash "$(dirname "${BASH_SOURCE[0]}")/../tests/support/font_config.sh" "$1/cache" >"$1/fonts.conf"
  fi
  export FONTCONFIG_FILE="$1/fonts.conf"
}
