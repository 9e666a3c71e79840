#!/usr/bin/env bash
# Builds the Debian package hinatama_<version>_<arch>.deb (in build/package/,
# copied into the source folder). Install it with:
#   sudo apt install ./hinatama_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DHINATAMA_TESTS=OFF
cmake --build build/package -j"${JOBS:-$(nproc)}"
rm -f build/package/hinatama_*.deb
(cd build/package && cpack -G DEB)
cp build/package/hinatama_*.deb .
ls hinatama_*.deb
