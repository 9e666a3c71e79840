#!/usr/bin/env bash
# Prints the system's fontconfig configuration (its font folders, its rules
# and conf.d) with one cache folder, the one given, in place of its own.
# An include of /etc/fonts/fonts.conf would bring the system's cache folder
# back, and fontconfig writes a cache it finds stale (under faketime every
# one looks stale) to the first cache folder it may write: as root, the
# system's. Usage: font_config.sh CACHE_DIR [SYSTEM_FONTS_CONF]
set -euo pipefail
CACHE="$1" perl -0pe '
  s{<cachedir\b[^>]*(/>|>.*?</cachedir>)}{}gs;
  s{(<include\b[^>]*>)\s*conf\.d\s*</include>}{$1/etc/fonts/conf.d</include>}g;
  s{(<fontconfig>)}{$1\n\t<cachedir>$ENV{CACHE}</cachedir>};
' "${2:-/etc/fonts/fonts.conf}"
