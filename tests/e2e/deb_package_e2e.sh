#!/usr/bin/env bash
# The Debian package, built as scripts/package.sh builds it (with Debian's
# hardening flags, in a build folder of its own): lintian finds no error,
# hardening-check passes for both binaries, it holds exactly the files an
# installed desktop program needs (the AppStream metainfo a software centre
# lists, valid; icons at the sizes their folders name), and, installed into
# a throwaway root, its program run as an ordinary user on a private X
# server keeps its settings in that user's ~/.config/hinatama/ (an interval
# chosen from the menu is still there after a restart); its autostart
# switch writes and removes the user's entry; its manual pages read without
# warnings; started by root, installed, it keeps root's settings in root's
# own folder, while a portable copy keeps them beside itself; purged, it
# leaves no file and no autostart entry that would still start something. The package is built in the normal build only.
# Usage: deb_package_e2e.sh PATH_OF_HINATAMA SCRATCH_DIR
set -euo pipefail
bin=$1
E2E_WORK=$2
if [ -d "$E2E_WORK" ]; then chmod -R u+w "$E2E_WORK" 2>/dev/null || true; fi
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"
. "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT

build=$(cd "$(dirname "$bin")/../.." && pwd)
[ -f "$build/CPackConfig.cmake" ] || e2e_fail "no CPackConfig.cmake in $build"
if grep -q '^HINATAMA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  e2e_log "skipped: the package is built and checked in the normal build"
  exit 77
fi

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
e2e_log "building the package"
PACKAGE_BUILD="$E2E_WORK/build" PACKAGE_OUT="$E2E_WORK/pkg" JOBS=8 bash "$source_dir/scripts/package.sh" \
  >"$E2E_WORK/package.log" 2>&1 || e2e_fail "scripts/package.sh failed: $(tail -20 "$E2E_WORK/package.log")"
! grep -i 'warning:' "$E2E_WORK/package.log" || e2e_fail "the package's build has warnings"
debs=("$E2E_WORK"/pkg/hinatama_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || e2e_fail "not one hinatama_*.deb: ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") == hinatama_*_"$(dpkg --print-architecture)".deb ]] || e2e_fail "unexpected name $(basename "$deb")"

e2e_log "lintian"
status=0
lintian --fail-on error "$deb" >"$E2E_WORK/lintian.log" 2>&1 || status=$?
cat "$E2E_WORK/lintian.log"
[ "$status" -eq 0 ] && ! grep -q '^E: ' "$E2E_WORK/lintian.log" || e2e_fail "lintian reports errors (status $status)"

e2e_log "the package's files and fields"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort >"$E2E_WORK/files"
printf '%s\n' ./usr/bin/hinatama ./usr/bin/hinatama-cal ./usr/share/applications/hinatama.desktop \
  ./usr/share/doc/hinatama/changelog.gz ./usr/share/doc/hinatama/copyright \
  ./usr/share/icons/hicolor/scalable/apps/hinatama.svg ./usr/share/icons/hicolor/48x48/apps/hinatama.png \
  ./usr/share/icons/hicolor/128x128/apps/hinatama.png ./usr/share/metainfo/jp.hinatama.hinatama.metainfo.xml \
  ./usr/share/man/man1/hinatama-cal.1.gz ./usr/share/man/man1/hinatama.1.gz \
  ./usr/share/man/ja/man1/hinatama-cal.1.gz ./usr/share/man/ja/man1/hinatama.1.gz \
  ./usr/share/bash-completion/completions/hinatama ./usr/share/bash-completion/completions/hinatama-cal | sort >"$E2E_WORK/want-files"
diff -u "$E2E_WORK/want-files" "$E2E_WORK/files" || e2e_fail "the package's file list differs"
dpkg-deb -c "$deb" | awk '$2 != "root/root" {bad = 1} END {exit bad}' || e2e_fail "files not owned by root"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in "fonts-ipafont-gothic | fonts-japanese-gothic" libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || e2e_fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = hinatama ] || e2e_fail "the package is not called hinatama"
# --window wayland needs Qt's Wayland platform.
[[ ", $(dpkg-deb -f "$deb" Suggests)," == *", qt6-wayland,"* ]] || e2e_fail "Suggests lacks qt6-wayland: $(dpkg-deb -f "$deb" Suggests)"

