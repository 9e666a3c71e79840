#!/usr/bin/env bash
# Installs the Debian packages hinatama needs to build, run and test.
# Usage: scripts/deps.sh [run|test|package]
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

run_pkgs=(cmake g++ make pkg-config qt6-base-dev libgl-dev libx11-dev fonts-ipafont-gothic
          libxext-dev)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
           xvfb hsetroot xdotool imagemagick faketime x11-utils fontconfig valgrind
           python3-icalendar dpkg-dev lintian file man-db
           xfwm4 xcompmgr picom wmctrl xterm weston xwayland dbus)
# Qt's own dialogs in the user's language; a Japanese locale, two monitors
# on one screen and a window manager for the dialog end-to-end run.
run_pkgs+=(qt6-translations-l10n)
test_pkgs+=(locales x11-xserver-utils openbox)
# The calendar on a Wayland compositor's bottom layer (libwayland-client and
# wayland-scanner; xdg-output from wayland-protocols), and the compositors
# it is tried on (KWin's fake input for the test's pointer).
run_pkgs+=(libwayland-dev wayland-protocols)
test_pkgs+=(sway swaybg grim kwin-wayland plasma-wayland-protocols)
# Building the Debian package (scripts/package.sh).
package_pkgs=(dpkg-dev)

pkgs=("${run_pkgs[@]}")
if [ "${1:-run}" = "test" ]; then pkgs+=("${test_pkgs[@]}"); fi
if [ "${1:-run}" = "package" ]; then pkgs+=("${package_pkgs[@]}"); fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
