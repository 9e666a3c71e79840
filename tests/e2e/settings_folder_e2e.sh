#!/usr/bin/env bash
# The program in a folder it cannot write: it keeps its settings in the
# user's configuration folder, made from the defaults or copied from a file
# shipped beside it, and names that file in one line on standard error.
# With no configuration folder either it still comes up, on the built-in
# fallbacks or on the shipped file as it stands, and says why in one line. The folder is made read-only by a read-only
# bind mount when the tests run as root (whom permissions do not stop),
# by its mode otherwise; without either the script skips.
# Usage: settings_folder_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
# A folder left read-only by an earlier run must not stop its removal.
if [ -d "$E2E_WORK" ]; then chmod -R u+w "$E2E_WORK" 2>/dev/null || true; fi
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

mkdir -m 700 "$E2E_WORK/runtime"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
dir="$E2E_WORK/program"
mkdir "$dir"
cp "$bin" "$dir/hinatama"
ini="$dir/ひなたま.ini"

# Runs the program with its folder read-only. Usage: start_read_only
start_read_only() {
  if [ "$(id -u)" -eq 0 ]; then
    e2e_start unshare -m sh -c 'mount --bind -o ro "$1" "$1" && exec "$1/hinatama"' sh "$dir"
  else
    chmod a-w "$dir"
    e2e_start "$dir/hinatama"
  fi
  cal=$E2E_LAST_PID
}
can_make_read_only() {
  if [ "$(id -u)" -ne 0 ]; then return 0; fi
  unshare -m sh -c 'mount --bind -o ro "$1" "$1" && ! touch "$1/probe" 2>/dev/null' sh "$dir" 2>/dev/null
}
if ! can_make_read_only; then
  e2e_log "skipped: no way to make a folder read-only here"
  exit 77  # ctest reports it as skipped, not passed
fi

e2e_start_x 1024 768
hsetroot -solid '#304060' >/dev/null

# Exactly one line on standard error, saying the given words.
one_line_saying() {  # FILE WORDS
  [ "$(wc -l <"$1")" -eq 1 ] && grep -qF "$2" "$1" && grep -qF "$dir" "$1"
}

stored_ini() {
  e2e_write_ini "$ini" "[calendar]" "country=Japan" "left=300" "top=200" "now_width=420" "now_height=330" \
    "fontname=IPAPGothic" "fontsize=12" "fontitalic=0" "fontbold=0" "fontcolor=16777215" "suncolor=255" \
    "satcolor=16744448" "weekcolor=12632256" "todaycolor=65280" "before_font=0.7" "after_font=0.7" \
    "week_font=0.7" "month_font=1.2" "interval=30" "holiday_view=-1" "before_view=-1" "after_view=-1" "$@"
}
stop() {
  kill "$cal"
  wait "$cal" 2>/dev/null || true
}

e2e_log "first start in a read-only folder: the user's own file from the defaults"
export XDG_CONFIG_HOME="$E2E_WORK/config1"
mine="$XDG_CONFIG_HOME/hinatama/ひなたま.ini"
start_read_only 2>"$E2E_WORK/first.err" >/dev/null
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window on a first start"
sleep 0.5
kill -0 "$cal" 2>/dev/null || e2e_fail "the program did not run on"
one_line_saying "$E2E_WORK/first.err" "settings in $mine" ||
  e2e_fail "not one line naming the user's file: $(cat "$E2E_WORK/first.err")"
[ ! -e "$ini" ] || e2e_fail "a settings file appeared in the read-only folder"
[ -f "$mine" ] || e2e_fail "no settings file in the user's folder"
[ "$(e2e_ini_get "$mine" calendar interval)" = 30 ] || e2e_fail "the user's file lacks the first-start interval"
[ "$(e2e_ini_get "$mine" data dir)" = "$XDG_CONFIG_HOME/hinatama/" ] ||
  e2e_fail "[data] dir is not the user's folder: $(e2e_ini_get "$mine" data dir)"
e2e_wait 20 e2e_identity_in "$mine" || e2e_fail "the identity was not written to the user's file"
stop

e2e_log "a settings file shipped in the read-only folder: copied for the user"
chmod u+w "$dir"
stored_ini "[data]" "dir=$dir/" "[load]" "app=zettamo"
cp "$ini" "$E2E_WORK/stored.ini"
export XDG_CONFIG_HOME="$E2E_WORK/config2"
mine="$XDG_CONFIG_HOME/hinatama/ひなたま.ini"
start_read_only 2>"$E2E_WORK/second.err" >/dev/null
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window from the shipped file"
read -r wx wy _ _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
[ "$wx $wy" = "300 200" ] || e2e_fail "window at $wx,$wy, shipped 300,200"
sleep 0.5
one_line_saying "$E2E_WORK/second.err" "settings in $mine" ||
  e2e_fail "not one line naming the user's file: $(cat "$E2E_WORK/second.err")"
cmp -s "$ini" "$E2E_WORK/stored.ini" || e2e_fail "the shipped settings file changed"
[ "$(e2e_ini_get "$mine" calendar left)" = 300 ] || e2e_fail "the user's file is not a copy of the shipped one"
e2e_wait 20 e2e_identity_in "$mine" || e2e_fail "the identity was not written to the user's copy"
stop

# No configuration folder can be made: the path names a file.
touch "$E2E_WORK/not-a-folder"
export XDG_CONFIG_HOME="$E2E_WORK/not-a-folder"

e2e_log "nowhere to write, a shipped file: read, never written"
start_read_only 2>"$E2E_WORK/third.err" >/dev/null
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window from the stored file"
read -r wx wy _ _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
[ "$wx $wy" = "300 200" ] || e2e_fail "window at $wx,$wy, stored 300,200"
sleep 0.5
one_line_saying "$E2E_WORK/third.err" "changes will not be saved" ||
  e2e_fail "not one clear line on standard error: $(cat "$E2E_WORK/third.err")"
cmp -s "$ini" "$E2E_WORK/stored.ini" || e2e_fail "the settings file changed"
stop

e2e_log "nowhere to write, no file: built-in fallbacks"
chmod u+w "$dir"
rm -f "$ini"
start_read_only 2>"$E2E_WORK/fourth.err" >/dev/null
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window on the fallbacks"
sleep 0.5
kill -0 "$cal" 2>/dev/null || e2e_fail "the program did not run on"
one_line_saying "$E2E_WORK/fourth.err" "cannot write the settings folder" ||
  e2e_fail "not one clear line on standard error: $(cat "$E2E_WORK/fourth.err")"
[ ! -e "$ini" ] || e2e_fail "a settings file appeared in the read-only folder"
stop

e2e_log "all checks passed"
