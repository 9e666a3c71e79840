# The calendar on a Wayland compositor's bottom layer: the checks a user
# would make, shared by the compositors' scripts. Sourced after lib.sh and
# desktop_lib.sh, with bin and E2E_WORK set; the checks want desk_prepare's
# settings (the window at 200,100, today 13 March 1998). The script gives shot NAME (a
# screenshot of the whole layout in $E2E_WORK/NAME.png), starts the
# compositor and sets WAYLAND_DISPLAY and DISPLAY.
#
# Where things are on a 1024x768 layout with the fonts of this machine's
# test set (IPAPGothic), measured from the screenshots:
wl_title_x=230 wl_title_y=228     # the now panel's title, "H10-3"
wl_today=(355 275 30 20)          # the rectangle of "13", today's colour
wl_before=(200 100 220 95)        # the before panel
wl_now=(200 215 220 150)          # the now panel
wl_bare=(300 338 110 18)          # right of 29 30 31: the now panel's bare last row
wl_gap=(200 192 220 20)           # between the before panel and the now title
wl_holiday_x=398 wl_holiday_y=305 # 21, 春分の日
# The navigation menu's items below the click: 今日, 先月, 来月.
wl_nav_today=10 wl_nav_month_before=34 wl_nav_month_after=56
# The options menu: ｵﾌﾟｼｮﾝ below the click; its submenu's ｲﾒｰｼﾞ… to the right.
wl_opt_options=34 wl_opt_image_dx=170 wl_opt_image_dy=56

wl_bg_r=32 wl_bg_g=64 wl_bg_b=96  # the wallpaper, #204060
wl_uid=65534  # nobody: sway refuses root, and the compositor's files are its own

# The run in mount and network namespaces of its own, so that the
# compositor's sockets and the XWayland display it starts (which may take
# :0) are the run's alone; the programs the run needs are checked first.
# Inside, the exit trap ends what the run started and /tmp/.X11-unix is
# private. Usage, first thing: wl_namespaces "$0" "$@" -- PROGRAM...
wl_namespaces() {
  local script=$1 args=() p
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    args+=("$1")
    shift
  done
  shift
  if [ "${DESK_IN_NAMESPACE:-}" != 1 ]; then
    rm -rf "$E2E_WORK"
    mkdir -p "$E2E_WORK"
    for p in "$@"; do
      command -v "$p" >/dev/null 2>&1 || { echo "skipped: $p is not installed"; exit 77; }
    done
    unshare --mount --net --fork true 2>/dev/null || { echo "skipped: no mount and network namespaces here"; exit 77; }
    DESK_IN_NAMESPACE=1 exec unshare --mount --net --fork bash "$script" "${args[@]}"
  fi
  trap e2e_cleanup EXIT
  mount -t tmpfs tmpfs /tmp/.X11-unix 2>/dev/null || { echo "skipped: cannot mount a private /tmp/.X11-unix"; exit 77; }
}

# The scratch folder becomes the unprivileged user's, with a runtime folder.
wl_prepare_user() {
  wl_rt="$E2E_WORK/wlrt"
  mkdir -p -m 700 "$wl_rt"
  chown -R "$wl_uid:$wl_uid" "$E2E_WORK"
  setpriv --reuid="$wl_uid" --regid="$wl_uid" --clear-groups test -w "$E2E_WORK" ||
    { echo "skipped: the scratch folder cannot be reached by an unprivileged user"; exit 77; }
  wl_user=(setpriv --reuid="$wl_uid" --regid="$wl_uid" --clear-groups
    env HOME="$wl_rt" XDG_RUNTIME_DIR="$wl_rt" FONTCONFIG_FILE="$FONTCONFIG_FILE"
    DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}")
}

