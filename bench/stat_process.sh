#!/bin/bash
# The statistics run as a whole process: qxc-cli stat on a copy of the shipped data,
# window 1, run RUNS times (default 20); prints the least and the median CPU time
# (user + system) of one run. Reading, building, the run and writing the result
# file all count, as for a user who runs the command.
#
#   bash bench/stat_process.sh [RUNS]      after bash scripts/build.sh
set -euo pipefail
export LC_ALL=C # times and awk read decimal points
cd "$(dirname "$0")/.."
runs=${1:-20}
cli=build/bin/qxc-cli
appdir=$(mktemp -d)
trap 'rm -rf "$appdir"' EXIT
cp -r build/bin/data "$appdir/"
"$cli" stat --appdir "$appdir" --window 1 >/dev/null # settings and folders made once

for _ in $(seq "$runs"); do
    # times prints the shell's own times, then its children's: the command's, as
    # 0m0.051s 0m0.020s.
    ("$cli" stat --appdir "$appdir" --window 1 >/dev/null; times) | tail -1
done | awk '
    function seconds(t) { split(t, part, "m"); sub("s", "", part[2]); return part[1] * 60 + part[2] }
    { print seconds($1) + seconds($2) }' | sort -n | awk '
    { cpu[NR] = $1 }
    END { printf "qxc-cli stat, window 1, %d runs: least %.3f s, median %.3f s of CPU (user + system)\n", NR, cpu[1], cpu[int((NR + 1) / 2)] }'
