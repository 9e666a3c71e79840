#!/usr/bin/env bash
# Shows that two builds of hinatama draw the same window, pixel for pixel:
# each is started under Xvfb with the same settings (several faces, sizes,
# weights, styles and panel choices) on the same fixed date, and the two
# screenshots of the whole screen are compared.
# Usage: bash bench/same_pixels.sh OLD_PROGRAM NEW_PROGRAM
set -euo pipefail
old=${1:?usage: $0 OLD_PROGRAM NEW_PROGRAM}
new=${2:?usage: $0 OLD_PROGRAM NEW_PROGRAM}
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
. "$(dirname "$0")/lib.sh"
bench_start_x "$work" -dpi 96
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="disabled:"
bench_font_config "$work/fontconfig"
preload=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 | head -1)

write_ini() {  # DIR COUNTRY FACE SIZE BOLD ITALIC BEFORE AFTER
  printf '[calendar]\r\ncountry=%s\r\nleft=300\r\ntop=80\r\nnow_width=330\r\nnow_height=270\r\nfontname=%s\r\nfontsize=%s\r\nfontitalic=%s\r\nfontbold=%s\r\nfontcolor=16777215\r\nsuncolor=8421631\r\nsatcolor=16752768\r\nweekcolor=12632256\r\ntodaycolor=65535\r\nbefore_font=0.7\r\nafter_font=0.7\r\nweek_font=0.8\r\nmonth_font=1.2\r\ninterval=0\r\nholiday_view=-1\r\nbefore_view=%s\r\nafter_view=%s\r\n[data]\r\ndir=%s/\r\n' \
    "$2" "$3" "$4" "$6" "$5" "$7" "$8" "$work" | iconv -f UTF-8 -t CP932 >"$1/ひなたま.ini"
}

shot() {  # PROGRAM SETTINGS... OUT: one screenshot of the program's window on the screen
  local program=$1 out=${*: -1} dir="$work/run" pid
  rm -rf "$dir" && mkdir "$dir" && cp "$program" "$dir/hinatama"
  write_ini "$dir" "${@:2:7}"
  hsetroot -solid '#204060' >/dev/null 2>&1
  LD_PRELOAD="$preload" FAKETIME="@2026-12-20 12:00:00" "$dir/hinatama" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do xwininfo -name 'ﾋﾅﾀﾏ' 2>/dev/null | grep -q IsViewable && break; sleep 0.05; done
  sleep 0.7
  import -window root "$out"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

same=0 different=0
while read -r settings; do
  # shellcheck disable=SC2086
  shot "$old" $settings "$work/old.png"
  # shellcheck disable=SC2086
  shot "$new" $settings "$work/new.png"
  if [ "$(convert "$work/old.png" rgb:- | md5sum)" = "$(convert "$work/new.png" rgb:- | md5sum)" ]; then
    same=$((same + 1)); echo "same:      $settings"
  else
    different=$((different + 1)); echo "DIFFERENT: $settings"
  fi
done <<'EOT'
Japan IPAPGothic 11 0 0 -1 -1
Japan IPAPGothic 11 -1 0 -1 -1
English IPAGothic 9 0 -1 -1 0
Japan IPAPGothic 14 -1 -1 0 -1
English DejaVuSans 10 0 0 0 0
Japan IPAGothic 20 0 0 -1 -1
EOT
echo "$same the same, $different different"
[ "$different" -eq 0 ]
