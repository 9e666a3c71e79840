# Shared by the hinatama-cal tests: run the tool and check what it gave.
# Sourced, not run; each test script passes the tool's path as $1.

set -u
CAL=${1:?usage: $0 PATH-OF-hinatama-cal}
export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run ARGS...: the tool's output in $out, its errors in $err, status in $status.
run() {
    "$CAL" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    out=$(cat "$scratch/out")
    err=$(cat "$scratch/err")
}

# The clock library itself, preloaded without the faketime wrapper: the
# wrapper keeps a shared-memory segment named by its process id, and one
# left by a killed wrapper makes a later wrapper with a recycled id fail
# without a word.
FAKETIME_LIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)

# run_at "YYYY-MM-DD HH:MM:SS" ARGS...: as run, with the clock set to that time.
# The sanitizer runtime need not come first when the clock is preloaded.
run_at() {
    local when=$1
    shift
    [ -n "$FAKETIME_LIB" ] || fail "libfaketime is not installed"
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        LD_PRELOAD="$FAKETIME_LIB${LD_PRELOAD:+:$LD_PRELOAD}" FAKETIME="@$when" \
        "$CAL" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    out=$(cat "$scratch/out")
    err=$(cat "$scratch/err")
}

expect_status() {  # expect_status N WHAT
    [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1 (stderr: $err)"
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)" >&2
        exit 1
    fi
    echo "all passed"
    exit 0
}
