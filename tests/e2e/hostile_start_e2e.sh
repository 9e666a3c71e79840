#!/usr/bin/env bash
# The real program started the hostile ways: arguments of Qt's, no display,
# values far beyond the dialogs', a second name for the same program, a
# read-only or UTF-16 settings file, leftovers of killed writers, a folder
# whose name holds a line break. Each start gives what the user needs (a
# window whose title is on the screen, or one clear line and the right exit
# status) and leaves the settings file's bytes as they were.
# Usage: hostile_start_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

mkdir -m 700 "$E2E_WORK/runtime"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"

# A program folder of its own with a settings file of these values.
# Usage: program_folder NAME KEY=VALUE... (added to a good file)
program_folder() {
  local dir="$E2E_WORK/$1"
  shift
  mkdir -p "$dir"
  cp "$bin" "$dir/hinatama"
  local lines=("[calendar]" "country=Japan" "left=100" "top=40" "now_width=420" "now_height=330"
    "fontname=IPAPGothic" "fontsize=12" "fontitalic=0" "fontbold=0" "fontcolor=16777215" "suncolor=255"
    "satcolor=16744448" "weekcolor=12632256" "todaycolor=65280" "before_font=0.7" "after_font=0.7"
    "week_font=0.7" "month_font=1.2" "interval=0" "holiday_view=-1" "before_view=-1" "after_view=-1")
  local change key
  for change in "$@"; do
    key=${change%%=*}
    lines=("${lines[@]/#$key=*/$change}")
  done
  e2e_write_ini "$dir/ひなたま.ini" "${lines[@]}" "[data]" "dir=$dir/" "[load]" "app=zettamo"
  folder=$dir
}

# Runs the program to its end (it must end by itself). Sets status.
run_to_end() {  # ERRFILE PROGRAM ARGS...
  local err=$1
  shift
  status=0
  timeout 20 "$@" >/dev/null 2>"$err" || status=$?
}
one_line() {  # FILE WORDS: exactly one line, holding the words
  [ "$(wc -l <"$1")" -eq 1 ] && grep -qF -- "$2" "$1"
}

e2e_log "Qt's options and unknown arguments: one usage line, status 2, nothing touched"
program_folder args
cp "$folder/ひなたま.ini" "$E2E_WORK/args.ini"
for args in "-platform offscreen" "-reverse" "-style fusion" "--bogus" "calendar.ini"; do
  # shellcheck disable=SC2086 # each case is a list of words
  run_to_end "$E2E_WORK/args.err" "$folder/hinatama" $args
  [ "$status" -eq 2 ] || e2e_fail "'$args' ended with status $status, not 2"
  one_line "$E2E_WORK/args.err" "usage: hinatama [--window KIND] [--autostart on|off | --version | --help]" ||
    e2e_fail "'$args': $(cat "$E2E_WORK/args.err")"
  cmp -s "$folder/ひなたま.ini" "$E2E_WORK/args.ini" || e2e_fail "'$args' touched the settings file"
  [ ! -e "$folder/.ひなたま.ini.running" ] || e2e_fail "'$args' took the instance lock"
done

e2e_log "hostile text comes back short and printable: a 131,000-byte argument, broken UTF-8, a huge DISPLAY"
huge=$(head -c 131000 /dev/zero | tr '\0' A)
for arg in "$huge" $'\xff\xfe\e[31m'; do
  run_to_end "$E2E_WORK/hostile.err" "$folder/hinatama" "$arg"
  [ "$status" -eq 2 ] || e2e_fail "a hostile argument ended with status $status, not 2"
  one_line "$E2E_WORK/hostile.err" "(unknown argument" || e2e_fail "$(head -c 300 "$E2E_WORK/hostile.err")"
  [ "$(wc -c <"$E2E_WORK/hostile.err")" -lt 300 ] || e2e_fail "the argument came back whole"
  ! LC_ALL=C grep -q $'[\x01-\x1f\x7f\xff]' "$E2E_WORK/hostile.err" || e2e_fail "unprintable bytes echoed"
done
status=0
huge_display=":$(head -c 131000 /dev/zero | tr '\0' 9)"
(export DISPLAY="$huge_display"; unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  run_to_end "$E2E_WORK/huge_display.err" "$folder/hinatama"; exit "$status") || status=$?
[ "$status" -eq 1 ] || e2e_fail "with a huge DISPLAY the status is $status, not 1"
one_line "$E2E_WORK/huge_display.err" "cannot open the X display" || e2e_fail "$(head -c 300 "$E2E_WORK/huge_display.err")"
[ "$(wc -c <"$E2E_WORK/huge_display.err")" -lt 300 ] || e2e_fail "DISPLAY came back whole"
cmp -s "$folder/ひなたま.ini" "$E2E_WORK/args.ini" || e2e_fail "a hostile start touched the settings file"

e2e_log "a display platform Qt has not: one line, status 1, no abort"
status=0
(export QT_QPA_PLATFORM=garbage; unset WAYLAND_DISPLAY; run_to_end "$E2E_WORK/platform.err" "$folder/hinatama"
  exit "$status") || status=$?
