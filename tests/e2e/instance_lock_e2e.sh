#!/usr/bin/env bash
# One calendar per settings file however it is started: while one runs, a
# start with another runtime folder, with none, or in a /tmp where another
# user made the folder a lock might be looked for, is refused with the
# message and touches nothing; a lock that can be neither taken nor checked
# is said in one line and nothing starts. Once the first ends, the next
# start runs.
# Usage: instance_lock_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

# A program folder of its own with a good settings file. Usage: program_folder NAME
program_folder() {
  folder="$E2E_WORK/$1"
  mkdir -p "$folder"
  cp "$bin" "$folder/hinatama"
  e2e_write_ini "$folder/ひなたま.ini" "[calendar]" "country=Japan" "left=100" "top=40" "now_width=420" \
    "now_height=330" "fontname=IPAPGothic" "fontsize=12" "fontitalic=0" "fontbold=0" "fontcolor=16777215" \
    "suncolor=255" "satcolor=16744448" "weekcolor=12632256" "todaycolor=65280" "before_font=0.7" \
    "after_font=0.7" "week_font=0.7" "month_font=1.2" "interval=0" "holiday_view=-1" "before_view=-1" \
    "after_view=-1" "[data]" "dir=$folder/" "[load]" "app=zettamo"
}

mkdir -m 700 "$E2E_WORK/run1" "$E2E_WORK/run2"
e2e_start_x 1024 768
program_folder shared
ini="$folder/ひなたま.ini"

e2e_log "the first calendar, started with a runtime folder"
XDG_RUNTIME_DIR="$E2E_WORK/run1" e2e_start "$folder/hinatama" >"$E2E_WORK/first.out" 2>&1
first=$E2E_LAST_PID
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the first calendar showed no window"
e2e_wait 20 e2e_identity_in "$ini" || e2e_fail "the first calendar did not write its identity"
[ ! -s "$E2E_WORK/first.out" ] || e2e_fail "the first start said: $(cat "$E2E_WORK/first.out")"

# A second start, started as given, shows the message, ends with status 1
# once it is closed, and leaves the file and the first calendar alone.
refused() {  # WHAT COMMAND...
  local what=$1 status=0 second
  shift
  cp "$ini" "$E2E_WORK/before.ini"
  e2e_start "$@" >"$E2E_WORK/second.out" 2>&1
  second=$E2E_LAST_PID
  e2e_wait 20 e2e_window_shown "ﾒｯｾｰｼﾞ" || e2e_fail "$what: no message ($(cat "$E2E_WORK/second.out"))"
  e2e_screenshot "$E2E_WORK/refused-${what// /-}.png"
  xdotool key Return
  e2e_wait 10 e2e_ended "$second" || e2e_fail "$what: the second copy did not end"
  wait "$second" || status=$?
  [ "$status" -eq 1 ] || e2e_fail "$what: the second copy ended with status $status, not 1"
  cmp -s "$ini" "$E2E_WORK/before.ini" || e2e_fail "$what: the second copy touched the settings file"
  kill -0 "$first" 2>/dev/null || e2e_fail "$what: the second copy disturbed the first"
  e2e_wait 5 bash -c '! xwininfo -name "ﾒｯｾｰｼﾞ" >/dev/null 2>&1' || e2e_fail "$what: the message stayed"
}

e2e_log "a second start with another runtime folder"
refused "another runtime folder" env XDG_RUNTIME_DIR="$E2E_WORK/run2" "$folder/hinatama"
e2e_log "a second start with no runtime folder (su, cron, at)"
refused "no runtime folder" env -u XDG_RUNTIME_DIR "$folder/hinatama"
e2e_log "a second start where another user made /tmp/hinatama-$(id -u) first"
case "$(realpath "$E2E_WORK")" in /tmp/*) in_tmp=1 ;; *) in_tmp=0 ;; esac
if [ "$in_tmp" -eq 0 ] && unshare -m true 2>/dev/null; then
  # A /tmp of its own, so nobody else's runs see the planted folder.
  refused "a planted folder" unshare -m sh -c \
    'mount -t tmpfs tmpfs /tmp && mkdir -m 755 "/tmp/hinatama-$(id -u)" && chown 65534:65534 "/tmp/hinatama-$(id -u)" &&
     exec env -u XDG_RUNTIME_DIR "$0"' "$folder/hinatama"
else
  e2e_log "(no mount namespace here, or the scratch folder is in /tmp: the planted folder is not tried)"
fi

e2e_log "a lock that cannot be checked: one line, nothing starts"
program_folder planted
ln -s "$E2E_WORK/nowhere" "$folder/.ひなたま.ini.running"
cp "$folder/ひなたま.ini" "$E2E_WORK/planted.ini"
status=0
# (the keyboard library reads counted strings that strict string checks take for overflows)
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" XDG_RUNTIME_DIR="$E2E_WORK/run2" timeout 20 "$folder/hinatama" >/dev/null 2>"$E2E_WORK/planted.err" || status=$?
[ "$status" -eq 1 ] || e2e_fail "a planted link: status $status, not 1 ($(cat "$E2E_WORK/planted.err"))"
[ "$(wc -l <"$E2E_WORK/planted.err")" -eq 1 ] && grep -qF "cannot check for a calendar already running" "$E2E_WORK/planted.err" ||
  e2e_fail "a planted link: $(cat "$E2E_WORK/planted.err")"
cmp -s "$folder/ひなたま.ini" "$E2E_WORK/planted.ini" || e2e_fail "a planted link: the settings file was touched"
[ ! -e "$E2E_WORK/nowhere" ] || e2e_fail "a planted link was followed"

e2e_log "once the first calendar ends, the next start runs"
kill -TERM "$first"
e2e_wait 20 e2e_ended "$first" || e2e_fail "the first calendar did not end on SIGTERM"
status=0
wait "$first" || status=$?
[ "$status" -eq 143 ] || e2e_fail "SIGTERM ended the first calendar with status $status, not 128 + 15 ($(cat "$E2E_WORK/first.out"))"
e2e_start env -u XDG_RUNTIME_DIR "$E2E_WORK/shared/hinatama" >"$E2E_WORK/third.out" 2>&1
third=$E2E_LAST_PID
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no calendar started after the first ended"
kill -0 "$third" 2>/dev/null || e2e_fail "the next start ended"
e2e_log "ok"
