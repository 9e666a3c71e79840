#!/usr/bin/env bash
# Builds the Debian package hinatama_<version>_<arch>.deb (in build/package/,
# copied into the source folder). Install it with:
#   sudo apt install ./hinatama_*.deb
# The package's binaries get Debian's hardening flags from dpkg-buildflags
# (stack protector, _FORTIFY_SOURCE, full RELRO with -z now, PIE); the
# portable build (`cmake --install`) is left as it is.
# Environment: PACKAGE_BUILD (default build/package), PACKAGE_OUT (the
# folder the package is copied to, default the source folder), JOBS.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
build=${PACKAGE_BUILD:-build/package}
out=${PACKAGE_OUT:-.}
# From the source folder, so that -ffile-prefix-map makes its paths ".".
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads CXXFLAGS and LDFLAGS, not CPPFLAGS: _FORTIFY_SOURCE goes along.
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
# Stack clash protection, which dpkg-buildflags gives from Debian 13 on,
# where the compiler has it for this machine. (Control-flow protection,
# -fcf-protection, would not reach the binaries here: Debian 12's own start
# files, Scrt1.o, crti.o and crtn.o, lack its properties, so the linker
# drops them.)
for flag in -fstack-clash-protection; do
  if echo 'int main() { return 0; }' | ${CXX:-c++} -x c++ -Werror "$flag" -o /dev/null - 2>/dev/null; then
    CXXFLAGS="$CXXFLAGS $flag"
  fi
done
# Given on the command line, not only in the environment, which CMake reads
# at a build folder's first configure alone.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHINATAMA_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
cmake --build "$build" -j"${JOBS:-$(nproc)}"
rm -f "$build"/hinatama_*.deb
(cd "$build" && cpack -G DEB)
mkdir -p "$out"
cp "$build"/hinatama_*.deb "$out"/
ls "$out"/hinatama_*.deb
