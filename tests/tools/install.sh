#!/usr/bin/env bash
# A portable install into a folder of one's own: the program and its tool
# side by side, the desktop entry naming the installed program, the icon.
# Usage: install.sh PATH_OF_HINATAMA_CAL (the build tree is found from it)
set -euo pipefail
build=$(cd "$(dirname "$1")/.." && pwd)
prefix=$(mktemp -d)/"my apps"/hinatama
trap 'rm -rf "$(dirname "$(dirname "$prefix")")"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/hinatama" ] || fail "no hinatama in the install folder"
[ -x "$prefix/hinatama-cal" ] || fail "no hinatama-cal beside it"
entry="$prefix/share/applications/hinatama.desktop"
[ -f "$entry" ] || fail "no desktop entry"
# A Latin name for the menus of every language, ﾋﾅﾀﾏ for a Japanese one.
grep -qx 'Name=Hinatama' "$entry" || fail "the entry is not named Hinatama"
grep -qx 'Name\[ja\]=ﾋﾅﾀﾏ' "$entry" || fail "the entry has no Japanese name ﾋﾅﾀﾏ"
[ "$(grep -c '^Name' "$entry")" -eq 2 ] || fail "the entry has other names: $(grep '^Name' "$entry")"
grep -qx "Exec=\"$prefix/hinatama\"" "$entry" || fail "the entry does not start the installed program: $(grep ^Exec "$entry")"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$icon" ] || fail "the entry's icon $icon is missing"
# The package's /usr layout is CPack's alone.
[ ! -e "$prefix/bin" ] && [ ! -e "$prefix/share/man" ] && [ ! -e "$prefix/share/doc" ] ||
  fail "the package's layout leaked into the portable install: $(ls "$prefix" "$prefix/share")"
[ "$("$prefix/hinatama" --version)" = "$("$prefix/hinatama-cal" --version | sed 's/^hinatama-cal /hinatama /')" ] ||
  fail "the program and its tool give different versions"
out=$("$prefix/hinatama-cal" era 1998-03-13)
[ "$out" = "$(printf '平成\tH\t10')" ] || fail "the installed tool answered: $out"
echo "installed and working in $prefix"
