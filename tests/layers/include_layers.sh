#!/usr/bin/env bash
# The source folders stand in layers; a file includes only from its own
# folder or one below it, the pure code includes no Qt header, and only
# platform/ (the glue) and app/ (which wires it in) include X11's or xcb's.
# Usage: include_layers.sh SRC_DIR   (exit 0: clean, 1: a wrong include)
#        include_layers.sh --self-test   (plants faults, expects them found)
set -u

layers=(calendar runtime profile settings platform window dialogs menus startup app)
# Pure: no Qt at all. In runtime only the platform interfaces (services.h)
# may; in platform only the pieces beneath it (platform/qt/, x11/, wayland/).
pure_folders=" calendar profile settings "

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}

check() {
  local src="$1" bad=0 file rel folder own line target to
  while IFS= read -r file; do
    rel="${file#"$src"/}"
    folder="${rel%%/*}"
    own="$(rank_of "$folder")"
    if [ "$own" -lt 0 ]; then
      echo "$rel: folder $folder has no place in the layers"
      bad=1
      continue
    fi
    while IFS= read -r line; do
      if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        target="${BASH_REMATCH[1]}"
        [[ "$target" == */* ]] || continue  # a file beside it
        to="$(rank_of "${target%%/*}")"
        if [ "$to" -lt 0 ] || [ "$to" -gt "$own" ]; then
          echo "$rel: includes $target from above its layer ($folder)"
          bad=1
        fi
      elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<((X11|xcb)/[^\>]*)\> ]]; then
        if [ "$folder" != platform ] && [ "$folder" != app ]; then
          echo "$rel: includes ${BASH_REMATCH[1]} outside platform/ and app/"
          bad=1
        fi
      elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*)[/\>] ]]; then
        local name="${rel##*/}"
        if [[ "$pure_folders" == *" $folder "* ]] ||
           { [ "$folder" = runtime ] && [ "$name" != services.h ]; } ||
           { [ "$folder" = platform ] && [[ "$rel" != platform/*/* ]]; }; then
          echo "$rel: pure code includes Qt (${BASH_REMATCH[1]})"
          bad=1
        fi
      fi
    done < "$file"
  done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
  return "$bad"
}

self_test() {
  local tmp status=0
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/calendar" "$tmp/window" "$tmp/menus" "$tmp/runtime"
  printf '#include "calendar/month.h"\n' > "$tmp/window/ok.cpp"
  printf '#include <vector>\n' > "$tmp/calendar/month.h"
  check "$tmp" >/dev/null || { echo "self-test: a clean tree was refused"; status=1; }

  printf '#include "menus/commands.h"\n' > "$tmp/window/up.cpp"
  check "$tmp" >/dev/null && { echo "self-test: an upward include was not found"; status=1; }
  rm "$tmp/window/up.cpp"

  printf '#include <QImage>\n' > "$tmp/runtime/numbers.h"
  check "$tmp" >/dev/null && { echo "self-test: Qt in pure code was not found"; status=1; }
  rm "$tmp/runtime/numbers.h"
  # The Qt glue lives in platform/, whatever its name says.
  printf '#include <QImage>\n' > "$tmp/runtime/qt_glue.cpp"
  check "$tmp" >/dev/null && { echo "self-test: Qt glue back in runtime was not found"; status=1; }
  rm "$tmp/runtime/qt_glue.cpp"

  mkdir -p "$tmp/platform/wayland"
  printf '#include <QImage>\n' > "$tmp/platform/wayland/surface.cpp"
  check "$tmp" >/dev/null || { echo "self-test: Qt in a compositor's own piece was refused"; status=1; }
  printf '#include <QImage>\n' > "$tmp/platform/place.cpp"
  check "$tmp" >/dev/null && { echo "self-test: Qt in the pure platform code was not found"; status=1; }
  rm "$tmp/platform/place.cpp"

  # X11 and xcb only in the platform's glue and in app/.
  printf '#include <X11/Xlib.h>\n' > "$tmp/window/x.cpp"
  check "$tmp" >/dev/null && { echo "self-test: an X11 include in window/ was not found"; status=1; }
  rm "$tmp/window/x.cpp"
  printf '#include <xcb/xcb.h>\n' > "$tmp/runtime/x.h"
  check "$tmp" >/dev/null && { echo "self-test: an xcb include in runtime/ was not found"; status=1; }
  rm "$tmp/runtime/x.h"
  mkdir -p "$tmp/platform/x11" "$tmp/app"
  printf '#include <X11/Xlib.h>\n#include <xcb/shape.h>\n' > "$tmp/platform/x11/look.cpp"
  printf '#include <X11/Xlib.h>\n' > "$tmp/app/main.cpp"
  check "$tmp" >/dev/null || { echo "self-test: X11 in the platform's glue or app/ was refused"; status=1; }
  rm "$tmp/platform/x11/look.cpp" "$tmp/app/main.cpp"

  mkdir -p "$tmp/extra" && printf '\n' > "$tmp/extra/x.cpp"
  check "$tmp" >/dev/null && { echo "self-test: a folder outside the layers was not found"; status=1; }
  return "$status"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
  exit $?
fi
[ -d "${1:-}" ] || { echo "usage: include_layers.sh SRC_DIR | --self-test" >&2; exit 2; }
check "$1"