[ "$status" -eq 1 ] || e2e_fail "QT_QPA_PLATFORM=garbage ended with status $status, not 1"
one_line "$E2E_WORK/platform.err" 'cannot start on the display platform "garbage"' ||
  e2e_fail "$(cat "$E2E_WORK/platform.err")"
cmp -s "$folder/ひなたま.ini" "$E2E_WORK/args.ini" || e2e_fail "the start on no platform touched the settings file"
status=0

e2e_log "no X display: one line naming it, status 1, nothing made"
program_folder nodisplay
rm "$folder/ひなたま.ini"
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; run_to_end "$E2E_WORK/nodisplay.err" "$folder/hinatama"; exit "$status") ||
  status=$?
[ "$status" -eq 1 ] || e2e_fail "without DISPLAY the status is $status, not 1"
one_line "$E2E_WORK/nodisplay.err" "cannot open the X display" || e2e_fail "$(cat "$E2E_WORK/nodisplay.err")"
status=0
(export DISPLAY=:4711; unset WAYLAND_DISPLAY QT_QPA_PLATFORM; run_to_end "$E2E_WORK/gone.err" "$folder/hinatama"; exit "$status") ||
  status=$?
[ "$status" -eq 1 ] || e2e_fail "with a display nobody serves the status is $status, not 1"
one_line "$E2E_WORK/gone.err" 'cannot open the X display ":4711"' || e2e_fail "$(cat "$E2E_WORK/gone.err")"
[ ! -e "$folder/ひなたま.ini" ] || e2e_fail "a settings file was made without a display"
[ ! -e "$folder/.ひなたま.ini.running" ] || e2e_fail "the instance lock was taken without a display"

e2e_log "the options the program knows still answer, with no display"
for option in --version --help; do
  status=0
  (unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; timeout 20 "$folder/hinatama" "$option" >"$E2E_WORK/option.out" \
    2>"$E2E_WORK/option.err") || status=$?
  [ "$status" -eq 0 ] || e2e_fail "$option ended with status $status: $(cat "$E2E_WORK/option.err")"
  grep -q '^\(hinatama \|usage: hinatama \)' "$E2E_WORK/option.out" || e2e_fail "$option said: $(cat "$E2E_WORK/option.out")"
  [ ! -s "$E2E_WORK/option.err" ] || e2e_fail "$option: $(cat "$E2E_WORK/option.err")"
done
[ ! -e "$folder/ひなたま.ini" ] || e2e_fail "an option made a settings file"

e2e_start_x 1024 768
hsetroot -solid '#304060' >/dev/null

# Starts the program of a folder and waits for its window. Sets cal.
start_calendar() {  # FOLDER ERRFILE
  e2e_start "$1/hinatama" >/dev/null 2>"$2"
  cal=$E2E_LAST_PID
  e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window from $1: $(cat "$2")"
}
stop_calendar() {
  kill "$cal" 2>/dev/null || true
  wait "$cal" 2>/dev/null || true
}

e2e_log "the largest window the dialogs allow: its title is on the screen and opens the menu"
W=1000 H=1000 f=3.0
program_folder huge "now_width=$W" "now_height=$H" "before_font=$f" "after_font=$f" "week_font=$f" "month_font=$f" \
  "left=100" "top=40"
start_calendar "$folder" "$E2E_WORK/huge.err"
read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
e2e_layout "$W" "$H" "$f" "$f" "$f"
title_y=$((wy + $(e2e_px "$y"))) title_h=$(e2e_px "$(e2e_round "$(awk -v h="$H" -v m="$f" 'BEGIN {print h * m}')")")
e2e_log "window ${ww}x$wh at $wx,$wy; title at y $title_y, $title_h px tall"
[ "$wh" -gt 4000 ] || e2e_fail "the window is only $wh px tall: the values were not used"
[ "$title_y" -ge 0 ] && [ $((title_y + title_h)) -le 768 ] || e2e_fail "the title at y $title_y is off the screen"
[ "$wx" -ge 0 ] && [ $((wx + 80)) -le 1024 ] || e2e_fail "the title at x $wx is off the screen"
sleep 0.5
e2e_screenshot "$E2E_WORK/huge.png"
tx=$((wx + 60)) ty=$((title_y + title_h / 2))
xdotool mousemove "$tx" "$ty" click 3
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no menu opened on a right click on the title"
e2e_screenshot "$E2E_WORK/huge-menu.png"
xdotool key Escape
[ "$(e2e_ini_get "$folder/ひなたま.ini" calendar top)" = "40" ] || e2e_fail "the stored top was changed"
[ "$(e2e_ini_get "$folder/ひなたま.ini" calendar left)" = "100" ] || e2e_fail "the stored left was changed"
[ ! -s "$E2E_WORK/huge.err" ] || e2e_fail "values the dialogs allow gave: $(cat "$E2E_WORK/huge.err")"
stop_calendar

