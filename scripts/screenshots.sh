#!/usr/bin/env bash
# Remakes the README's pictures from the real program: the calendar on a
# wallpaper in Golden Week 2026 with a holiday's name shown, then each
# dialog (through the dialogs' end-to-end script). Needs the test packages
# (bash scripts/deps.sh test) and a build in build/normal.
# Usage: bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bin="$root/build/normal/src/app/hinatama"
if [ ! -x "$bin" ]; then
  cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/normal -j"$(nproc)" --target hinatama >/dev/null
fi
E2E_WORK="$(mktemp -d)"
. tests/e2e/lib.sh
trap 'e2e_cleanup; rm -rf "$E2E_WORK"' EXIT
mkdir -m 700 "$E2E_WORK/runtime"
export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
cp "$bin" "$E2E_WORK/hinatama"
# The first-start settings, placed at 40, 40.
e2e_write_ini "$E2E_WORK/ひなたま.ini" \
  "[calendar]" "country=Japan" "left=40" "top=40" "now_width=420" "now_height=330" \
  "fontname=IPAPGothic" "fontsize=12" "fontitalic=0" "fontbold=0" \
  "fontcolor=16777215" "suncolor=8947967" "satcolor=16761992" "weekcolor=14737632" "todaycolor=65535" \
  "before_font=0.7" "after_font=0.7" "week_font=0.7" "month_font=1.2" \
  "interval=30" "holiday_view=-1" "before_view=-1" "after_view=-1" \
  "[data]" "dir=$E2E_WORK/" "[load]" "app=zettamo"

e2e_start_x 800 600
hsetroot -add '#16324f' -add '#3d6b8c' -add '#c98a5a' -gradient 160 >/dev/null
E2E_CLOCK="2026-05-01 12:00:00" e2e_start "$E2E_WORK/hinatama" >"$E2E_WORK/hinatama.out" 2>&1
e2e_wait 20 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "the calendar did not appear"
read -r wx wy ww wh < <(e2e_window_geometry "ﾋﾅﾀﾏ")
# Rest the pointer on 5 May 2026 (a Tuesday: cell 10 of the now panel).
W=420 H=330 Tb=277 Hb=231 Tn=396 Hw=231
rows=$((50 + Tb + 7 * Hb + Tn + Hw))
x=$((wx + (50 + 2 * W + W / 2) / 15)) y=$((wy + (rows + H + H / 2) / 15))
xdotool mousemove "$x" "$y"; sleep 0.1; xdotool mousemove $((x + 1)) "$y"; sleep 0.6
mkdir -p docs
e2e_screenshot "$E2E_WORK/shot.png"
convert "$E2E_WORK/shot.png" -crop "$((ww + 140))x$((wh + 40))+$((wx - 20))+$((wy - 20))" +repage docs/screenshot.png
echo "wrote docs/screenshot.png"
e2e_cleanup

HINATAMA_SAVE_DOCS=1 bash tests/e2e/dialogs_e2e.sh "$bin" "$E2E_WORK/dialogs" >/dev/null
echo "wrote docs/dialog-*.png"