# Sway as that user, headless unless ENV says otherwise, with the
# configuration in $E2E_WORK/NAME.config (its log in NAME.out); sets
# sway_pid, SWAYSOCK and WAYLAND_DISPLAY to this sway's, DISPLAY to its
# XWayland where the configuration enables it, and gives sm (a sway
# command) and shot NAME [OUTPUT] (grim: the whole layout, or one output
# at its own scale). Usage: wl_start_sway NAME [ENV=VALUE...]
wl_start_sway() {
  local name=$1 ipc_before wl_before
  shift
  ipc_before=$(ls "$wl_rt" | grep -c '^sway-ipc' || true)
  wl_before=$(ls "$wl_rt" | grep -c '^wayland-[0-9]*$' || true)
  e2e_start "${wl_user[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "$@" \
    sway -c "$E2E_WORK/$name.config" >"$E2E_WORK/$name.out" 2>&1
  sway_pid=$E2E_LAST_PID
  sway_up() {
    [ "$(ls "$wl_rt" | grep -c '^sway-ipc' || true)" -gt "$ipc_before" ] &&
      [ "$(ls "$wl_rt" | grep -c '^wayland-[0-9]*$' || true)" -gt "$wl_before" ]
  }
  e2e_wait 20 sway_up || { echo "skipped: sway did not start ($(tail -1 "$E2E_WORK/$name.out"))"; exit 77; }
  # The newest of each: this sway's.
  export SWAYSOCK="$wl_rt/$(ls -t "$wl_rt" | grep '^sway-ipc' | head -1)"
  export WAYLAND_DISPLAY="$wl_rt/wayland-$((wl_before + 1))"
  if grep -q '^xwayland enable' "$E2E_WORK/$name.config"; then
    x_up() { ls /tmp/.X11-unix 2>/dev/null | grep -q '^X'; }
    e2e_wait 10 x_up || { echo "skipped: sway made no XWayland display"; exit 77; }
    export DISPLAY=":$(ls /tmp/.X11-unix | sed -n 's/^X//p' | head -1)"
  fi
  sm() { wl_as_user SWAYSOCK="$SWAYSOCK" swaymsg "$@" >/dev/null; }
  shot() { wl_as_user WAYLAND_DISPLAY="$WAYLAND_DISPLAY" grim ${2:+-o "$2"} "$E2E_WORK/$1.png"; }
}

# A command as that user: setpriv and env each become the next, so the
# process e2e_start records is the program itself, ended by e2e_cleanup.
wl_as_user() { "${wl_user[@]}" "$@"; }

# The virtual pointer, fed through a pipe that stays open (the compositor
# drops the device when its client goes). Usage: wl_start_feed HELPER W H
wl_start_feed() {
  mkfifo "$E2E_WORK/pointer.in"
  chown "$wl_uid:$wl_uid" "$E2E_WORK/pointer.in"
  # Opened both ways first: neither open then waits for the other end.
  exec 7<>"$E2E_WORK/pointer.in"
  # (A command sent to the background reads /dev/null unless it opens
  # its input itself.)
  e2e_start "${wl_user[@]}" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" sh -c 'exec "$0" "$1" "$2" <"$3"' \
    "$1" "$2" "$3" "$E2E_WORK/pointer.in" >"$E2E_WORK/pointer.out" 2>&1
  feed_ready() { grep -q ready "$E2E_WORK/pointer.out"; }
  e2e_wait 10 feed_ready || { echo "skipped: no virtual pointer: $(cat "$E2E_WORK/pointer.out")"; exit 77; }
}

# One command to the pointer, done once the compositor has it.
wl_feed() {
  local before
  before=$(grep -c done "$E2E_WORK/pointer.out" || true)
  echo "$*" >&7
  feed_done() { [ "$(grep -c done "$E2E_WORK/pointer.out" || true)" -gt "$before" ]; }
  e2e_wait 5 feed_done || e2e_fail "the virtual pointer did not answer: $(tail -2 "$E2E_WORK/pointer.out")"
}
wl_click() { # X Y [BUTTON]
  wl_feed move "$1" "$2"
  sleep 0.2
  wl_feed press "${3:-left}"
  wl_feed release "${3:-left}"
}

wl_start_calendar() {
  local preload
  preload=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -1)
  [ -n "$preload" ] || e2e_fail "libfaketime is not installed"
  # The clock is faked inside the user's own process: libfaketime's shared
  # state made by root could not be opened there. A sanitizer build takes
  # the preload, and the X keyboard library's counted strings, as e2e_start
  # lets it.
  unset QT_QPA_PLATFORM
  e2e_start "${wl_user[@]}" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DISPLAY="$DISPLAY" LD_PRELOAD="$preload" \
    FAKETIME="@1998-03-13 12:00:00" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0:strict_string_checks=0"} \
    "$E2E_WORK/hinatama" "$@" >"$E2E_WORK/hinatama.out" 2>&1
  wl_calendar_pid=$E2E_LAST_PID
}
wl_calendar_ended() { ! kill -0 "$wl_calendar_pid" 2>/dev/null; }

