#!/bin/bash
# Configured where Xlib cannot be found, the build stops and names the
# packages to install, unless a build without X11 is asked for.
# Usage: configure_without_x11.sh SOURCE-FOLDER
set -u
source=${1:?usage: $0 SOURCE-FOLDER}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake -S "$source" -B "$scratch/without" -DHINATAMA_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
    >"$scratch/out" 2>&1 && fail "configured without Xlib: $(tail -3 "$scratch/out")"
grep -q 'libx11-dev' "$scratch/out" && grep -q 'libxcb-shape0-dev' "$scratch/out" ||
    fail "the message does not name the packages: $(cat "$scratch/out")"
grep -q 'HINATAMA_X11=OFF' "$scratch/out" || fail "the message does not name the option"

cmake -S "$source" -B "$scratch/asked" -DHINATAMA_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
    -DHINATAMA_X11=OFF >"$scratch/out" 2>&1 || fail "-DHINATAMA_X11=OFF does not configure: $(tail -5 "$scratch/out")"

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
