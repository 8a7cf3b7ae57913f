#!/bin/bash
# The main window with large saved states, offscreen, as whole processes under
# /usr/bin/time (peak resident memory of the process, the window's own figures from
# window_timings):
#  - a saved state of ROWS rows (default 999,000, about 61 MB: a form view under the
#    row cap, ten rows marked): RUNS starts and closes (default 3) and one more that
#    changes a mark; the largest peak resident memory of these;
#  - the exit after the form views 极限遗漏2位5码●●○○○○ (63,504 items with long
#    legends) and 位码555555 (10^6 items), each sorted and with rows marked, and the
#    starts that show them again.
#
#   bash bench/state_window.sh [ROWS] [RUNS]      after building qxc_data and window_timings
set -euo pipefail
export LC_ALL=C QT_QPA_PLATFORM=offscreen
cd "$(dirname "$0")/.."
source bench/large_state.sh
rows=${1:-999000}
runs=${2:-3}
timings=${QXC_TIMINGS:-build/bin/window_timings} # QXC_TIMINGS: another build to compare with
# On the disk of build/bin, as a user's program directory would be.
appdir=$(mktemp -d build/state-window.XXXXXX)
trap 'rm -rf "$appdir"' EXIT

prepare() {
    rm -rf "${appdir:?}"/*
    cp -r build/bin/data build/bin/music "$appdir/"
    mkdir -p "$appdir/data/qxc"
}

measured() { # the command's output, then its peak resident memory
    /usr/bin/time -f "%M" -o "$appdir/time.txt" "$@" 2>"$appdir/err.txt" ||
        { cat "$appdir/err.txt" >&2; exit 1; }
    echo "peak resident memory: $(($(cat "$appdir/time.txt") / 1024)) MB"
}

# The state (bench/large_state.sh).
prepare
write_large_state "$rows" "$appdir/data/qxc/data"
cp "$appdir/data/qxc/data" "$appdir/state.before"
echo "saved state of $rows rows: $(stat -c %s "$appdir/data/qxc/data") bytes"
measured "$timings" exit "$appdir" "$runs"
cmp -s "$appdir/state.before" "$appdir/data/qxc/data" && echo "the state file is byte for byte as before"

for form in "极限遗漏2位5码●●○○○○" "位码555555"; do
    prepare
    measured "$timings" view "$appdir" "$form" "$runs"
done
