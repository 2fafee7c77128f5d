# Sourced by the window benchmarks: a work folder of their own ($WORK) and a private Xvfb at
# 1280x720x24 on a free display ($DISPLAY), both gone when the script exits, as is a game still
# running under $GAME. Usage: source bench/private_xvfb.sh NAME (the work folder's prefix).
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tb-$1-XXXXXX")"
cleanup() {
  [ -n "${GAME:-}" ] && kill "$GAME" 2>/dev/null || true
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

for n in $(seq 140 199); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$n"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export SDL_AUDIODRIVER=dummy
