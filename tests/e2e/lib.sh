# Helpers of the end-to-end scripts: a private X server, processes that end
# with the script, screenshots and their pixels, the settings file.
# Source it after setting E2E_WORK to the scratch directory.

E2E_PIDS=()
E2E_XVFB_PID=""

e2e_log() { echo "-- $*"; }

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every program a script starts carries this mark in its environment, so
# that the exit trap also finds what left the script's process tree: the
# daemons a session bus starts on demand, reparented to init. A script
# that clears the environment passes E2E_MARK_ENV on.
export HINATAMA_E2E_MARK="$$.$RANDOM$RANDOM"
E2E_MARK_ENV=("HINATAMA_E2E_MARK=$HINATAMA_E2E_MARK")
if [ -n "${HINATAMA_TEST_RUN:-}" ]; then E2E_MARK_ENV+=("HINATAMA_TEST_RUN=$HINATAMA_TEST_RUN"); fi

# The processes that carry this script's mark, but for the script itself.
# The list of processes is taken before the grep and awk below exist: they
# carry the mark too.
e2e_marked() {
  local processes=(/proc/[0-9]*/environ)
  { grep -lzxF "HINATAMA_E2E_MARK=$HINATAMA_E2E_MARK" "${processes[@]}" 2>/dev/null || true; } |
    awk -F/ -v self="$$" -v sub_="$BASHPID" '$3 != self && $3 != sub_ {print $3}'
}

# Ends what the script started (SIGTERM, as a session does). A program
# that aborts as it ends has a fault (in a sanitizer build, a leak found
# by the check it makes then): the script fails.
e2e_cleanup() {
  local pid status aborted=0 left round
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do
    status=0
    wait "$pid" 2>/dev/null || status=$?
    if [ "$status" -eq 134 ]; then
      echo "FAIL: process $pid aborted as it ended (a sanitizer's report is above)" >&2
      aborted=1
    fi
  done
  if [ -n "$E2E_XVFB_PID" ]; then kill "$E2E_XVFB_PID" 2>/dev/null || true; fi
  # What is still running of the script's ends too, asked first and then
  # forced.
  for round in $(seq 30); do
    left=$(e2e_marked)
    [ -n "$left" ] || break
    # shellcheck disable=SC2086 # one process id a word
    if [ "$round" -le 20 ]; then kill $left 2>/dev/null || true; else kill -KILL $left 2>/dev/null || true; fi
    sleep 0.1
  done
  wait 2>/dev/null || true
  if [ "$aborted" -ne 0 ]; then exit 1; fi
}

# Starts Xvfb -noreset at 96 dpi on a display the server itself picks as
# free (so two runs at once never share one) and points DISPLAY at it.
# Usage: e2e_start_x WIDTH HEIGHT
e2e_start_x() {
  local number="" _
  : >"$E2E_WORK/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -dpi 96 -noreset -nolisten tcp \
    3>"$E2E_WORK/xvfb.display" >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  for _ in $(seq 200); do
    number=$(tr -dc '0-9' <"$E2E_WORK/xvfb.display")
    if [ -n "$number" ]; then break; fi
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$number" ] || e2e_fail "no X display could be started"
  export DISPLAY=":$number"
  for _ in $(seq 100); do
    if xdpyinfo >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  e2e_fail "the X display :$number does not answer"
}

# Runs until the command succeeds or the seconds pass. Usage: e2e_wait SECONDS CMD...
e2e_wait() {
  local limit=$1 _
  shift
  for _ in $(seq "$((limit * 20))"); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# The geometry of the top-level window with this name, as "X Y W H"
# (nothing when there is none).
e2e_window_geometry() {
  xwininfo -name "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} /Map State:/ {m = $NF}
    END {if (m == "IsViewable") print x, y, w, h}'
}

# True when the process has ended (a child not yet waited for counts).
e2e_ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
  [[ $state == Z* ]]
}

# Runs a program in the background; E2E_LAST_PID is the program itself.
# With E2E_CLOCK set ("YYYY-MM-DD hh:mm:ss") its clock starts at that date
# and runs on. Usage: e2e_start PROGRAM [ARGS...]
e2e_start() {
  local preload=""
  if [ -n "${E2E_CLOCK:-}" ]; then
    preload=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -1)
    [ -n "$preload" ] || e2e_fail "libfaketime is not installed"
  fi
  # A sanitizer runtime accepts the preloaded clock beside it; the X11
  # keyboard library reads counted strings that strict string checks take
  # for overflows.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:strict_string_checks=0" \
    LD_PRELOAD="${preload}${LD_PRELOAD:+:$LD_PRELOAD}" FAKETIME="${E2E_CLOCK:+@$E2E_CLOCK}" "$@" &
  E2E_LAST_PID=$!
  E2E_PIDS+=("$E2E_LAST_PID")
}

e2e_window_shown() { [ -n "$(e2e_window_geometry "$1")" ]; }

# True when a mapped top-level window has its top-left corner at X Y.
e2e_window_at() {
  local id
  for id in $(xwininfo -root -children | awk -v at="+$1+$2" '$1 ~ /^0x/ && $NF == at {print $1}'); do
    if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then return 0; fi
  done
  return 1
}

