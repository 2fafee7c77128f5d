#!/usr/bin/env bash
# Builds with address and undefined-behaviour sanitizers (clang; the same build holds the fuzz
# targets that scripts/fuzz.sh runs) and runs every test but the level verifier: its
# thirty-level replays are the debug build's job (the level tests still ride every recorded
# level here), which keeps the sanitizer run within CI's time on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset asan > /dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 \
  ctest --preset asan -j "$(nproc)" --timeout 900 -E "^verify_levels_"
