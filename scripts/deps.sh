#!/usr/bin/env bash
# Installs the Debian packages hinatama needs to build, run and test.
# Usage: scripts/deps.sh [run|test|package]
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

run_pkgs=(cmake g++ make pkg-config qt6-base-dev libgl-dev libx11-dev fonts-ipafont-gothic
          libx11-xcb-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-xfixes0-dev)
# A file manager's desktop window read through its own pixels.
run_pkgs+=(libxcb-composite0-dev libxcb-damage0-dev)
# The package's bitmap icons, drawn from the SVG at build time.
run_pkgs+=(librsvg2-bin)
# Whether the terminal hinatama-cal writes to shows colours (terminfo).
run_pkgs+=(libncurses-dev)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
           xvfb hsetroot xdotool imagemagick faketime x11-utils fontconfig valgrind
           python3-icalendar dpkg-dev lintian file man-db
           xfwm4 xcompmgr picom wmctrl xterm weston xwayland dbus)
# Watching the system font cache for writes during the test run; the
# first-text benchmark's watcher (XDamage); what the pointer shows (XFixes).
test_pkgs+=(inotify-tools libxdamage-dev libxfixes-dev)
# Qt's own dialogs in the user's language; a Japanese locale, two monitors
# on one screen and a window manager for the dialog end-to-end run.
run_pkgs+=(qt6-translations-l10n)
# The program's own terminal texts in other languages: lupdate, lrelease and
# their CMake functions.
run_pkgs+=(qt6-tools-dev qt6-l10n-tools)
test_pkgs+=(locales x11-xserver-utils openbox)
# cal's own layout, which hinatama-cal's month views are checked against.
test_pkgs+=(ncal)
# The manual pages' checker.
test_pkgs+=(mandoc)
# GNOME's compositor with Qt's Wayland platform beside XWayland, sway with
# grim for its screenshots.
test_pkgs+=(mutter qt6-wayland dbus-daemon sway grim)
# A screen that changes its size (Xvfb's cannot); a window manager that
# sets its own background.
test_pkgs+=(xserver-xephyr fluxbox)
# The window managers of the desktop end-to-end runs, and a desktop window
# drawing the wallpaper as Plasma's does (a Tk script).
test_pkgs+=(kwin-x11 fvwm i3-wm icewm tk)
# The desktops whose window managers composite and keep full-screen windows
# of their own: GNOME Flashback's metacity, Cinnamon (muffin, needing
# cinnamon-settings-daemon's schemas; nemo drawing the desktop, told through
# dconf to run for root), Enlightenment; pcmanfm drawing the desktop under
# KWin.
test_pkgs+=(metacity muffin cinnamon cinnamon-settings-daemon nemo dconf-gsettings-backend dconf-service
            enlightenment pcmanfm)
# Xfce's desktop window without its compositor, LXQt's (pcmanfm-qt) with
# its panel.
test_pkgs+=(xfdesktop4 pcmanfm-qt lxqt-panel)
# The calendar on a Wayland compositor's bottom layer (libwayland-client and
# wayland-scanner; xdg-output from wayland-protocols), and the compositors
# it is tried on (KWin's fake input for the test's pointer).
run_pkgs+=(libwayland-dev wayland-protocols)
test_pkgs+=(swaybg kwin-wayland plasma-wayland-protocols)
# Building the Debian package (scripts/package.sh).
package_pkgs=(dpkg-dev)
# Checking it (tests/e2e/deb_package_e2e.sh): the binaries' hardening, the
# metainfo, the desktop entry.
test_pkgs+=(devscripts appstream appstream-compose desktop-file-utils dex)
# The shell completions, loaded as bash-completion loads them.
test_pkgs+=(bash-completion)

pkgs=("${run_pkgs[@]}")
if [ "${1:-run}" = "test" ]; then pkgs+=("${test_pkgs[@]}"); fi
if [ "${1:-run}" = "package" ]; then pkgs+=("${package_pkgs[@]}"); fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Another install on the machine may hold dpkg's lock for a while.
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
fi