# e2e_wait for checks that take a screenshot: by the clock, not by count.
# Usage: wl_wait SECONDS COMMAND...
wl_wait() {
  local end=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    if "$@"; then return 0; fi
    sleep 0.3
  done
  return 1
}

wl_green() { e2e_count "$1" "$2" "$3" "$4" "$5" 0 255 0 60; }
wl_light() { e2e_count "$1" "$2" "$3" "$4" "$5" 240 240 240 16; }

wl_calendar_drawn() {
  shot drawn 2>/dev/null || return 1
  [ "$(wl_green "$E2E_WORK/drawn.png" "${wl_today[@]}")" -gt 0 ]
}

# At the stored place, see-through, today's colour in it. Usage: NAME
wl_check_calendar_look() {
  local f="$E2E_WORK/$1.png" at x y n
  sleep 0.3
  shot "$1"
  # Where the drawing begins: the first text lies a few pixels inside
  # the window's corner.
  at=$(convert "$f" -crop 520x520+0+0 +repage -fuzz 3% -trim -format '%X %Y' info:)
  read -r x y <<<"${at//+/}"
  [ "$x" -ge 200 ] && [ "$x" -le 212 ] && [ "$y" -ge 100 ] && [ "$y" -le 112 ] ||
    e2e_fail "$1: the calendar's drawing begins at $x,$y, not just inside its stored place 200,100"
  n=$(e2e_count "$f" "${wl_bare[@]}" "$wl_bg_r" "$wl_bg_g" "$wl_bg_b" 3)
  [ "$n" -eq $((wl_bare[2] * wl_bare[3])) ] || e2e_fail "$1: the now panel's bare last row is not the desktop under it"
  n=$(e2e_count "$f" "${wl_gap[@]}" "$wl_bg_r" "$wl_bg_g" "$wl_bg_b" 3)
  [ "$n" -eq $((wl_gap[2] * wl_gap[3])) ] || e2e_fail "$1: the gap between the panels is not the desktop under it"
  [ "$(wl_green "$f" "${wl_today[@]}")" -gt 20 ] || e2e_fail "$1: no today colour in the calendar"
}

# A native window over the calendar stays over it, also after a click on
# the calendar's title (and an item of the menu it opens). The script's
# place_native puts it at 300,200, 400x300. Usage: NAME COMMAND
wl_check_below_window() {
  e2e_log "below $1"
  e2e_start "${wl_user[@]}" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" $2 >"$E2E_WORK/$1.out" 2>&1
  window_up() { place_native; shot native && [ "$(e2e_count "$E2E_WORK/native.png" 320 220 360 260 0 0 0 8)" -gt 40000 ]; }
  wl_wait 20 window_up || { echo "skipped: $1 showed no window"; exit 77; }
  [ "$(wl_green "$E2E_WORK/native.png" "${wl_today[@]}")" -eq 0 ] || e2e_fail "the calendar is drawn over $1"
  wl_click "$wl_title_x" "$wl_title_y"
  sleep 1
  shot title-click
  [ "$(wl_light "$E2E_WORK/title-click.png" 235 235 60 60)" -gt 1000 ] || e2e_fail "a click on the title opened no menu"
  wl_click $((wl_title_x + 30)) $((wl_title_y + wl_nav_today))
  sleep 1
  shot after-click
  [ "$(wl_green "$E2E_WORK/after-click.png" "${wl_today[@]}")" -eq 0 ] || e2e_fail "after a click on its title the calendar is over $1"
  [ "$(e2e_count "$E2E_WORK/after-click.png" 320 220 360 260 0 0 0 8)" -gt 40000 ] || e2e_fail "$1 is gone after the click"
  [ "$(wl_light "$E2E_WORK/after-click.png" 200 215 95 150)" -gt 50 ] || e2e_fail "the calendar's uncovered part is gone"
}

