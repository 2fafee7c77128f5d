#!/usr/bin/env bash
# Plays the browser build (build/web/, made by ./scripts/web.sh) in Debian's headless chromium as
# a phone: web/test/browser_test.cjs. Installs chromium and the test's driver (puppeteer-core,
# from npm into build/web-test/) when they are missing. Arguments go to the test ("--shots DIR"
# keeps the screenshots, "--bench" adds the frame-rate measurement).
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need=()
command -v chromium > /dev/null || need+=(chromium)
command -v node > /dev/null || need+=(nodejs)
command -v npm > /dev/null || need+=(npm)  # only where no npm came with the machine's node
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
DRIVER=build/web-test
if ! cmp -s web/test/package.json "$DRIVER/package.json" || [ ! -d "$DRIVER/node_modules/puppeteer-core" ]; then
  mkdir -p "$DRIVER"
  cp web/test/package.json "$DRIVER/package.json"
  (cd "$DRIVER" && npm install --no-audit --no-fund --loglevel=error > /dev/null)
fi
NODE_PATH=$PWD/$DRIVER/node_modules exec node web/test/browser_test.cjs build/web "$@"
