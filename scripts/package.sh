#!/usr/bin/env bash
# Builds the Debian package hinatama_<version>_<arch>.deb in build/package/.
# Install it with: sudo apt install ./build/package/hinatama_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DHINATAMA_TESTS=OFF
cmake --build build/package -j"${JOBS:-$(nproc)}"
(cd build/package && cpack -G DEB)
ls build/package/hinatama_*.deb