# The navigation menu opens at the click; 来月 shows the next month.
wl_check_menus() {
  e2e_log "navigation menu"
  wl_click "$wl_title_x" "$wl_title_y"
  sleep 1
  shot menu
  # The menu's top-left corner within a few pixels of the click: the
  # desktop shows just above and left of it, the menu just below and right
  # (its items light, or the one under the pointer highlighted: nothing of
  # the wallpaper).
  wl_bg_in() { e2e_count "$E2E_WORK/menu.png" "$@" "$wl_bg_r" "$wl_bg_g" "$wl_bg_b" 3; }
  [ "$(wl_bg_in 266 $((wl_title_y - 22)) 70 18)" -eq $((70 * 18)) ] ||
    e2e_fail "the menu reaches more than a few pixels above the click"
  [ "$(wl_bg_in 266 $((wl_title_y + 3)) 70 10)" -eq 0 ] || e2e_fail "no menu just below the click"
  [ "$(wl_bg_in $((wl_title_x + 3)) 290 8 40)" -eq 0 ] || e2e_fail "the menu's left edge is not at the click"
  [ "$(wl_light "$E2E_WORK/menu.png" $((wl_title_x - 14)) 290 10 40)" -lt 20 ] ||
    e2e_fail "the menu reaches left of the click"
  wl_click $((wl_title_x + 30)) $((wl_title_y + wl_nav_month_after))
  sleep 1
  shot next-month
  [ "$(wl_green "$E2E_WORK/next-month.png" "${wl_before[@]}")" -gt 0 ] &&
    [ "$(wl_green "$E2E_WORK/next-month.png" "${wl_now[@]}")" -eq 0 ] ||
    e2e_fail "来月 did not move March to the before panel"
  # Back to March for the checks after this one.
  wl_click "$wl_title_x" "$wl_title_y"
  sleep 1
  wl_click $((wl_title_x + 30)) $((wl_title_y + wl_nav_month_before))
  sleep 1
}

# The holiday's name beside its cell while the pointer is on it, gone
# once the pointer leaves it for the desktop.
wl_check_popup() {
  e2e_log "hover popup"
  wl_feed move "$wl_holiday_x" "$wl_holiday_y"
  wl_feed move $((wl_holiday_x + 1)) "$wl_holiday_y"
  sleep 1
  shot popup
  local n
  n=$(e2e_count "$E2E_WORK/popup.png" 408 $((wl_holiday_y - 15)) 120 30 255 255 128 8)
  [ "$n" -gt 200 ] || e2e_fail "no holiday name beside the cell (popup pixels: $n)"
  [ "$(e2e_count "$E2E_WORK/popup.png" 200 215 200 150 255 255 128 8)" -eq 0 ] ||
    e2e_fail "the holiday name lies over the calendar's cells"
  wl_feed move 700 600
  sleep 1
  shot popup-gone
  [ "$(e2e_count "$E2E_WORK/popup-gone.png" 0 0 1024 768 255 255 128 8)" -eq 0 ] ||
    e2e_fail "the holiday name stayed after the pointer left"
}

# An item of the options menu's ｵﾌﾟｼｮﾝ submenu, DY below the click on the
# title, opens the dialog titled NAME. Usage: wl_open_option_dialog DY NAME
wl_open_option_dialog() {
  wl_click "$wl_title_x" "$wl_title_y" right
  sleep 1
  # Along ｵﾌﾟｼｮﾝ into its submenu, step by step as a hand would.
  local x
  for x in 30 60 90 110 130 150; do
    wl_feed move $((wl_title_x + x)) $((wl_title_y + wl_opt_options))
    sleep 0.3
  done
  wl_feed move $((wl_title_x + wl_opt_image_dx)) $((wl_title_y + wl_opt_options))
  sleep 0.5
  wl_feed move $((wl_title_x + wl_opt_image_dx)) $((wl_title_y + $1))
  sleep 0.5
  wl_click $((wl_title_x + wl_opt_image_dx)) $((wl_title_y + $1))
  wl_dialog=$2
  dialog_up() { wl_as_user DISPLAY="$DISPLAY" xwininfo -name "$wl_dialog" 2>/dev/null | grep -q IsViewable; }
  e2e_wait 10 dialog_up || { shot no-dialog; e2e_fail "the options menu opened no $2 dialog"; }
  sleep 1
}

# ｲﾒｰｼﾞ… from the options menu opens the appearance dialog.
wl_check_appearance_dialog() {
  e2e_log "appearance dialog"
  wl_open_option_dialog "$wl_opt_image_dy" "ｲﾒｰｼﾞ"
  shot dialog
}

