#!/usr/bin/env bash
# How the riding scene's cost grows with its level set: copies of the content whose "GamePlay"
# keeps only its first N levels (1, 10 and all 30 by default), each run headless for a tenth of a
# second of game time on level 1, five runs each, interleaved. Prints the median wall time of
# the whole process and its median peak resident memory (from /usr/bin/time).
#
#   bench/gameplay_levels.sh [--binary PATH] [N ...]
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/release/app/trialbike
if [ "${1:-}" = "--binary" ]; then BIN="$2"; shift 2; fi
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1 10 30)
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tb-levels-XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

for n in "${SIZES[@]}"; do
  mkdir -p "$WORK/c$n"
  cp -r content/. "$WORK/c$n/"
  python3 - "$WORK/c$n/scenes/GamePlay.json" "$n" <<'PY'
import json, re, sys
path, keep = sys.argv[1], int(sys.argv[2])
text = open(path).read()
# The scene file allows // comments on whole lines; drop them to edit it as plain JSON.
scene = json.loads("\n".join(l for l in text.splitlines() if not l.lstrip().startswith("//")))
def walk(objects):
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "LevelManager":
                for key in ("Levels", "LevelTemplates"):
                    if key in c: c[key] = c[key][:keep]
                o["children"] = [ch for ch in o.get("children", [])
                                 if not re.fullmatch(r"Level\d+", ch.get("name", ""))
                                 or int(ch["name"][5:]) <= keep]
        walk(o.get("children", []))
walk(scene["objects"])
open(path, "w").write(json.dumps(scene))
PY
done

declare -A wall mem
for round in 1 2 3 4 5; do
  for n in "${SIZES[@]}"; do
    /usr/bin/time -o "$WORK/time" -f "%e %M" "$BIN" --headless --content "$WORK/c$n" \
      --scene GamePlay --seconds 0.1 --data-dir "$WORK/data$n" --quiet >/dev/null 2>&1
    out=$(tail -1 "$WORK/time")
    wall[$n]+="${out%% *} "
    mem[$n]+="${out##* } "
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
for n in "${SIZES[@]}"; do
  printf 'GamePlay with %2d levels: wall %s s, peak resident %.1f MiB\n' "$n" \
    "$(echo "${wall[$n]}" | median)" "$(echo "$(echo "${mem[$n]}" | median) / 1024" | bc -l)"
done
