#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game. Extra arguments go to
# the game (e.g. --window 720x1280).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release --target trialbike
exec ./build/release/app/trialbike "$@"