e2e_log "installed into a throwaway root"
root="$E2E_WORK/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The root's package database is empty: the libraries it depends on are the
# system's own.
root_dpkg=(dpkg "--root=$root" --log=/dev/null --force-depends --force-script-chrootless)
[ "$(id -u)" -eq 0 ] || root_dpkg+=(--force-not-root)
"${root_dpkg[@]}" -i "$deb" >"$E2E_WORK/dpkg-install.log" 2>&1 ||
  e2e_fail "dpkg -i into the root failed: $(tail -5 "$E2E_WORK/dpkg-install.log")"

e2e_log "hardening-check"
# Control-flow protection cannot be had on Debian 12: its own start files
# (Scrt1.o, crti.o, crtn.o) lack the properties, so no binary built there
# carries them.
hardening-check --nocfprotection "$root/usr/bin/hinatama" "$root/usr/bin/hinatama-cal" >"$E2E_WORK/hardening.log" 2>&1 ||
  e2e_fail "hardening-check: $(cat "$E2E_WORK/hardening.log")"
cat "$E2E_WORK/hardening.log"

e2e_log "what a software centre reads"
metainfo="$root/usr/share/metainfo/jp.hinatama.hinatama.metainfo.xml"
appstreamcli validate --pedantic --no-net --explain "$metainfo" >"$E2E_WORK/metainfo.log" 2>&1 ||
  e2e_fail "the metainfo is not valid: $(cat "$E2E_WORK/metainfo.log")"
appstreamcli validate-tree --pedantic --no-net "$root" >"$E2E_WORK/tree.log" 2>&1 ||
  e2e_fail "the installed tree is not valid: $(cat "$E2E_WORK/tree.log")"
grep -qF '<launchable type="desktop-id">hinatama.desktop</launchable>' "$metainfo" ||
  e2e_fail "the metainfo does not launch the package's desktop entry"
for tag in '<name xml:lang="ja">' '<summary xml:lang="ja">' '<content_rating' '<release version="'"$(dpkg-deb -f "$deb" Version)"'"' \
           '<screenshot type="default">'; do
  grep -qF "$tag" "$metainfo" || e2e_fail "the metainfo has no $tag"
done
# Each screenshot is one of the pictures in docs/, at its real size.
while read -r width height url; do
  picture="$source_dir/${url#https://hinatama.invalid/}"
  [ -f "$picture" ] || e2e_fail "the screenshot $url is not in the source: $picture"
  [ "$(identify -format '%w %h' "$picture")" = "$width $height" ] || e2e_fail "$url is not $width x $height"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1 \2 \3|p' "$metainfo")
# The catalog a distribution makes of the package for software centres
# (GNOME Software, KDE Discover read it): the component, its icon drawn at
# their sizes, its entry found.
appstreamcli compose --no-net --origin=hinatama --print-report=full --result-root="$E2E_WORK/catalog" "$root" \
  >"$E2E_WORK/compose.log" 2>&1 || e2e_fail "appstreamcli compose: $(cat "$E2E_WORK/compose.log")"
! grep -qiE '^ *(E|W):|error|warning' "$E2E_WORK/compose.log" || e2e_fail "appstreamcli compose reports: $(cat "$E2E_WORK/compose.log")"
catalog=$(zcat "$E2E_WORK/catalog/usr/share/swcatalog/xml/hinatama.xml.gz")
for line in '<id>jp.hinatama.hinatama</id>' '<name>Hinatama</name>' '<name xml:lang="ja">ﾋﾅﾀﾏ</name>' '<icon type="cached" width="48" height="48">' \
            '<icon type="cached" width="128" height="128">' '<launchable type="desktop-id">hinatama.desktop</launchable>'; do
  grep -qF "$line" <<<"$catalog" || e2e_fail "the catalog lacks $line"
done
for size in 48 128; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/hinatama.png"
  [ "$(identify -format '%w %h %m' "$png")" = "$size $size PNG" ] || e2e_fail "$png is $(identify -format '%w %h %m' "$png")"
done
desktop-file-validate "$root/usr/share/applications/hinatama.desktop" >"$E2E_WORK/desktop.log" 2>&1 &&
  [ ! -s "$E2E_WORK/desktop.log" ] || e2e_fail "desktop-file-validate: $(cat "$E2E_WORK/desktop.log")"
installed="$root/usr/bin/hinatama"
entry="$root/usr/share/applications/hinatama.desktop"
for line in 'Name=Hinatama' 'Name[ja]=ﾋﾅﾀﾏ' 'Exec=hinatama' 'Icon=hinatama' 'Type=Application'; do
  grep -qxF "$line" "$entry" || e2e_fail "the desktop entry lacks $line"
