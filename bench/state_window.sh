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

# The state: status texts, an empty ticket list, then the rows (GBK, CR LF). The form
# text is 位码 in GBK; every 99,900th row is marked.
prepare
awk -v rows="$rows" 'BEGIN {
    form = "\316\273\302\353"
    printf "\241\357 2026128\r\n\241\370 %d\r\n\r\n", rows
    for (i = 0; i < rows; i++) {
        mark = (i % 99900 == 0) ? "\241\314" : ""
        item = sprintf("%d-%d-%d-%d-%d-%d", i % 10, int(i / 10) % 10, int(i / 100) % 10, int(i / 1000) % 10, int(i / 10000) % 10, int(i / 100000) % 10)
        printf "%s|%s|%s|0.5|15|2|%d|**-*--*-*--**-*--*-*--*|%05d\r\n", mark, form, item, i % 97, (rows - i) % 100000
    }
}' >"$appdir/data/qxc/data"
cp "$appdir/data/qxc/data" "$appdir/state.before"
echo "saved state of $rows rows: $(stat -c %s "$appdir/data/qxc/data") bytes"
measured "$timings" exit "$appdir" "$runs"
cmp -s "$appdir/state.before" "$appdir/data/qxc/data" && echo "the state file is byte for byte as before"

for form in "极限遗漏2位5码●●○○○○" "位码555555"; do
    prepare
    measured "$timings" view "$appdir" "$form" "$runs"
done
