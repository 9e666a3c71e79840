# Where the menus and the holiday popup open, as a user sees them: at the
# click on the now panel's title, and beside the cell of a holiday. Sourced
# after desktop_lib.sh, with the window's place in wx wy (desk_start).

# Mapped top-level windows as "X Y W H ID", one a line.
ptr_windows() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
      /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
      /Width:/ {w = $NF} /Height:/ {h = $NF} /Map State:/ {m = $NF}
      END {if (m == "IsViewable") print x, y, w, h, id}'
  done
}

# True when a mapped window has its top-left corner within TOL pixels of
# X Y; ptr_found is then its id. Usage: ptr_window_near X Y TOL
ptr_window_near() {
  ptr_found=$(ptr_windows | awk -v x="$1" -v y="$2" -v t="$3" '
    function d(a, b) {return a > b ? a - b : b - a}
    d($1, x) <= t && d($2, y) <= t {print $5; exit}')
  [ -n "$ptr_found" ]
}

# The navigation menu opens at a left click on the now panel's title,
# within a few pixels; Escape closes it. Usage: ptr_check_menu SHOT_NAME [SHOOT]
# SHOOT is a command taking a file name that takes a screenshot of what the
# compositor shows (import of the root where none is given); ptr_found
# names the menu's or popup's window then.
ptr_check_menu() {
  local tx=$((wx + $(desk_px 80))) ty=$((wy + $(desk_px $((y + Tn / 2)))))
  xdotool mousemove "$tx" "$ty"
  sleep 0.3
  xdotool click 1
  e2e_wait 5 ptr_window_near "$tx" "$ty" 4 ||
    e2e_fail "no navigation menu within 4 pixels of the click at $tx,$ty (windows: $(ptr_windows | tr '\n' ';'))"
  sleep 0.3
  "${2:-e2e_screenshot}" "$E2E_WORK/$1.png"
  xdotool key Escape
  sleep 0.3
}

# The holiday popup of 21 March 1998 (a Saturday, third row) stands with
# its left edge at the cell's right edge and its middle level with the
# cell's top, within 2 pixels. ptr_popup_cell sets the cell's middle
# (ptr_cx, ptr_cy) and where the popup belongs (ptr_left, ptr_middle);
# ptr_popup_beside is true while a window stands there.
ptr_popup_cell() {
  ptr_cx=$((wx + $(desk_px $((50 + 6 * desk_W + desk_W / 2)))))
  ptr_cy=$((wy + $(desk_px $((rows + 2 * desk_H + desk_H / 2)))))
  ptr_left=$((wx + $(desk_px $((50 + 7 * desk_W)))))
  ptr_middle=$((wy + $(desk_px $((rows + 2 * desk_H)))))
}
ptr_popup_beside() {
  ptr_found=$(ptr_windows | awk -v l="$ptr_left" -v m="$ptr_middle" '
    function d(a, b) {return a > b ? a - b : b - a}
    d($1, l) <= 2 && d($2 + $4 / 2, m) <= 2 {print $5; exit}')
  [ -n "$ptr_found" ]
}

# Rests on that cell until its popup shows beside it, then leaves the
# pointer on the cell. Usage: ptr_rest_on_holiday SHOT_NAME [SHOOT]
ptr_rest_on_holiday() {
  ptr_popup_cell
  xdotool mousemove $((ptr_cx - 3)) "$ptr_cy"
  sleep 0.2
  xdotool mousemove "$ptr_cx" "$ptr_cy"
  e2e_wait 5 ptr_popup_beside ||
    e2e_fail "no holiday popup beside the cell at $ptr_left, middle $ptr_middle (windows: $(ptr_windows | tr '\n' ';'))"
  "${2:-e2e_screenshot}" "$E2E_WORK/$1.png"
}

# The popup beside its cell, then the pointer onto a bare part of the
# window. Usage: ptr_check_popup SHOT_NAME [SHOOT]
ptr_check_popup() {
  ptr_rest_on_holiday "$@"
  xdotool mousemove $((wx + 1)) $((wy + 1))
}