e2e_screenshot() { import -window root "$1"; }

# The pixels of a rectangle of a picture, one "x y r g b" line each, the
# coordinates those of the picture. Usage: e2e_pixels FILE X Y W H
e2e_pixels() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- |
    awk -F'[,: ()]+' -v ox="$2" -v oy="$3" '!/^#/ {print $1 + ox, $2 + oy, $3, $4, $5}'
}

# How many pixels of the rectangle are text of a colour: each channel
# within TOLERANCE of r g b. Usage: e2e_count FILE X Y W H R G B TOLERANCE
e2e_count() {
  e2e_pixels "$1" "$2" "$3" "$4" "$5" |
    awk -v r="$6" -v g="$7" -v b="$8" -v t="$9" '
      function d(a, c) {return a > c ? a - c : c - a}
      d($3, r) <= t && d($4, g) <= t && d($5, b) <= t {n++}
      END {print n + 0}'
}

# True when two pictures agree pixel for pixel on a rectangle.
# Usage: e2e_same FILE1 FILE2 X Y W H
e2e_same() {
  local a b
  a=$(convert "$1" -crop "${5}x${6}+${3}+${4}" +repage -depth 8 rgb:- | md5sum)
  b=$(convert "$2" -crop "${5}x${6}+${3}+${4}" +repage -depth 8 rgb:- | md5sum)
  [ "$a" = "$b" ]
}

# Writes the settings file: "key=value" lines (UTF-8) in CP932 with CRLF
# line ends. Usage: e2e_write_ini FILE LINE...
e2e_write_ini() {
  local file=$1
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$file"
}

# One key of the settings file, in UTF-8. Usage: e2e_ini_get FILE SECTION KEY
e2e_ini_get() {
  iconv -f CP932 -t UTF-8 "$1" | tr -d '\r' | awk -F= -v s="[$2]" -v k="$3" '
    /^\[/ {inside = ($0 == s); next}
    inside && $1 == k {sub(/^[^=]*=/, ""); print; exit}'
}

# The running calendar has written its identity to this settings file: its
# start-up is over, and nothing more is written unless the user changes
# something. The window is on the screen a moment before that write (more
# than a moment on a busy machine or in a sanitizer build): wait for this
# rather than sleep.
e2e_identity_in() { [ "$(e2e_ini_get "$1" load app)" = "ﾋﾅﾀﾏ" ]; }

# Round half to even, as the calendar's twip arithmetic does.
e2e_round() { awk -v x="$1" 'BEGIN {f = int(x); r = x - f; if (r > 0.5 || (r == 0.5 && f % 2)) f++; print f}'; }

# The calendar's layout in twips (15 to the pixel at 96 dpi) from the cell
# size and the factors, with both side panels: sets Tb Hb Wb Tn Hw Ta Ha,
# y (the now title's top), rows (the now panel's first row), y2 (the end
# of the now grid) and bottom. Usage: e2e_layout W H SIDE WEEK MONTH
e2e_layout() {
  local w=$1 h=$2 side=$3 week=$4 month=$5
  Tb=$(e2e_round "$(awk -v h="$h" -v f="$side" -v m="$month" 'BEGIN {print h * f * m}')")
  Hb=$(e2e_round "$(awk -v h="$h" -v f="$side" 'BEGIN {print h * f}')")
  Wb=$(e2e_round "$(awk -v w="$w" -v f="$side" 'BEGIN {print w * f}')")
  Tn=$(e2e_round "$(awk -v h="$h" -v m="$month" 'BEGIN {print h * m}')")
  Hw=$(e2e_round "$(awk -v h="$h" -v k="$week" 'BEGIN {print h * k}')")
  Ta=$Tb Ha=$Hb
  y=$((50 + Tb + 7 * Hb))
  rows=$((y + Tn + Hw))
  y2=$((rows + 6 * h))
  bottom=$((y2 + 2 * Ta + 6 * Ha))
}

# Twips to whole pixels at 15 twips a pixel, an exact half to even.
e2e_px() { e2e_round "$(awk -v t="$1" 'BEGIN {print t / 15}')"; }

# Every program a script starts gets a fontconfig cache of its own in the
# scratch folder, and no other (the system's configuration without its
# cache folders), and a session bus that cannot be reached. Run as root
# under faketime, fontconfig would otherwise rewrite the system's cache
# with shifted times (after which every Qt start on the machine rescans
# all fonts), and without a bus address each Qt start would spawn
# dbus-launch. Called once below, when a script sources this file.
e2e_private_session() {
  mkdir -p "$E2E_WORK/fontconfig/cache"
  bash "$(dirname "${BASH_SOURCE[0]}")/../support/font_config.sh" "$E2E_WORK/fontconfig/cache" >"$E2E_WORK/fontconfig/fonts.conf"
  export FONTCONFIG_FILE="$E2E_WORK/fontconfig/fonts.conf"
  export DBUS_SESSION_BUS_ADDRESS="disabled:"
  # GTK programs (xfwm4) would start the accessibility bus and its daemons
  # on whatever session bus they are given.
  export NO_AT_BRIDGE=1
}

e2e_private_session