done
grep -q '^Comment\[ja\]=.' "$entry" || e2e_fail "the desktop entry has no Japanese comment"
grep -qx 'Categories=Office;Calendar;' "$entry" || e2e_fail "the entry is not among the office calendars"
[ "$("$installed" --version)" = "hinatama $(dpkg-deb -f "$deb" Version)" ] || e2e_fail "hinatama --version"
[ "$("$root/usr/bin/hinatama-cal" --version)" = "hinatama-cal $(dpkg-deb -f "$deb" Version)" ] ||
  e2e_fail "hinatama-cal --version"
"$installed" --help | grep -q -- '--autostart on' || e2e_fail "hinatama --help does not name --autostart"
"$root/usr/bin/hinatama-cal" --help | grep -q -- 'holidays FROM' || e2e_fail "hinatama-cal --help"
for page in hinatama hinatama-cal; do
  file="$root/usr/share/man/man1/$page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$E2E_WORK/$page.txt") ||
    e2e_fail "man cannot show $page(1)"
  [ -z "$warnings" ] || e2e_fail "$page(1) reads with warnings: $warnings"
  grep -q "^NAME" "$E2E_WORK/$page.txt" && grep -q "^ *$page - " "$E2E_WORK/$page.txt" ||
    e2e_fail "$page(1) has no NAME line"
  # The Japanese page, as man -L ja finds it in the installed tree.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPATH="$root/usr/share/man" man --warnings -L ja "$page" 2>&1 >"$E2E_WORK/$page.ja.txt") ||
    e2e_fail "man -L ja cannot show $page(1)"
  [ -z "$warnings" ] || e2e_fail "the Japanese $page(1) reads with warnings: $warnings"
  grep -q "^名前" "$E2E_WORK/$page.ja.txt" && grep -q "^ *$page - " "$E2E_WORK/$page.ja.txt" &&
    grep -q "^説明" "$E2E_WORK/$page.ja.txt" || e2e_fail "the Japanese $page(1) is not the Japanese page: $(head -5 "$E2E_WORK/$page.ja.txt")"
done

e2e_log "bash-completion finds both completions"
for command in hinatama hinatama-cal; do
  loaded=$(XDG_DATA_DIRS="$root/usr/share" bash -c '. /usr/share/bash-completion/bash_completion && __load_completion "$1" && complete -p "$1"' sh "$command" 2>&1) ||
    e2e_fail "bash-completion does not load the completion of $command: $loaded"
  [[ "$loaded" == "complete -F _"*" $command" ]] || e2e_fail "$command's completion: $loaded"
done

# An ordinary user: nobody when the test runs as root, else the user
# running it, whose unpacked program folder is then made read-only. A
# command, not a function: the process started is then the program itself.
home="$E2E_WORK/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
if [ "$(id -u)" -eq 0 ]; then
  user=65534
  chown -R "$user:$user" "$home"
  # The script's private font cache is that user's to write.
  chown -R "$user:$user" "$E2E_WORK/fontconfig/cache"
  as_user=(setpriv --reuid "$user" --regid "$user" --clear-groups)
  if ! "${as_user[@]}" true 2>/dev/null; then
    e2e_log "skipped: cannot run as an ordinary user here"
    exit 77
  fi
else
  chmod a-w "$root/usr/bin"
  as_user=()
