#!/usr/bin/env bash
# Whole-process figures of a game in a window on a private Xvfb (1280x720x24, Mesa's software
# renderer): the CPU an idle menu takes, the private memory at the menu (heap + anonymous
# mappings from /proc/PID/smaps) and the resident total. Runs Trialbike, and X-Moto beside it
# when asked (X-Moto is installed only with --install-xmoto). With --first-frame N it also
# times launch to the first picture on screen over N interleaved launches of each, with the
# floor beside them: bench/first_frame_floor.c, built here, which only opens the same window
# and clears it (bench/first_frame.py, on an Xvfb of its own with a shader cache that a
# warm-up filled).
#
#   bench/window_figures.sh [--binary PATH] [--xmoto] [--install-xmoto] [--settle S] [--seconds S]
#                           [--first-frame N]
#
# Trialbike starts on its main menu (--scene MainMenu) with a data directory of its own.
# X-Moto is started with its own home directory; its first start shows the menu too.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/release/app/trialbike
XMOTO=0
SETTLE=4
SECONDS_IDLE=10
FIRST_FRAME=0
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) BIN="$2"; shift 2 ;;
    --xmoto) XMOTO=1; shift ;;
    --install-xmoto) XMOTO=1; [ -x /usr/games/xmoto ] || apt-get install -y xmoto; shift ;;
    --settle) SETTLE="$2"; shift 2 ;;
    --seconds) SECONDS_IDLE="$2"; shift 2 ;;
    --first-frame) FIRST_FRAME="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

source bench/private_xvfb.sh figures

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
private_kib() {  # heap + anonymous mappings, private pages
  awk '/^[0-9a-f]+-[0-9a-f]+ /{anon = ($6 == "" || $6 == "[heap]")}
       anon && /^Private_(Clean|Dirty):/{sum += $2} END{print sum}' "/proc/$1/smaps"
}
largest_anon() {
  awk '/^[0-9a-f]+-[0-9a-f]+ /{anon = ($6 == "" || $6 == "[heap]"); name = ($6 == "" ? "anon" : $6); range = $1}
       anon && /^Rss:/{print $2, range, name}' "/proc/$1/smaps" | sort -rn | head -3 |
    awk '{printf "%s %.1f MiB (%s); ", $3, $1 / 1024, $2}'
}
rss_kib() { awk '/^VmRSS:/{print $2}' "/proc/$1/status"; }

measure() {  # name, command...
  local name="$1"; shift
  "$@" >"$WORK/$name.log" 2>&1 &
  GAME=$!
  sleep "$SETTLE"
  local hz; hz=$(getconf CLK_TCK)
  local t0; t0=$(ticks "$GAME")
  sleep "$SECONDS_IDLE"
  local t1; t1=$(ticks "$GAME")
  local cores; cores=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$SECONDS_IDLE" 'BEGIN{printf "%.3f", (b - a) / hz / s}')
  local priv; priv=$(private_kib "$GAME")
  local rss; rss=$(rss_kib "$GAME")
  printf '%-10s idle CPU %s cores; private (heap + anonymous) %.1f MiB; resident %.1f MiB; largest: %s\n' \
    "$name" "$cores" "$(echo "$priv / 1024" | bc -l)" "$(echo "$rss / 1024" | bc -l)" "$(largest_anon "$GAME")"
  kill "$GAME" 2>/dev/null || true
  wait "$GAME" 2>/dev/null || true
  GAME=
  grep -h "First frame presented" "$WORK/$name.log" | head -1 || true
}

measure trialbike "$BIN" --scene MainMenu --data-dir "$WORK/data" --window 1280x720
if [ "$XMOTO" = 1 ]; then
  # X-Moto's first start indexes its levels for a while; its home is kept between calls so
  # that the menu measured is a warm one, as ours is.
  XHOME="${TMPDIR:-/tmp}/tb-xmoto-home"
  XMOTO_CMD=(env HOME="$XHOME" /usr/games/xmoto --nowww -res 1280x720 -win)
  if [ ! -d "$XHOME" ]; then
    mkdir -p "$XHOME"
    timeout 60 "${XMOTO_CMD[@]}" >/dev/null 2>&1 || true
  fi
  measure xmoto "${XMOTO_CMD[@]}"
fi
if [ "$FIRST_FRAME" -gt 0 ]; then
  FF=(trialbike "$BIN --scene MainMenu --data-dir $WORK/data-first-frame")
  # The floor: the same window and GL context cleared to one colour, nothing else.
  if cc -O2 bench/first_frame_floor.c $(sdl2-config --cflags --libs) -o "$WORK/first_frame_floor"; then
    FF+=(floor "$WORK/first_frame_floor")
  fi
  [ "$XMOTO" = 1 ] && FF+=(xmoto "env HOME=$XHOME /usr/games/xmoto --nowww -res 1280x720 -win")
  bench/first_frame.py --runs "$FIRST_FRAME" -- "${FF[@]}"
fi
