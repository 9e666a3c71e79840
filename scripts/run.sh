#!/usr/bin/env bash
# Installs what is needed, builds hinatama and starts the calendar.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHINATAMA_TESTS=OFF
cmake --build build -j"$(nproc)"
exec ./build/src/app/hinatama