fi
# The environment of a login of that user: no XDG_CONFIG_HOME, so the
# settings go to ~/.config. Only the script's private font cache and the
# unreachable bus come from the test's own environment, so that this run
# writes no system font cache either, and the marks that find its
# processes at the end.
user_env=(env -i "HOME=$home" "XDG_RUNTIME_DIR=$home/runtime" "PATH=$root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8
  "FONTCONFIG_FILE=$FONTCONFIG_FILE" "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "${E2E_MARK_ENV[@]}")

e2e_log "autostart on a scratch home"
"${as_user[@]}" "${user_env[@]}" hinatama --autostart on >"$E2E_WORK/autostart.out" || e2e_fail "--autostart on failed"
autostart="$home/.config/autostart/hinatama.desktop"
[ -f "$autostart" ] || e2e_fail "no $autostart"
grep -qxF "Exec=\"$installed\"" "$autostart" || e2e_fail "the autostart entry starts $(grep ^Exec "$autostart")"
grep -qx 'Type=Application' "$autostart" || e2e_fail "the autostart entry is no application"
for line in 'Name=Hinatama' 'Name[ja]=ﾋﾅﾀﾏ'; do
  grep -qxF "$line" "$autostart" || e2e_fail "the autostart entry lacks $line"
done
grep -qxF "TryExec=$installed" "$autostart" || e2e_fail "the autostart entry has no TryExec for $installed"
desktop-file-validate "$autostart" >"$E2E_WORK/autostart.log" 2>&1 || e2e_fail "the autostart entry: $(cat "$E2E_WORK/autostart.log")"
"${as_user[@]}" "${user_env[@]}" hinatama --autostart off >/dev/null || e2e_fail "--autostart off failed"
[ ! -e "$autostart" ] || e2e_fail "--autostart off left $autostart"

e2e_log "first start as that user"
e2e_start_x 1024 768
hsetroot -solid '#304060' >/dev/null
user_env+=("DISPLAY=$DISPLAY")

# Root's start (an autostart runner's, say, a service's without HOME) of
# the program installed in a system folder, which root can write: the
# settings go to root's own configuration folder (from the password
# database: /root/.config), never beside the program, so a purge leaves
# nothing and the next user's first start copies nothing of root's. In a
# mount namespace of the run's own, the package's /usr/bin is bound over
# /usr/local/bin, so that the program really is under /usr, and a scratch
# folder over /root. A copy of the same program in a folder root owns
# elsewhere is a portable one: its settings beside it.
if [ "$(id -u)" -eq 0 ] && unshare -m sh -c 'mount --bind "$1" /usr/local/bin' sh "$root/usr/bin" 2>/dev/null; then
  roothome="$E2E_WORK/roothome"
  mkdir -p "$roothome/runtime"
  chmod 700 "$roothome/runtime"
  root_env=(env -i "XDG_RUNTIME_DIR=$roothome/runtime" "PATH=/usr/bin:/bin" LANG=C.UTF-8
    "FONTCONFIG_FILE=$FONTCONFIG_FILE" "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "${E2E_MARK_ENV[@]}"
    "DISPLAY=$DISPLAY")
  roots_own="$roothome/.config/hinatama/ひなたま.ini"
  e2e_log "root starts the installed program without HOME: settings in root's own folder"
  [ "$(getent passwd 0 | cut -d: -f6)" = /root ] || e2e_fail "root's home is not /root here"
  e2e_start unshare -m sh -c 'mount --bind "$1" /usr/local/bin && mount --bind "$2" /root && shift 2 && exec "$@"' \
    sh "$root/usr/bin" "$roothome" "${root_env[@]}" /usr/local/bin/hinatama 2>"$E2E_WORK/root.err" >/dev/null
  cal=$E2E_LAST_PID
  e2e_wait 30 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window for root: $(cat "$E2E_WORK/root.err")"
  e2e_wait 20 e2e_identity_in "$roots_own" || e2e_fail "root's start did not write its own file: $(cat "$E2E_WORK/root.err")"
  grep -qF "settings in /root/.config/hinatama/ひなたま.ini" "$E2E_WORK/root.err" ||
    e2e_fail "root's stderr: $(cat "$E2E_WORK/root.err")"
  [ "$(e2e_ini_get "$roots_own" data dir)" = "/root/.config/hinatama/" ] ||
    e2e_fail "root's [data] dir is $(e2e_ini_get "$roots_own" data dir)"
  kill "$cal"
  wait "$cal" 2>/dev/null || true
  left=$(ls -A "$root/usr/bin")
  [ "$left" = "$(printf 'hinatama\nhinatama-cal')" ] || e2e_fail "root's start left files beside the program: $left"

  e2e_log "root starts a portable copy: settings beside it"
  portable="$E2E_WORK/portable"
  mkdir -p "$portable"
  cp "$root/usr/bin/hinatama" "$portable/hinatama"
  e2e_start "${root_env[@]}" "HOME=$roothome" "$portable/hinatama" 2>"$E2E_WORK/portable.err" >/dev/null
  cal=$E2E_LAST_PID
  e2e_wait 30 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window for the portable copy: $(cat "$E2E_WORK/portable.err")"
  e2e_wait 20 e2e_identity_in "$portable/ひなたま.ini" || e2e_fail "the portable copy's settings are not beside it"
  [ ! -s "$E2E_WORK/portable.err" ] || e2e_fail "the portable copy's stderr: $(cat "$E2E_WORK/portable.err")"
  kill "$cal"
  wait "$cal" 2>/dev/null || true
else
  e2e_log "root's start not tried: the run is not root's, or no mount namespace can be made"
fi
mine="$home/.config/hinatama/ひなたま.ini"
e2e_start "${as_user[@]}" "${user_env[@]}" "$installed" 2>"$E2E_WORK/first.err" >/dev/null
cal=$E2E_LAST_PID
e2e_wait 30 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window: $(cat "$E2E_WORK/first.err")"
[ -f "$mine" ] || e2e_fail "no settings file in the user's ~/.config/hinatama/"
[ "$(stat -c %u "$mine")" = "$("${as_user[@]}" id -u)" ] || e2e_fail "the settings file is not the user's own"
[ ! -e "$root/usr/bin/ひなたま.ini" ] || e2e_fail "a settings file appeared beside the installed program"
grep -qF "settings in $mine" "$E2E_WORK/first.err" || e2e_fail "stderr does not name the file: $(cat "$E2E_WORK/first.err")"
[ "$(wc -l <"$E2E_WORK/first.err")" -eq 1 ] || e2e_fail "more than one line on stderr: $(cat "$E2E_WORK/first.err")"
[ "$(e2e_ini_get "$mine" calendar interval)" = 30 ] || e2e_fail "the first-start interval is not 30"

e2e_log "5分 from the options menu"
read -r wx wy ww _ < <(e2e_window_geometry "ﾋﾅﾀﾏ")
e2e_layout 420 330 0.7 0.7 1.2
tx=$((wx + ww / 2)) ty=$((wy + $(e2e_px $((y + Tn / 2)))))
xdotool mousemove "$tx" "$ty" click 3
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no options menu on a right click on the title"
sleep 0.3
# おわり, ｵﾌﾟｼｮﾝ > 位置…, ｲﾒｰｼﾞ…, 壁紙取込間隔 > なし, 1分, 5分
xdotool key Down Down Right Down Down Right Down Down Return
interval_is() { [ "$(e2e_ini_get "$mine" calendar interval)" = "$1" ]; }
e2e_wait 10 interval_is 5 || e2e_fail "the interval in the user's file is $(e2e_ini_get "$mine" calendar interval), not 5"
kill "$cal"
wait "$cal" 2>/dev/null || true

e2e_log "restart: the same file, the interval kept"
e2e_start "${as_user[@]}" "${user_env[@]}" "$installed" 2>"$E2E_WORK/second.err" >/dev/null
cal=$E2E_LAST_PID
e2e_wait 30 e2e_window_shown "ﾋﾅﾀﾏ" || e2e_fail "no window after the restart: $(cat "$E2E_WORK/second.err")"
sleep 0.5
grep -qF "settings in $mine" "$E2E_WORK/second.err" || e2e_fail "the restart uses another file: $(cat "$E2E_WORK/second.err")"
interval_is 5 || e2e_fail "the interval did not survive the restart"
e2e_wait 20 e2e_identity_in "$mine" || e2e_fail "the restart did not write its identity to the user's file"
# The interval submenu as the restarted program shows it, for the log
# (5分 checked).
xdotool mousemove "$tx" "$ty" click 3
e2e_wait 5 e2e_window_at "$tx" "$ty" || e2e_fail "no options menu after the restart"
sleep 0.3
xdotool key Down Down Right Down Down Right
sleep 0.5
e2e_screenshot "$E2E_WORK/interval-menu.png"
xdotool key Escape Escape Escape
kill "$cal"
wait "$cal" 2>/dev/null || true

e2e_log "purge: nothing left that runs"
"${as_user[@]}" "${user_env[@]}" hinatama --autostart on >/dev/null || e2e_fail "--autostart on failed"
# What a session's autostart (dex, as many window managers use) starts at login.
login_starts() { dex --autostart --dry-run --search-paths "$home/.config/autostart" 2>&1 | sed -n 's/^Executing command: //p'; }
[ "$(login_starts)" = "$installed" ] || e2e_fail "a login would not start the calendar: $(login_starts)"
[ "$(id -u)" -eq 0 ] || chmod u+w "$root/usr/bin"
"${root_dpkg[@]}" --purge hinatama >"$E2E_WORK/dpkg-purge.log" 2>&1 || e2e_fail "purge failed: $(cat "$E2E_WORK/dpkg-purge.log")"
left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || e2e_fail "the purge left files: $left"
[ -z "$(login_starts)" ] || e2e_fail "after the purge a login still tries to start: $(login_starts)"
e2e_log "all checks passed"