e2e_log "values no dialog gives (16-bit extremes): fallbacks, one line each, the file kept"
program_folder extreme "now_width=32767" "now_height=32767" "fontsize=32767" "month_font=3.4e38"
cp "$folder/ひなたま.ini" "$E2E_WORK/extreme.ini"
start_calendar "$folder" "$E2E_WORK/extreme.err"
read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
[ "$ww" -lt 1024 ] && [ "$wh" -lt 768 ] || e2e_fail "a window of ${ww}x$wh from unusable values"
[ "$(grep -c 'is not usable' "$E2E_WORK/extreme.err")" -eq 4 ] || e2e_fail "$(cat "$E2E_WORK/extreme.err")"
stop_calendar
sed -i 's/^app=ﾋﾅﾀﾏ/app=zettamo/' "$folder/ひなたま.ini" 2>/dev/null || true
[ "$(e2e_ini_get "$folder/ひなたま.ini" calendar now_width)" = "32767" ] || e2e_fail "the stored now_width changed"

e2e_log "a hard link and a copy beside the program run on the same file: refused"
program_folder twins
start_calendar "$folder" "$E2E_WORK/twins.err"
first=$cal
e2e_wait 20 e2e_identity_in "$folder/ひなたま.ini" || e2e_fail "the first calendar did not write [load] app"
ln "$folder/hinatama" "$folder/hinatama-link"
cp "$bin" "$folder/hinatama-copy"
for other in hinatama-link hinatama-copy; do
  cp "$folder/ひなたま.ini" "$E2E_WORK/twins.ini"
  e2e_start "$folder/$other" >/dev/null 2>&1
  second=$E2E_LAST_PID
  e2e_wait 20 e2e_window_shown "ﾒｯｾｰｼﾞ" || e2e_fail "$other was not refused"
  xdotool key Return
  e2e_wait 10 e2e_ended "$second" || e2e_fail "$other did not end"
  status=0
  wait "$second" || status=$?
  [ "$status" -eq 1 ] || e2e_fail "$other ended with status $status, not 1"
  cmp -s "$folder/ひなたま.ini" "$E2E_WORK/twins.ini" || e2e_fail "$other touched the settings file"
done
kill -0 "$first" 2>/dev/null || e2e_fail "the first calendar was disturbed"
cal=$first
stop_calendar

e2e_log "a read-only file: read, never replaced (even as root), said once; leftovers of dead writers go"
program_folder readonly "left=300" "top=200"
chmod 0444 "$folder/ひなたま.ini"
cp "$folder/ひなたま.ini" "$E2E_WORK/readonly.ini"
sh -c 'exit 0' &
dead=$!
wait "$dead"
leftover="$folder/.ひなたま.ini.$dead.1.1.tmp"
echo "half a file" >"$leftover"
touch -d '2 hours ago' "$leftover"
start_calendar "$folder" "$E2E_WORK/readonly.err"
read -r wx wy _ _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
[ "$wx $wy" = "300 200" ] || e2e_fail "window at $wx,$wy, stored 300,200"
sleep 0.5
grep -qF "cannot replace" "$E2E_WORK/readonly.err" && grep -qF "read-only" "$E2E_WORK/readonly.err" ||
  e2e_fail "start-up did not say the file cannot be replaced: $(cat "$E2E_WORK/readonly.err")"
[ "$(grep -c 'cannot replace' "$E2E_WORK/readonly.err")" -eq 1 ] || e2e_fail "said more than once"
cmp -s "$folder/ひなたま.ini" "$E2E_WORK/readonly.ini" || e2e_fail "the read-only file was replaced"
[ ! -e "$leftover" ] || e2e_fail "the leftover of a dead writer is still there"
stop_calendar

e2e_log "a UTF-16 file: one line, built-in fallbacks, its bytes untouched"
program_folder utf16
iconv -f CP932 -t UTF-16 "$folder/ひなたま.ini" >"$folder/utf16" && mv "$folder/utf16" "$folder/ひなたま.ini"
cp "$folder/ひなたま.ini" "$E2E_WORK/utf16.ini"
start_calendar "$folder" "$E2E_WORK/utf16.err"
sleep 0.5
one_line "$E2E_WORK/utf16.err" "UTF-16" || e2e_fail "not one line about UTF-16: $(cat "$E2E_WORK/utf16.err")"
cmp -s "$folder/ひなたま.ini" "$E2E_WORK/utf16.ini" || e2e_fail "the UTF-16 file was written"
stop_calendar

e2e_log "a first start in a folder whose name holds a line break: every other key written"
folder="$E2E_WORK/two
lines"
mkdir "$folder"
cp "$bin" "$folder/hinatama"
start_calendar "$folder" "$E2E_WORK/newline.err"
sleep 0.5
[ -f "$folder/ひなたま.ini" ] || e2e_fail "no settings file at the first start"
one_line "$E2E_WORK/newline.err" "cannot store dir" || e2e_fail "$(cat "$E2E_WORK/newline.err")"
[ "$(e2e_ini_get "$folder/ひなたま.ini" calendar now_width)" != "" ] || e2e_fail "the first-start file lacks now_width"
e2e_wait 20 e2e_identity_in "$folder/ひなたま.ini" || e2e_fail "[load] app is not ﾋﾅﾀﾏ"
stop_calendar

e2e_log "all checks passed; screenshots in $E2E_WORK"
