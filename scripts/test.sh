#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build (build/asan: clang with address and
# undefined-behaviour sanitizers; the same build holds the fuzz targets of scripts/fuzz.sh) and
# runs every test in it; then the browser test, when the browser build is there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset asan > /dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 \
  ctest --preset asan -j "$(nproc)" --timeout 900
# The browser build's test, where ./scripts/web.sh has made the build (brought up to date first).
if [ -f build/web/game.wasm ]; then
  ./scripts/web.sh > /dev/null
  ./scripts/web-test.sh
fi
