#!/usr/bin/env bash
# Uncapped riding frame rate in a 1280x720 window on a private Xvfb (Mesa's software renderer),
# Trialbike against X-Moto, in interleaved rounds, with llvmpipe's default thread count and with
# LP_NUM_THREADS=2.
#
#   bench/riding_fps.sh [--binary [NAME=]PATH]... [--xmoto] [--install-xmoto] [--rounds N]
#                       [--threads "default 2"] [--quality N]
#
# Trialbike rides level 1 with its recorded ride (content/levels/Level01.txt) through
# `trialbike --uncapped`: every frame drawn and presented, each 1/60 s of simulated time, the
# ride the same on every run; the figure is the frames after the first over the wall time they
# took. Several --binary options (e.g. before=OLD/trialbike after=NEW/trialbike) run side by
# side in each round. The data folder is fresh for every run; --quality stores the graphics
# quality first (0 Low, the default of a fresh store; 1 High).
#
# X-Moto (Debian's xmoto, installed only with --install-xmoto) plays a replay at its maximum
# frame rate (`--timedemo --benchmark`) and prints its average. The replay is recorded once,
# into a home folder of its own that later runs reuse: the tutorial level "tut1" ridden with the
# throttle held (keys sent with bench/xkeys.c through XTest), which finishes it in about 17 s.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BINS=()
XMOTO=0
ROUNDS=3
THREADS="default 2"
QUALITY=0
FRAMES=1260  # 21 s of game time: the ride crosses the finish line at 20.6 s
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) BINS+=("$2"); shift 2 ;;
    --xmoto) XMOTO=1; shift ;;
    --install-xmoto) XMOTO=1; [ -x /usr/games/xmoto ] || apt-get install -y xmoto; shift ;;
    --rounds) ROUNDS="$2"; shift 2 ;;
    --threads) THREADS="$2"; shift 2 ;;
    --quality) QUALITY="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ ${#BINS[@]} -gt 0 ] || BINS=("trialbike=build/release/app/trialbike")
if [ "$XMOTO" = 1 ] && [ ! -x /usr/games/xmoto ]; then
  echo "X-Moto is not installed (--install-xmoto installs it)" >&2
  exit 2
fi

source bench/private_xvfb.sh riding

with_threads() {  # setting, command...
  local t="$1"; shift
  if [ "$t" = default ]; then env -u LP_NUM_THREADS "$@"; else env LP_NUM_THREADS="$t" "$@"; fi
}

trialbike_fps() {  # binary, threads
  local data="$WORK/data"
  rm -rf "$data"
  if [ "$QUALITY" != 0 ]; then
    "$1" prefs set quality --int "$QUALITY" --data-dir "$data" >/dev/null
  fi
  with_threads "$2" "$1" --window 1280x720 --content "$ROOT/content" --data-dir "$data" \
    --scene GamePlay --script "$ROOT/content/levels/Level01.txt" --uncapped --frames "$FRAMES" \
    2>"$WORK/game.log" | sed -n 's/.*uncapped: .* \([0-9.]*\) frames a second.*/\1/p'
}

XHOME="${TMPDIR:-/tmp}/tb-xmoto-home"
XMOTO_BASE=(env HOME="$XHOME" /usr/games/xmoto --nowww -res 1280x720 -win -p bench)
XREPLAYS="$XHOME/.local/share/xmoto/Replays"

record_xmoto_replay() {
  [ -f "$XREPLAYS/tbride.rpl" ] && return 0
  mkdir -p "$XHOME"
  cc -O2 "$ROOT/bench/xkeys.c" -o "$WORK/xkeys" -lX11 -lXtst
  # The first start builds X-Moto's level database.
  timeout 120 "${XMOTO_BASE[@]}" -ll >/dev/null 2>&1 || true
  for attempt in 1 2 3; do
    rm -f "$XREPLAYS/Latest.rpl"
    "${XMOTO_BASE[@]}" -l tut1 >"$WORK/xmoto-record.log" 2>&1 &
    GAME=$!
    sleep 8
    "$WORK/xkeys" down Up
    sleep 22
    "$WORK/xkeys" up Up
    sleep 1
    kill "$GAME" 2>/dev/null || true
    wait "$GAME" 2>/dev/null || true
    GAME=
    if [ -f "$XREPLAYS/Latest.rpl" ]; then
      cp "$XREPLAYS/Latest.rpl" "$XREPLAYS/tbride.rpl"
      return 0
    fi
    echo "X-Moto saved no replay (attempt $attempt)" >&2
  done
  return 1
}

xmoto_fps() {  # threads
  # X-Moto now and then fails to open the display right after another client left it; it is
  # started again then.
  local fps=""
  for _ in 1 2 3; do
    fps=$(with_threads "$1" "${XMOTO_BASE[@]}" -r tbride --timedemo --benchmark 2>&1 |
      tr '\r' '\n' | sed -n 's/.*Average framerate: \([0-9.]*\) fps.*/\1/p')
    [ -n "$fps" ] && break
    sleep 1
  done
  echo "$fps"
}

[ "$XMOTO" = 1 ] && record_xmoto_replay

RESULTS="$WORK/results"
: >"$RESULTS"
for round in $(seq "$ROUNDS"); do
  for t in $THREADS; do
    for entry in "${BINS[@]}"; do
      name="${entry%%=*}"; bin="${entry#*=}"
      [ "$name" = "$entry" ] && name=trialbike
      fps=$(trialbike_fps "$bin" "$t")
      [ -n "$fps" ] || { echo "no frame rate from $bin:" >&2; tail -5 "$WORK/game.log" >&2; exit 1; }
      echo "round $round threads $t $name $fps" | tee -a "$RESULTS"
    done
    if [ "$XMOTO" = 1 ]; then
      fps=$(xmoto_fps "$t")
      [ -n "$fps" ] || { echo "no frame rate from X-Moto" >&2; exit 1; }
      echo "round $round threads $t xmoto $fps" | tee -a "$RESULTS"
    fi
  done
done

echo
echo "medians of $ROUNDS rounds (range), frames a second; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for t in $THREADS; do
  for name in $(awk -v t="$t" '$4 == t {print $5}' "$RESULTS" | awk '!seen[$0]++'); do
    awk -v t="$t" -v n="$name" '$4 == t && $5 == n {print $6}' "$RESULTS" | sort -g |
      awk -v t="$t" -v n="$name" '{v[NR] = $1} END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "threads %-8s %-12s %7.1f (%.1f-%.1f)\n", t, n, m, v[1], v[NR]}'
  done
done
