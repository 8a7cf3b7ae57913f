#!/bin/bash
# qxc-cli ticket and verify on a large saved state, as whole processes: a copy of the
# shipped data with a state of ROWS rows (default 999,000, about 61 MB: a form view
# under the row cap) of which ten are marked; each command runs RUNS times (default 3)
# under /usr/bin/time and the least wall time and the largest peak resident memory
# are printed. Reading the state, the history, the generation or the verification
# and the writes all count, as for a user who runs the command.
#
#   bash bench/state_process.sh [ROWS] [RUNS]      after bash scripts/build.sh
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
source bench/large_state.sh
rows=${1:-999000}
runs=${2:-3}
cli=${QXC_CLI:-build/bin/qxc-cli} # QXC_CLI: another build to compare with
appdir=$(mktemp -d)
trap 'rm -rf "$appdir"' EXIT
cp -r build/bin/data "$appdir/"
mkdir -p "$appdir/data/qxc"

# The state (bench/large_state.sh).
write_large_state "$rows" "$appdir/data/qxc/data"
size=$(stat -c %s "$appdir/data/qxc/data")

measure() {
    local name=$1
    shift
    local best="" peak=0
    for _ in $(seq "$runs"); do
        # ticket adds its name to the list: the state is put back as it was for each run.
        cp "$appdir/data/qxc/data" "$appdir/state.copy"
        /usr/bin/time -f "%e %M" -o "$appdir/time.txt" "$cli" "$@" --appdir "$appdir" >/dev/null 2>"$appdir/err.txt" ||
            { cat "$appdir/err.txt" >&2; exit 1; }
        mv "$appdir/state.copy" "$appdir/data/qxc/data"
        read -r seconds kilobytes <"$appdir/time.txt"
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
        if [ "$kilobytes" -gt "$peak" ]; then peak=$kilobytes; fi
    done
    printf "qxc-cli %-13s %d rows (%d MB): least %.2f s wall, peak %d MB resident, %d runs\n" \
        "$name" "$rows" $((size / 1000000)) "$best" $((peak / 1024)) "$runs"
}
measure "ticket --full" ticket --full --seed 1
measure "verify" verify
