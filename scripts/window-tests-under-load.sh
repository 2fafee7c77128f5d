#!/usr/bin/env bash
# Runs the programs of the window tests (test_engine_render, test_engine_ui, test_e2e_window)
# RUNS times (default 50) on two cores that two busy loops keep loaded, each on a private Xvfb
# of its own, and counts the passes. Build the debug preset first.
#
#   ./scripts/window-tests-under-load.sh [RUNS] [CORES]    CORES defaults to 0,1
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${1:-50}"
CORES="${2:-0,1}"
TESTS=(test_engine_render test_engine_ui test_e2e_window)
for t in "${TESTS[@]}"; do
  [ -x "build/debug/tests/$t" ] || { echo "build/debug/tests/$t is missing: build the debug preset" >&2; exit 2; }
done

load=()
stop_load() { for p in "${load[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_load EXIT
IFS=, read -r -a cores <<< "$CORES"
for c in "${cores[@]}"; do
  taskset -c "$c" bash -c 'while :; do :; done' &
  load+=("$!")
done

LOGS="$(mktemp -d "${TMPDIR:-/tmp}/tb-window-load-XXXXXX")"
declare -A passed
for t in "${TESTS[@]}"; do passed[$t]=0; done
rounds=0
for ((i = 1; i <= RUNS; i++)); do
  round_ok=1
  for t in "${TESTS[@]}"; do
    # No DISPLAY: every program starts its own private server, as on a machine without X.
    if env -u DISPLAY taskset -c "$CORES" "build/debug/tests/$t" > "$LOGS/$t.$i.log" 2>&1; then
      passed[$t]=$((passed[$t] + 1))
      rm -f "$LOGS/$t.$i.log"
    else
      round_ok=0
      echo "run $i: $t failed (log: $LOGS/$t.$i.log)"
    fi
  done
  rounds=$((rounds + round_ok))
  echo "run $i: rounds passed $rounds/$i"
done
for t in "${TESTS[@]}"; do echo "$t: ${passed[$t]}/$RUNS passed"; done
echo "all three passed in $rounds of $RUNS runs (cores $CORES, ${#cores[@]} busy loops)"
[ "$rounds" -eq "$RUNS" ]
