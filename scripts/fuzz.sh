#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (in the sanitizer build, build/asan: clang with address
# and undefined-behaviour sanitizers, which scripts/test.sh also builds, so after it
# nothing is left to build) and runs each for SECONDS (default 60), starting from its checked-in
# seed corpus. Fails when any target crashes, leaks, runs out of memory or hangs; the input
# that did it is kept in build/asan/artifacts/TARGET/ and the command that replays it printed.
#
#   ./scripts/fuzz.sh [SECONDS]          every target
#   FUZZ_TARGETS="script course" ./scripts/fuzz.sh 30
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
if ! [[ "$SECONDS_EACH" =~ ^[0-9]+$ ]] || [ "$SECONDS_EACH" -eq 0 ]; then
  echo "usage: $0 [SECONDS]  (a whole number of seconds per target)" >&2
  exit 2
fi

BUILD=build/asan
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<< "$FUZZ_TARGETS"
else
  targets=()
  for c in fuzz/corpus/*/; do targets+=("$(basename "$c")"); done
fi

./scripts/install-deps.sh
cmake --preset asan > /dev/null
# Only the fuzz programs: the game's executable is not needed here.
cmake --build --preset asan -j "${FUZZ_BUILD_JOBS:-4}" --target "${targets[@]/#/fuzz_}"

# New inputs found during a run go to a scratch corpus, so the checked-in seeds stay as they are.
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tb-fuzz-run-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
for t in "${targets[@]}"; do
  exe="$BUILD/fuzz/fuzz_$t"
  seeds="fuzz/corpus/$t"
  if [ ! -x "$exe" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: no target '$t' (expected $exe and $seeds)" >&2
    failed+=("$t")
    continue
  fi
  artifacts="$BUILD/artifacts/$t"
  mkdir -p "$WORK/$t" "$artifacts"
  echo "== fuzz_$t for ${SECONDS_EACH}s"
  log="$WORK/$t.log"
  # A generous per-input limit: the machine may be loaded; a real hang takes far longer.
  if "$exe" "$WORK/$t" "$seeds" -max_total_time="$SECONDS_EACH" -timeout=60 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 > "$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$log" | tr '\n' ' '
    echo
  else
    tail -n 60 "$log"
    echo "fuzz: fuzz_$t failed; replay with: $exe $artifacts/<crash file>" >&2
    ls -1 "$artifacts" >&2 || true
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no crash in ${#targets[@]} targets, ${SECONDS_EACH}s each"
