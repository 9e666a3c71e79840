#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts the code marks with
# QT_TRANSLATE_NOOP("hinatama", ...) in the program and its tool: new texts come in unfinished, gone
# ones are marked obsolete. Then translate them (Qt Linguist, or by hand)
# and build: CMake turns each .ts into the .qm the program carries.
# Usage: bash scripts/update_translations.sh [LANGUAGE...]   (default: ja)
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
[ $# -gt 0 ] || set -- ja
for language in "$@"; do
  "$lupdate" -silent -locations none -no-ui-lines src tools -ts "translations/hinatama_$language.ts"
done
