#!/usr/bin/env bash
# Fails when a tracked C++ file differs from .clang-format (Debian's clang-format); prints the
# files and how to fix them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -ne 0 ]; then
  echo "These files differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "Format them with: clang-format -i <file>..." >&2
  exit 1
fi
echo "clang-format: ${#files[@]} files clean"
