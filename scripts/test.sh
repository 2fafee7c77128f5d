#!/usr/bin/env bash
# Installs what is missing, builds the debug build and runs every test (the browser test too,
# when the browser build is there).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset debug > /dev/null
cmake --build --preset debug
ctest --preset debug -j "$(nproc)" --timeout 600
# The browser build's test, where ./scripts/web.sh has made the build (brought up to date first).
if [ -f build/web/game.wasm ]; then
  ./scripts/web.sh > /dev/null
  ./scripts/web-test.sh
fi
