#!/usr/bin/env bash
# Formats every C++ source of the tree (src, tests, bench; not the data files named .h) with the root .clang-format; with --check, changes
# nothing and fails naming the files that differ from it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | grep -v '^tests/fixtures/')
if [ "${1:-}" = "--check" ]; then
  if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "These files differ from .clang-format (bash scripts/format.sh fixes them):" >&2
    grep -oE '^[^:]+:[0-9]+:[0-9]+: (error|warning):' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
  fi
  exit 0
fi
clang-format -i "${files[@]}"