# 位置… opens the position dialog; with no capture of the screen its
# thumbnail is a plain desktop (#404850), not black. ｷｬﾝｾﾙ closes it.
# Usage: wl_check_place_dialog [NO_SHOTS]: only that it opens and closes
# where the compositor takes no screenshot.
wl_check_place_dialog() {
  e2e_log "position dialog"
  wl_open_option_dialog "$wl_opt_options" "表示位置"
  local info dx dy n
  info=$(wl_as_user DISPLAY="$DISPLAY" xwininfo -name "表示位置")
  dx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  dy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  if [ -z "${1:-}" ]; then
    shot place-dialog
    # The thumbnail: 4092 x 3072 twips from 60,60, some 272 x 204 pixels.
    n=$(e2e_count "$E2E_WORK/place-dialog.png" $((dx + 10)) $((dy + 10)) 250 180 64 72 80 3)
    e2e_log "position dialog at $dx,$dy: $n pixels of plain desktop in its thumbnail"
    [ "$n" -gt 30000 ] || e2e_fail "the position dialog's thumbnail is not a plain desktop ($n pixels)"
    [ "$(e2e_count "$E2E_WORK/place-dialog.png" $((dx + 10)) $((dy + 10)) 250 180 0 0 0 8)" -lt 2000 ] ||
      e2e_fail "the position dialog's thumbnail is black"
  fi
  # ｷｬﾝｾﾙ: 4200,2760 twips, 792 x 372, at 15 twips a pixel.
  wl_click $((dx + 306)) $((dy + 196))
  dialog_gone() { ! wl_as_user DISPLAY="$DISPLAY" xwininfo -name "表示位置" 2>/dev/null | grep -q IsViewable; }
  e2e_wait 10 dialog_gone || { shot place-dialog-left; e2e_fail "ｷｬﾝｾﾙ did not close the position dialog"; }
}

# Drawn at the output's scale: a frame drawn at one pixel a pixel and
# blown up would come in 2x2 blocks (nearest) or with no sharp edge
# between neighbours (smooth). The same count on such blown-up copies of
# this very screenshot shows the count tells them apart.
# Usage: wl_check_sharp FILE SCALE
wl_check_sharp() {
  local f=$1 s=$2 crop sharp nearest smooth
  crop="$((440 * s))x$((380 * s))+$((200 * s))+$((100 * s))"
  edges() { # FILE: "pairs blocks": neighbours far apart in green, 2x2 blocks not of one colour
    convert "$1" -crop "$crop" +repage -depth 8 txt:- | awk -F'[,: ()]+' '
      !/^#/ { g[$1, $2] = $4; if ($1 > w) w = $1; if ($2 > h) h = $2 }
      END {
        for (y = 0; y <= h; y++) for (x = 1; x <= w; x++) {
          d = g[x, y] - g[x - 1, y]; if (d > 150 || d < -150) pairs++
        }
        for (y = 0; y < h; y += 2) for (x = 0; x < w; x += 2)
          if (g[x, y] != g[x + 1, y] || g[x, y] != g[x, y + 1] || g[x, y] != g[x + 1, y + 1]) blocks++
        print pairs + 0, blocks + 0
      }'
  }
  read -r sp sb < <(edges "$f")
  convert "$f" -crop "$crop" +repage -filter point -resize 50% -filter point -resize 200% "$E2E_WORK/nearest.png"
  convert "$f" -crop "$crop" +repage -filter point -resize 50% -filter triangle -resize 200% "$E2E_WORK/smooth.png"
  crop="$((440 * s))x$((380 * s))+0+0"
  read -r np nb < <(edges "$E2E_WORK/nearest.png")
  read -r mp mb < <(edges "$E2E_WORK/smooth.png")
  e2e_log "scale $s: sharp pairs $sp blocks $sb; blown up nearest $np $nb, smooth $mp $mb"
  [ "$nb" -eq 0 ] && [ "$mp" -lt $((sp / 4)) ] || e2e_fail "the sharpness count cannot tell a blown-up frame"
  [ "$sp" -gt 100 ] && [ "$sb" -gt 1000 ] || e2e_fail "at scale $s the calendar is not drawn at the output's pixels"
}

# The compositor NAME (process PID) goes away: the program ends with it,
# cleanly. Usage: wl_check_ends_with NAME PID
wl_check_ends_with() {
  e2e_log "$1 goes away"
  kill "$2"
  e2e_wait 10 wl_calendar_ended || e2e_fail "the program kept running after $1 went"
  if grep -aq 'runtime error\|Sanitizer\|Segmentation\|core dumped' "$E2E_WORK/hinatama.out"; then
    e2e_fail "the program did not end cleanly: $(grep -a -m3 'runtime error\|Sanitizer\|Segmentation\|core dumped' "$E2E_WORK/hinatama.out")"
  fi
}
