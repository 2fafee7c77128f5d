#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need, skipping those that are
# already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  libbullet-dev libsdl2-dev libsqlite3-dev nlohmann-json3-dev rapidjson-dev libstb-dev fonts-dejavu-core
  libgl-dev libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxtst-dev
  clang libclang-rt-14-dev llvm lld clang-format ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
